// cirvo-cli's command-line conventions: help on stdout with status 0, a version, one line
// with a hint for every usage error, and a distinct exit status for each kind of failure.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/files_test_util.h"

namespace cirvo {
namespace {

struct CliResult {
  int exitCode = -1;
  std::string out, err;
};

CliResult Cli(const std::string& args) {
  testing::ScratchFolder dir;
  const std::string errFile = dir.File("stderr");
  const std::string cmd = std::string(CIRVO_BINARY_DIR) + "/cirvo-cli " + args + " 2>" + errFile;
  CliResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = testing::ReadAll(errFile);
  return r;
}

size_t Lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

std::string Example(const char* name) {
  return std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + name;
}

// The command names in the overview's "Commands:" list.
std::vector<std::string> Commands(const std::string& overview) {
  std::vector<std::string> names;
  std::istringstream in(overview.substr(overview.find("Commands:\n") + 10));
  std::string line;
  while (std::getline(in, line) && line.rfind("  ", 0) == 0)
    names.push_back(line.substr(2, line.find(' ', 2) - 2));
  return names;
}

TEST(CliConventions, HelpGoesToStdoutWithStatusZero) {
  const CliResult help = Cli("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_NE(help.out.find("usage: cirvo-cli COMMAND"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  for (const char* same : {"-h", "help"}) {
    const CliResult r = Cli(same);
    EXPECT_EQ(r.exitCode, 0) << same;
    EXPECT_EQ(r.out, help.out) << same;
  }
  // Without a command the overview is the error message.
  const CliResult none = Cli("");
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, help.out);

  const std::vector<std::string> names = Commands(help.out);
  for (const char* name : {"abcd", "check", "coefficients", "freq", "list", "save", "time"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  // Every command has its help, the same three ways, with more than the usage line.
  for (const std::string& name : names) {
    const CliResult byHelp = Cli("help " + name);
    EXPECT_EQ(byHelp.exitCode, 0) << name;
    EXPECT_EQ(byHelp.out.rfind("usage: cirvo-cli " + name, 0), 0u) << byHelp.out;
    EXPECT_GT(Lines(byHelp.out), 3u) << name << " has no help text beyond its usage";
    for (const std::string& asked : {name + " --help", name + " -h", name + " x.ckt --help"}) {
      const CliResult r = Cli(asked);
      EXPECT_EQ(r.exitCode, 0) << asked;
      EXPECT_EQ(r.out, byHelp.out) << asked;
      EXPECT_EQ(r.err, "") << asked;
    }
  }
}

TEST(CliConventions, VersionIsTheProjectsVersion) {
  const CliResult r = Cli("--version");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "cirvo-cli " CIRVO_TEST_VERSION "\n");
}

TEST(CliConventions, UsageErrorsAreOneLineWithAHintAndStatusTwo) {
  const std::string rc = Example("rc_lowpass.ckt");
  struct Case {
    std::string args, message, hint;
  } cases[] = {
      {"frob", "cirvo-cli: unknown command 'frob'", "'cirvo-cli --help'"},
      {"--frob", "cirvo-cli: unknown option '--frob'", "'cirvo-cli --help'"},
      {"help frob", "cirvo-cli: unknown command 'frob'", "'cirvo-cli --help'"},
      {"time " + rc + " --bogus", "cirvo-cli time: unknown option '--bogus'",
       "'cirvo-cli help time'"},
      {"freq " + rc + " -x", "cirvo-cli freq: unknown option '-x'", "'cirvo-cli help freq'"},
      {"time " + rc + " --csv", "cirvo-cli time: option --csv needs a value (OUT)",
       "'cirvo-cli help time'"},
      {"freq " + rc + " --set", "cirvo-cli freq: option --set needs a value (SLOT=TEXT)",
       "'cirvo-cli help freq'"},
      {"time", "cirvo-cli time: missing FILE.ckt", "'cirvo-cli help time'"},
      {"list " + rc, "cirvo-cli list: missing net|sorted|state|debug|switch|refs",
       "'cirvo-cli help list'"},
      {"save " + rc, "cirvo-cli save: missing OUT.ckt", "'cirvo-cli help save'"},
      {"abcd " + rc + " " + rc, "cirvo-cli abcd: unexpected argument '" + rc + "'",
       "'cirvo-cli help abcd'"},
      {"check --passes 3 " + rc, "cirvo-cli check: unknown option '--passes'",
       "'cirvo-cli help check'"},
  };
  for (const Case& c : cases) {
    const CliResult r = Cli(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(Lines(r.err), 1u) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
  }
  // A value out of range is a usage error too (the command's own check).
  EXPECT_EQ(Cli("time " + rc + " --passes 0").exitCode, 2);
  EXPECT_EQ(Cli("time " + rc + " --set 31=1").exitCode, 2);
}

TEST(CliConventions, RefusalsAndOutputFailuresHaveTheirOwnStatus) {
  testing::ScratchFolder dir;
  const std::string rc = Example("rc_lowpass.ckt");
  const std::string blocked = dir.File("no-such-folder/out");
  struct Case {
    std::string args;
    int exitCode;
  } cases[] = {
      {"check " + rc, 0},
      {"time " + rc + " --csv " + dir.File("t.csv"), 0},
      // The circuit cannot be loaded, or the sweep refuses it: 1, as before.
      {"check " + dir.File("missing.ckt"), 1},
      {"time " + dir.File("missing.ckt"), 1},
      {"time " + rc + " --set 7=1000", 1},  // the step is too long for the circuit
      {"time " + rc + " --set 1=0", 1},     // a channel's Y/div is zero
      // An output that cannot be written: 3.
      {"time " + rc + " --csv " + blocked, 3},
      {"freq " + Example("rlc_bandpass.ckt") + " --csv " + blocked, 3},
      {"save " + rc + " " + blocked, 3},
      {"time " + rc + " --png " + blocked, 3},
      {"freq " + Example("rlc_bandpass.ckt") + " --png " + blocked, 3},
  };
  for (const Case& c : cases) {
    const CliResult r = Cli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    if (c.exitCode != 0) {
      EXPECT_NE(r.err, "") << c.args;
    }
  }
}

}  // namespace
}  // namespace cirvo
