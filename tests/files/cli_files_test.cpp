// cirvo-cli check and save: the summary of a circuit file, conversion to the present layout,
// failures on stderr with exit code 1, and no trace in the user's settings or data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/circuit_file.h"
#include "files/files_test_util.h"

namespace cirvo {
namespace {

using testing::FixturePath;
using testing::ReadAll;
using testing::ScratchFolder;
using testing::StartModel;
using testing::WriteAll;

struct CliRun {
  int exitCode = -1;
  std::string out, err;
};

// Runs cirvo-cli with a private HOME and XDG data folder inside dir.
CliRun RunCli(const ScratchFolder& dir, const std::string& args) {
  std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
  std::string cmd = "HOME='" + dir.File("home") + "' XDG_DATA_HOME='" + dir.File("xdg") + "' '" +
                    CIRVO_BINARY_DIR + "/cirvo-cli' " + args + " > '" + out + "' 2> '" + err + "'";
  int status = std::system(cmd.c_str());
  CliRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

std::string Example(const std::string& name) {
  return std::string(CIRVO_SOURCE_DIR) + "/data/examples/" + name;
}

TEST(CliCheck, SummarisesTheRcExample) {
  ScratchFolder dir;
  CliRun r = RunCli(dir, "check '" + Example("rc_lowpass.ckt") + "'");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "circuit: rc_lowpass\n"
            "layout: 6\n"
            "description: RC low-pass: a 50 Hz sine of 1 V through 1k into 10 uF; probe 1 is the "
            "capacitor voltage (corner 15.9 Hz, gain at 50 Hz 0.303).\n"
            "main circuit: 5 rows\n"
            "subcircuits: none\n"
            "probes: 1 voltage\n"
            "generators:\n"
            "           SINE1     : Sine source 50Hz, Amplitude=1V, Phase=0 , Offset= 0V\n");
  // Nothing was registered or stored for the user.
  EXPECT_FALSE(std::filesystem::exists(dir.File("xdg")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("home")));
}

TEST(CliCheck, OlderLayoutsWithSubcircuitsAndSources) {
  ScratchFolder dir;
  CliRun r = RunCli(dir, "check '" + FixturePath("circuit_old23.ckt") + "'");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("layout: 23 (older layout)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("main circuit: 3 rows\nsubcircuit 1: 4 pins, 2 rows\n"), std::string::npos)
      << r.out;
  CliRun old = RunCli(dir, "check '" + FixturePath("circuit_old20.ckt") + "'");
  EXPECT_EQ(old.exitCode, 0) << old.err;
  EXPECT_NE(old.out.find("probes: 1 voltage, 2 current\n"), std::string::npos) << old.out;
  // The steps items came in reverse order: d is the step width, a the list.
  EXPECT_NE(old.out.find("           Steps     : Steps source has stepwidth = d s, Slope=cs/"
                         "height unit\n                      Stepsheights bV times a  \n"),
            std::string::npos)
      << old.out;
}

TEST(CliCheck, FailuresGoToStderrWithExitCode1) {
  ScratchFolder dir;
  WriteAll(dir.File("notes.ckt"), "shopping list: milk, eggs");
  WriteAll(dir.File("cut.ckt"), "\"CRV\",6,0,2,16,16,\"\"\r\n18,2,0,\"1k\"\r\n");
  struct Case {
    std::string file;
    std::string err;
  } cases[] = {
      {dir.File("missing.ckt"), "cirvo-cli: " + dir.File("missing.ckt") + ": file not found\n"},
      {dir.File("notes.ckt"),
       "cirvo-cli: " + dir.File("notes.ckt") + ": This is not a Cirvo circuit file\n"},
      {dir.File("cut.ckt"),
       "cirvo-cli: " + dir.File("cut.ckt") + ": line 3: unexpected end of file\n"},
  };
  for (const Case& c : cases) {
    CliRun r = RunCli(dir, "check '" + c.file + "'");
    EXPECT_EQ(r.exitCode, 1) << c.file;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(RunCli(dir, "check").exitCode, 2);
}

TEST(CliSave, WritesThePresentLayout) {
  ScratchFolder dir;
  // The example is already in the present layout: saved again it is the same file.
  CliRun same =
      RunCli(dir, "save '" + Example("rc_lowpass.ckt") + "' '" + dir.File("rc.ckt") + "'");
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(ReadAll(dir.File("rc.ckt")), ReadAll(Example("rc_lowpass.ckt")));

  for (const char* name : {"circuit_v3.ckt", "circuit_v4.ckt", "circuit_v5.ckt",
                           "circuit_old20.ckt", "circuit_old23.ckt"}) {
    std::string out = dir.File(std::string("new_") + name);
    CliRun r = RunCli(dir, "save '" + FixturePath(name) + "' '" + out + "'");
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
    std::string text = ReadAll(out);
    EXPECT_EQ(text.rfind("\"CRV\",6,", 0), 0u) << name;
    // The converted file holds the same circuit as the old one.
    Model a = StartModel(), b = StartModel();
    a.CircuitPath = FixturePath(name);
    LoadCircuit(a);
    b.CircuitPath = out;
    LoadCircuit(b);
    ASSERT_EQ(a.StatusCode, 0) << name;
    ASSERT_EQ(b.StatusCode, 0) << name;
    std::string ta, tb, error;
    ASSERT_TRUE(CircuitFileText(a, ta, error));
    ASSERT_TRUE(CircuitFileText(b, tb, error));
    EXPECT_EQ(ta, tb) << name;
  }

  CliRun bad =
      RunCli(dir, "save '" + Example("rc_lowpass.ckt") + "' '" + dir.File("no/x.ckt") + "'");
  EXPECT_EQ(bad.exitCode, 3);  // an output that could not be written
  EXPECT_EQ(bad.err, "cirvo-cli: " + dir.File("no/x.ckt") + ": No such file or directory\n")
      << bad.err;
}

// A file that loads whole is no load failure when the numbering after the load finds too many
// nodes: "save" used to refuse it with exit 1 although it loads and saves byte for byte.
TEST(CliSave, ACircuitTheAnalysisRefusesIsStillReadAndWritten) {
  ScratchFolder dir;
  Model m = StartModel();
  for (int r = 0; m.PartEnd[7] < kMaxRows; ++r)
    ASSERT_GT(InsertElement(m, 0, 1000 + 3 * r, kResistor, 0, "1k"), 0);
  std::string text, error;
  ASSERT_TRUE(CircuitFileText(m, text, error)) << error;
  WriteAll(dir.File("big.ckt"), text);

  CliRun saved = RunCli(dir, "save '" + dir.File("big.ckt") + "' '" + dir.File("out.ckt") + "'");
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(ReadAll(dir.File("out.ckt")), text);

  CliRun checked = RunCli(dir, "check '" + dir.File("big.ckt") + "'");
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_NE(checked.out.find("main circuit: 200 rows"), std::string::npos) << checked.out;
  EXPECT_NE(checked.out.find("analysis: Too many nodes (max 40)"), std::string::npos)
      << checked.out;

  // A sweep needs the analysis: that fails, and says why.
  CliRun timed = RunCli(dir, "time '" + dir.File("big.ckt") + "'");
  EXPECT_EQ(timed.exitCode, 1);
  EXPECT_NE(timed.err.find("Too many nodes (max 40)"), std::string::npos) << timed.err;
}

// An output that runs out of room (a file size limit, as a full disk) exits 1 with a message
// and leaves the old file or none, never a cut one.
TEST(CliOutputs, AnOutputThatCannotBeWrittenWhollyFailsAndLeavesNoPartFile) {
  ScratchFolder dir;
  WriteAll(dir.File("old.csv"), "old content");
  struct Case {
    std::string args, out;
  };
  const Case cases[] = {
      {"time '" + Example("rc_lowpass.ckt") + "' --csv '" + dir.File("new.csv") + "'",
       dir.File("new.csv")},
      {"time '" + Example("rc_lowpass.ckt") + "' --csv '" + dir.File("old.csv") + "'",
       dir.File("old.csv")},
      {"freq '" + Example("rlc_bandpass.ckt") + "' --csv '" + dir.File("f.csv") + "'",
       dir.File("f.csv")},
      {"save '" + Example("gen_wave_file.ckt") + "' '" + dir.File("s.ckt") + "'",
       dir.File("s.ckt")},
  };
  for (const Case& c : cases) {
    CliRun r;
    {
      testing::FileSizeLimit full(1500);
      r = RunCli(dir, c.args);
    }
    EXPECT_EQ(r.exitCode, 3) << c.args;  // an output that could not be written
    EXPECT_NE(r.err.find(": File too large"), std::string::npos) << c.args << ": " << r.err;
    if (c.out == dir.File("old.csv"))
      EXPECT_EQ(ReadAll(c.out), "old content");
    else
      EXPECT_FALSE(std::filesystem::exists(c.out)) << c.args;
  }
  // Nothing else was left in the folder (no temporary files).
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "old.csv" || name == "home" || name == "xdg") << name;
  }
}

}  // namespace
}  // namespace cirvo
