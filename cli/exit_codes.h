// The exit codes of cirvo-cli, one meaning each; cirvo-cli(1) documents them.
#pragma once

namespace cirvo::cli {

inline constexpr int kExitDone = 0;
// The circuit could not be loaded or analysed, or the sweep refused it (message on stderr).
inline constexpr int kExitRefused = 1;
// The command line was wrong: unknown command or option, missing or bad argument.
inline constexpr int kExitUsage = 2;
// An output (CSV, PNG, circuit file) could not be written (message on stderr).
inline constexpr int kExitOutputFailed = 3;

}  // namespace cirvo::cli
