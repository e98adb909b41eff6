// cirvo-cli's command-line conventions: help on stdout with status 0, a version, one line
// with a hint for every usage error, and a distinct exit status for each kind of failure.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/files_test_util.h"

namespace cirvo {
namespace {

// What one run of the program left behind. Cli fills it through a pipe and Shell through files, so
// the tests can judge both kinds of run alike.
struct CliResult {
  // Stays -1 when there is no normal exit to report: the pipe could not be opened, or the child
  // was ended by a signal. A real exit status lies in 0..255, so -1 never equals an expected one.
  int exitCode = -1;
  std::string out, err;
};

// Runs the program through popen, so args is shell text: the shell splits it into words and the
// caller does any quoting. popen carries one stream only, which is why standard error takes the
// way over a file in a scratch folder.
CliResult Cli(const std::string& args) {
  testing::ScratchFolder dir;
  const std::string errFile = dir.File("stderr");
  const std::string cmd = std::string(CIRVO_BINARY_DIR) + "/cirvo-cli " + args + " 2>" + errFile;
  CliResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Appending by count keeps zero bytes in the output and adds just what a short last block holds.
  // The loop ends when the program's side of the pipe is closed.
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // pclose waits for the child, so it comes after the pipe is read to its end; closing earlier
  // could cut the program off in mid-output. It returns a wait status, not the exit status, hence
  // the two macros on the next line.
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after pclose, when the program has ended and its error text is complete.
  r.err = testing::ReadAll(errFile);
  return r;
}

// Counts line ends, not lines: "a\nb" gives 1 and "a" gives 0. A test that wants exactly 1
// therefore also demands that the message ends with a newline.
size_t Lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// Shell changes folder before it runs the program, so CIRVO_SOURCE_DIR must be an absolute path
// for these names to hold there.
std::string Example(const char* name) {
  return std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + name;
}

// The command names in the overview's "Commands:" list.
std::vector<std::string> Commands(const std::string& overview) {
  std::vector<std::string> names;
  // 10 is the length of "Commands:\n", so the stream starts at the first entry. The text must
  // contain that heading.
  std::istringstream in(overview.substr(overview.find("Commands:\n") + 10));
  std::string line;
  // The list ends at the first line that does not start with two blanks; rfind with position 0 is
  // a plain prefix test. For an entry "  time FILE" the next blank is at 6, so 6 - 2 = 4
  // characters from position 2 give "time". With no further blank, substr stops at the end of the
  // line.
  while (std::getline(in, line) && line.rfind("  ", 0) == 0)
    names.push_back(line.substr(2, line.find(' ', 2) - 2));
  return names;
}

// The text of --help is fetched once and serves as the reference for the other spellings and as
// the source of the command names.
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
  // The whole overview is expected on standard error here, unlike the one-line message of the
  // other usage errors.
  EXPECT_EQ(none.err, help.out);

  // Taking the names from the program's own list lets the loop below cover a new command without a
  // change here. The fixed names guard the other side: an empty or shortened list would otherwise
  // make that loop pass with little or nothing checked.
  const std::vector<std::string> names = Commands(help.out);
  for (const char* name : {"abcd", "check", "coefficients", "freq", "list", "save", "time"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  // Every command has its help, the same three ways, with more than the usage line.
  for (const std::string& name : names) {
    const CliResult byHelp = Cli("help " + name);
    EXPECT_EQ(byHelp.exitCode, 0) << name;
    EXPECT_EQ(byHelp.out.rfind("usage: cirvo-cli " + name, 0), 0u) << byHelp.out;
    EXPECT_GT(Lines(byHelp.out), 3u) << name << " has no help text beyond its usage";
    // In the third form the help request must win over the argument before it: nothing here
    // creates x.ckt, and still status 0 and the same text are expected.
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
  // CIRVO_TEST_VERSION must be a string literal, as the compiler joins it with its neighbours.
  // Comparing the whole output rules out any extra line.
  EXPECT_EQ(r.out, "cirvo-cli " CIRVO_TEST_VERSION "\n");
}

// Each case holds the start of the message and its hint separately; the text between them is left
// open here.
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
    // Exactly one line end, so neither a second line nor a missing newline passes.
    EXPECT_EQ(Lines(r.err), 1u) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
  }
  // A value out of range is a usage error too (the command's own check).
  EXPECT_EQ(Cli("time " + rc + " --passes 0").exitCode, 2);
  // Slots run from 0 to 30, so 31 is the first one past the end. In the line above, 0 is just
  // below the smallest number of passes, 1.
  EXPECT_EQ(Cli("time " + rc + " --set 31=1").exitCode, 2);
}

TEST(CliConventions, RefusalsAndOutputFailuresHaveTheirOwnStatus) {
  testing::ScratchFolder dir;
  const std::string rc = Example("rc_lowpass.ckt");
  // The parent folder is never created, so opening this path fails whatever rights the user
  // running the tests has.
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
    // Every failure must also say something on standard error; what a successful run prints there
    // is not judged in this test.
    if (c.exitCode != 0) {
      EXPECT_NE(r.err, "") << c.args;
    }
  }
}

}  // namespace
}  // namespace cirvo

