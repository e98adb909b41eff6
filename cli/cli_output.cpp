/*
 * Gives the commands their output, either standard output or a file behind SafeFileWriter, and
 * words its failures on stderr. A CliOutput is opened, written through Stream and then committed;
 * WriteOutput does all three for a text already complete. TakeOverStandardOutput puts a stream
 * over g_stdoutSink in place of stdout, and Commit and FinishStandardOutput later look there for
 * the reason of a failure. Both report through g_stdoutReported, so a run names a standard output
 * failure once.
 */
#include "cli_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "exit_codes.h"

namespace cirvo::cli {
namespace {

WriterSink g_stdoutSink{1, 0};
bool g_stdoutReported = false;

// The reason standard output failed: its first failed write, else what the last call left.
int StandardOutputError(int fallback) {
  // The sink's error comes first because errno may belong to a later call: after a full disk, a
  // flush with nothing left to write can leave it 0. EIO stands in when neither has a reason, so
  // that the message never reads like success.
  if (g_stdoutSink.FirstError != 0) return g_stdoutSink.FirstError;
  return fallback != 0 ? fallback : EIO;
}

void ReportStandardOutput(int err) {
  if (g_stdoutReported) return;
  g_stdoutReported = true;
  ReportFailure("standard output", std::strerror(err));
}

}  // namespace

void TakeOverStandardOutput() {
  std::FILE* stream = OpenSinkStream(g_stdoutSink);
  if (!stream) return;
  // A terminal sees each line as it is written, as with the usual standard output.
  std::setvbuf(stream, nullptr, isatty(1) ? _IOLBF : _IOFBF, BUFSIZ);
  stdout = stream;
}

int FinishStandardOutput(int rc) {
  // fflush sets errno only when it fails, so an old value must not pass for its reason. errno is
  // saved before fclose can change it, and ferror is read while the stream still exists.
  errno = 0;
  const bool failed = std::ferror(stdout) != 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int err = errno;
  const bool closed = std::fclose(stdout) == 0;
  if (!failed && flushed && closed) return rc;
  ReportStandardOutput(StandardOutputError(err));
  // A command that already failed keeps its own code; only kExitDone is replaced.
  return rc != kExitDone ? rc : kExitOutputFailed;
}

bool IsStandardOutputName(const std::string& name) {
  return name == "-" || name == "/dev/stdout" || name == "/dev/fd/1" || name == "/proc/self/fd/1";
}

void ReportFailure(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "cirvo-cli: %s: %s\n", what.c_str(), why.c_str());
}

bool CliOutput::Open(const std::string& name, SpecialFiles special) {
  name_ = name;
  stdout_ = IsStandardOutputName(name);
  if (stdout_) return true;
  std::string error;
  if (file_.Open(name, error, special)) return true;
  std::fprintf(stderr, "cirvo-cli: %s\n", error.c_str());
  return false;
}

bool CliOutput::Commit() {
  if (stdout_) {
    errno = 0;
    // The error flag stays set after a failed write, so ferror catches an earlier short fwrite
    // even when this last flush succeeds.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    ReportStandardOutput(StandardOutputError(errno));
    return false;
  }
  std::string error;
  if (file_.Commit(error)) return true;
  std::fprintf(stderr, "cirvo-cli: %s\n", error.c_str());
  return false;
}

bool WriteOutput(const std::string& name, const std::string& data, SpecialFiles special) {
  CliOutput out;
  if (!out.Open(name, special)) return false;
  std::fwrite(data.data(), 1, data.size(), out.Stream());  // a short write shows in Commit
  return out.Commit();
}

}  // namespace cirvo::cli
