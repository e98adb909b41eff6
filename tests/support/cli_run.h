// Runs cirvo-cli as a separate process, for the command line tests.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace cirvo::test {

struct CliRun {
  int exitCode = -1;
  std::string out;  // standard output; standard error is discarded
};

inline CliRun Cli(const std::string& args) {
  std::string cmd = std::string(CIRVO_BINARY_DIR) + "/cirvo-cli " + args + " 2>/dev/null";
  CliRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The path of an example circuit shipped in data/examples/.
inline std::string Example(const char* name) {
  return std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + name;
}

// Comma-separated lines as rows of cells.
inline std::vector<std::vector<std::string>> Csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream cs(line);
    std::string cell;
    while (std::getline(cs, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace cirvo::test