namespace cirvo {
namespace {

// A shell command line run in dir: "{rc}", "{rlc}" and "{dir}" are filled in; stdin from
// input (a file path, "" for /dev/null).
CliResult Shell(const testing::ScratchFolder& dir, std::string line,
                const std::string& input = "") {
  // Replaces every occurrence in line, which is the function's own copy, so the caller's text
  // stays as it was. The search goes on at the start of the inserted value, so a value must not
  // contain its own key or the loop would not end.
  auto fill = [&](const std::string& key, const std::string& value) {
    for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at))
      line.replace(at, key.size(), value);
  };
  fill("{rc}", Example("rc_lowpass.ckt"));
  fill("{rlc}", Example("rlc_bandpass.ckt"));
  fill("{dir}", dir.Path());
  // Both files are reused by each run in the same folder, so their contents are copied into the
  // result before the next call overwrites them.
  std::string out = dir.File("stdout");
  const std::string err = dir.File("stderr");
  // "... > /dev/full": standard output on a full device.
  const std::string full = " > /dev/full";
  // The length is tested first because the subtraction is unsigned: for a line shorter than the 12
  // characters of the suffix it would wrap round and compare would throw.
  if (line.size() > full.size() &&
      line.compare(line.size() - full.size(), full.size(), full) == 0) {
    // The suffix has to go, since the command below adds its own redirection of standard output
    // and the last one on a shell line wins.
    line.erase(line.size() - full.size());
    out = "/dev/full";
  }
  // The cd makes relative names in line land in the scratch folder. The paths added here stand in
  // single quotes, but line does not, so the shell still splits it and turns '' into an empty
  // argument.
  const std::string cmd = "cd '" + dir.Path() + "' && '" + CIRVO_BINARY_DIR + "/cirvo-cli' " +
                          line + " < '" + (input.empty() ? "/dev/null" : input) + "' > '" + out +
                          "' 2> '" + err + "'";
  const int status = std::system(cmd.c_str());
  CliResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Reading /dev/full yields zero bytes without end, so it is never read back and out stays empty.
  if (out != "/dev/full") r.out = testing::ReadAll(out);
  r.err = testing::ReadAll(err);
  return r;
}

// Drops the line in which check names its circuit, so that runs on the same circuit under
// different names can be compared. Text without a line end gives an empty string.
std::string WithoutFirstLine(const std::string& text) {
  const size_t eol = text.find('\n');
  return eol == std::string::npos ? "" : text.substr(eol + 1);
}

