// The outputs cirvo-cli writes, opened one way for every command:
// - "-" is standard output (so are /dev/stdout, /dev/fd/1 and /proc/self/fd/1);
// - a pipe, a terminal, a character device or another open descriptor (/dev/fd/N, as a
//   shell's >(...) gives) is written straight into;
// - a regular file or a name where nothing stands is replaced whole through the safe file
//   writer, and only by Commit: a command that fails leaves the old file as it was.
// Every failure is reported on stderr as "cirvo-cli: FILE: reason"; the command then exits
// with kExitOutputFailed.
#pragma once

#include <cstdio>
#include <string>

#include "platform/safe_file_writer.h"

namespace cirvo::cli {

class CliOutput {
 public:
  CliOutput() = default;
  CliOutput(const CliOutput&) = delete;
  CliOutput& operator=(const CliOutput&) = delete;

  // special: what a name that is not a regular file gets (a circuit file refuses streams, as
  // the window's saves do; "-" is standard output all the same).
  bool Open(const std::string& name, SpecialFiles special = SpecialFiles::WriteInto);
  std::FILE* Stream() const { return stdout_ ? stdout : file_.Stream(); }
  bool IsOpen() const { return stdout_ || file_.Stream() != nullptr; }
  bool IsStandardOutput() const { return stdout_; }
  const std::string& Name() const { return name_; }
  // Puts the output in place (or checks that the stream took every byte).
  bool Commit();
  // Leaves a replaced file as it was (nothing can be taken back from a stream).
  void Cancel() { file_.Cancel(); }

 private:
  std::string name_;
  SafeFileWriter file_;
  bool stdout_ = false;
};

// True for the names that mean standard output.
bool IsStandardOutputName(const std::string& name);

// Open, the data, Commit: false (the message on stderr) when the output was not written.
bool WriteOutput(const std::string& name, const std::string& data,
                 SpecialFiles special = SpecialFiles::WriteInto);

// Standard output becomes a stream that keeps the reason of its first failed write, so that
// the message can name it (a full disk, a closed pipe). Called once, first thing in main.
void TakeOverStandardOutput();

// Flushes and closes standard output at the end of the run: a failure there (or any earlier
// write that failed) makes a run that succeeded exit with kExitOutputFailed, with the message
// "cirvo-cli: standard output: reason" unless it was given already. Returns the exit code.
int FinishStandardOutput(int rc);

// Prints "cirvo-cli: WHAT: WHY" on stderr.
void ReportFailure(const std::string& what, const std::string& why);

}  // namespace cirvo::cli