// The GNU forms of one command line give the same output: --opt=value, "--" before the
// arguments, options after them, "-" and /dev/stdout for standard output, "-" for stdin.
TEST(CliConventions, EveryGnuFormOfACommandLineGivesTheSameOutput) {
  testing::ScratchFolder dir;
  struct Case {
    std::string plain;
    std::vector<std::string> same;
  } cases[] = {
      {"time {rc} --csv -",
       {"time {rc} --csv=-", "time --csv - -- {rc}", "time --csv=/dev/stdout {rc}",
        "time {rc} --csv /dev/fd/1"}},
      {"time {rc} --passes 3 --csv -",
       {"time {rc} --passes=3 --csv=-", "time --passes=3 {rc} --csv=-"}},
      {"freq {rlc} --set 10=5 --csv -",
       {"freq {rlc} --set=10=5 --csv=-", "freq --set 10=5 --csv - -- {rlc}"}},
      {"spice {rc}", {"spice {rc} -o -", "spice {rc} -o-", "spice -o /dev/stdout {rc}"}},
      {"list {rc} net", {"list -- {rc} net"}},
  };
  for (const Case& c : cases) {
    const CliResult want = Shell(dir, c.plain);
    // The plain form must succeed and print something before it may serve as the reference;
    // otherwise two forms failing alike would count as equal.
    ASSERT_EQ(want.exitCode, 0) << c.plain << ": " << want.err;
    ASSERT_FALSE(want.out.empty()) << c.plain;
    for (const std::string& form : c.same) {
      const CliResult r = Shell(dir, form);
      EXPECT_EQ(r.exitCode, 0) << form << ": " << r.err;
      EXPECT_EQ(r.out, want.out) << form;
      EXPECT_EQ(r.err, "") << form;
    }
  }
  // Standard input as the circuit; the circuit to standard output.
  const CliResult fromFile = Shell(dir, "check {rc}");
  // Only the first line may differ from the run on the file: it names the circuit, here "-"
  // instead of the path.
  const CliResult fromPipe = Shell(dir, "check -", Example("rc_lowpass.ckt"));
  EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
  EXPECT_EQ(WithoutFirstLine(fromPipe.out), WithoutFirstLine(fromFile.out));
  EXPECT_EQ(fromPipe.out.rfind("circuit: -\n", 0), 0u) << fromPipe.out;
  // The first "-" is the input and the second the output. Loading and saving this example must
  // give back its exact bytes.
  const CliResult saved = Shell(dir, "save - -", Example("rc_lowpass.ckt"));
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(saved.out, testing::ReadAll(Example("rc_lowpass.ckt")));
  // Shell runs in the scratch folder, so a "-" mistaken for a file name would have left a file
  // there.
  EXPECT_FALSE(std::filesystem::exists(dir.File("-")));
  // A picture on standard output is the picture alone, byte for byte the file's.
  for (const char* command : {"time", "freq"}) {
    const std::string name = std::string(command) + ".png";
    // The picture is written to a file first, and its bytes are then the reference for the piped
    // run.
    const CliResult file = Shell(dir, std::string(command) + " {rc} --png " + dir.File(name));
    ASSERT_EQ(file.exitCode, 0) << file.err;
    const CliResult piped = Shell(dir, std::string(command) + " {rc} --png -");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, testing::ReadAll(dir.File(name))) << command;
  }
  // After "--" a name that begins with "-" is a file.
  std::filesystem::copy_file(Example("rc_lowpass.ckt"), dir.File("-rc.ckt"));
  // The bare name is found because the copy lies in the folder Shell changes to.
  const CliResult dashed = Shell(dir, "check -- -rc.ckt");
  EXPECT_EQ(dashed.exitCode, 0) << dashed.err;
  EXPECT_EQ(WithoutFirstLine(dashed.out), WithoutFirstLine(fromFile.out));
}

// Usage errors say what was wrong in one line (exit 2); every other message is
// "cirvo-cli: FILE: message".
TEST(CliConventions, EveryMessageSaysWhatAndWhereInOneLine) {
  testing::ScratchFolder dir;
  const std::string rc = Example("rc_lowpass.ckt");
  struct Case {
    std::string args;
    int exitCode;
    std::string message;  // the whole line without its end
  } cases[] = {
      {"freq {rc} --set 99=1", 2,
       "cirvo-cli freq: --set wants SLOT=TEXT, SLOT 0..30, not '99=1' (try 'cirvo-cli help freq')"},
      {"time {rc} --set=x", 2,
       "cirvo-cli time: --set wants SLOT=TEXT, SLOT 0..30, not 'x' (try 'cirvo-cli help time')"},
      {"list {rc} bogus", 2,
       "cirvo-cli list: 'bogus' is not one of net|sorted|state|debug|switch|refs (try 'cirvo-cli "
       "help list')"},
      {"time {rc} --csv ''", 2,
       "cirvo-cli time: option --csv needs a value (OUT), not an empty one (try 'cirvo-cli help "
       "time')"},
      {"time {rc} --png=", 2,
       "cirvo-cli time: option --png needs a value (OUT), not an empty one (try 'cirvo-cli help "
       "time')"},
      {"freq {rc} --png ''", 2,
       "cirvo-cli freq: option --png needs a value (OUT), not an empty one (try 'cirvo-cli help "
       "freq')"},
      {"spice {rc} -o ''", 2,
       "cirvo-cli spice: option -o needs a value (OUT.cir), not an empty one (try 'cirvo-cli "
       "help spice')"},
      {"time {rc} --passes=0", 2,
       "cirvo-cli time: --passes wants a number from 1 to 100000, not '0' (try 'cirvo-cli help "
       "time')"},
      {"time {rc} --csv - --png -", 2,
       "cirvo-cli time: --csv and --png cannot both go to standard output (try 'cirvo-cli help "
       "time')"},
      {"freq {rc} --png=/dev/stdout --csv -", 2,
       "cirvo-cli freq: --csv and --png cannot both go to standard output (try 'cirvo-cli help "
       "freq')"},
      {"time {rc} --exact-switching=yes", 2,
       "cirvo-cli time: option --exact-switching takes no value (try 'cirvo-cli help time')"},
      {"check ''", 2, "cirvo-cli check: empty FILE.ckt (try 'cirvo-cli help check')"},
      {"spice {rc} -x", 2, "cirvo-cli spice: unknown option '-x' (try 'cirvo-cli help spice')"},
      {"time {rc} --csv=a --bogus=1", 2,
       "cirvo-cli time: unknown option '--bogus' (try 'cirvo-cli help time')"},
      {"check {dir}/missing.ckt", 1, "cirvo-cli: {dir}/missing.ckt: file not found"},
      {"check -- --help", 1, "cirvo-cli: --help: file not found"},
      {"time {dir}/missing.ckt --csv -h", 1, "cirvo-cli: {dir}/missing.ckt: file not found"},
      {"time -", 1, "cirvo-cli: -: This is not a Cirvo circuit file"},
      {"time {rc} --set 7=1000", 1,
       "cirvo-cli: {rc}: timebase rejected: the calculation step is too long for the circuit"},
      {"sweep {rc} --vary R9=1k", 1,
       "cirvo-cli: {rc}: \"R9\" names no element or generator setting (see list FILE refs)"},
      {"save {rc} /proc", 3, "cirvo-cli: /proc: is a folder, not a file"},
      {"time {rc} --csv {dir}/no/t.csv", 3, "cirvo-cli: {dir}/no/t.csv: No such file or directory"},
      {"check {rc} > /dev/full", 3, "cirvo-cli: standard output: No space left on device"},
      {"save {rc} - > /dev/full", 3, "cirvo-cli: standard output: No space left on device"},
  };
  for (const Case& c : cases) {
    // A copy, because the case is const and the placeholders are replaced in it.
    std::string message = c.message;
    // The same values that Shell puts into the command, so the expected line names the very path
    // the program was given. With {dir} as /tmp/a, "{dir}/missing.ckt" is expected as
    // /tmp/a/missing.ckt. "{rlc}" is not filled in here, so a message cannot use it.
    const std::vector<std::pair<std::string, std::string>> fills = {{"{rc}", rc},
                                                                    {"{dir}", dir.Path()}};
    for (const auto& [key, value] : fills)
      for (size_t at = message.find(key); at != std::string::npos; at = message.find(key, at))
        message.replace(at, key.size(), value);
    const CliResult r = Shell(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << ": " << r.err;
    // Equality with the message and one newline checks the wording, the single line and the
    // absence of any other output on standard error in one go.
    EXPECT_EQ(r.err, message + "\n") << c.args;
  }
}

}  // namespace
}  // namespace cirvo
