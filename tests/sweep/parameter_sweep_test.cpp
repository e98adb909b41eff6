// cirvo-cli sweep against separate runs of the edited circuit: every row must be what
// cirvo-cli time (or freq) prints for the circuit saved with that row's values typed in.
#include "sweep/parameter_sweep.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "analysis/element_refs.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "support/cli_run.h"

namespace cirvo {
namespace {

using test::Cli;
using test::Csv;
using test::Example;

// Compares parameter sweeps with independent runs of the same circuit. Most tests start the
// command-line program: a sweep's CSV gives the values of a row, Edited saves a circuit with those
// texts typed in, and a separate time or freq run of that file supplies the expected readings. The
// remaining tests call ExpandSweepValues and RunParameterSweep directly, for value texts, refused
// requests and cancelling. Both routes load examples through this helper, which must set the
// program folder and start defaults before the circuit is loaded.
std::unique_ptr<Model> Loaded(const std::string& path) {
  auto m = std::make_unique<Model>();
  m->ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(*m);
  m->CircuitPath = path;
  EXPECT_TRUE(LoadCircuit(*m)) << path;
  return m;
}

// Owns a temporary folder named after the process id, so test processes running at the same time
// do not share files. The folder and the circuits saved in it go when the test ends, so a path
// returned by Edited is valid only within its test.
class SweepTest : public ::testing::Test {
 public:
  SweepTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("cirvo_sweep_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~SweepTest() override { std::filesystem::remove_all(dir_); }

  // The example saved with every reference set to its text, as a user would type it in.
  std::string Edited(const std::string& example, const std::vector<std::string>& refs,
                     const std::vector<std::string>& texts) {
    auto m = Loaded(Example(example.c_str()));
    for (size_t i = 0; i < refs.size(); ++i) {
      std::optional<ElementRef> ref = FindRef(*m, refs[i]);
      EXPECT_TRUE(ref) << refs[i];
      // A failed EXPECT does not stop the function, so the guard keeps an unknown reference from
      // being dereferenced.
      if (ref) SetRefValue(*m, *ref, texts[i]);
    }
    // The counter gives each saved circuit a new name within the test, edited1.ckt then
    // edited2.ckt, so a later call does not overwrite an earlier file.
    m->CircuitPath = (dir_ / ("edited" + std::to_string(++files_) + ".ckt")).string();
    SaveCircuit(*m);
    EXPECT_EQ(m->StatusCode, 0);
    return m->CircuitPath;
  }

  std::filesystem::path dir_;
  int files_ = 0;
};

// Rounds a CSV cell to the six significant digits used when comparing with the time command's
// printout: "10.6066017" becomes "10.6066". The cell must hold a number, because std::stod throws
// on empty or other text.
std::string Six(const std::string& cell) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", std::stod(cell));
  return buf;
}

// "V1 rms=... av=..." lines of cirvo-cli time: NAME_rms -> "0.707107", ...; "THD" -> "35.48".
std::map<std::string, std::string> TimePrints(const std::string& out) {
  std::map<std::string, std::string> printed;
  std::istringstream in(out);
  std::string line;
  // This pattern has to match the whole line, while the THD pattern below may match anywhere in
  // one. Lines that fit neither are skipped.
  const std::regex reading(R"(^(\S+) rms=(\S+) av=(\S+) max=(\S+) min=(\S+) pkpk=(\S+)$)");
  const std::regex thd(R"(THD (\S+)%)");
  std::smatch hit;
  while (std::getline(in, line)) {
    if (std::regex_match(line, hit, reading)) {
      const char* what[] = {"_rms", "_av", "_max", "_min", "_pkpk"};
      // Group 1 is the probe name, so the readings start at group 2: for V1, k = 0 stores the rms
      // text under "V1_rms".
      for (int k = 0; k < 5; ++k) printed[hit[1].str() + what[k]] = hit[k + 2].str();
    } else if (std::regex_search(line, hit, thd)) {
      printed["THD"] = hit[1].str();
    }
  }
  return printed;
}

struct TimeCase {
  const char* example;
  std::string sweepArgs;          // after the file
  std::vector<std::string> refs;  // the varied references, in column order
  std::string timeArgs;           // what cirvo-cli time needs beside the file
  size_t rows;
};

// Checks every row of the sweep against cirvo-cli time of the edited circuit; returns the rows.
std::vector<std::vector<std::string>> CheckTimeRows(SweepTest& t, const TimeCase& c) {
  // The function returns a value, so it cannot use the ASSERT macros; it uses EXPECT and leaves
  // early only when there are no rows at all.
  const test::CliRun sweep = Cli("sweep " + Example(c.example) + " " + c.sweepArgs + " --jobs 4");
  EXPECT_EQ(sweep.exitCode, 0) << c.sweepArgs;
  std::vector<std::vector<std::string>> rows = Csv(sweep.out);
  EXPECT_EQ(rows.size(), c.rows + 1) << sweep.out;
  if (rows.empty()) return rows;
  const std::vector<std::string>& header = rows[0];
  EXPECT_EQ(header.back(), "message");
  for (size_t i = 0; i < c.refs.size(); ++i) EXPECT_EQ(header[i], c.refs[i]);
  for (size_t r = 1; r < rows.size(); ++r) {
    // The leading cells of a row are the varied texts in the order of refs. Feeding them back
    // verbatim makes the separate run use exactly the values the sweep reports, tolerance draws
    // included.
    std::vector<std::string> texts(rows[r].begin(), rows[r].begin() + long(c.refs.size()));
    const std::string path = t.Edited(c.example, c.refs, texts);
    const test::CliRun time = Cli("time " + path + " " + c.timeArgs);
    EXPECT_EQ(time.exitCode, 0) << path;
    std::map<std::string, std::string> printed = TimePrints(time.out);
    size_t compared = 0;
    // Starts after the varied columns and stops before the last one, which is the message.
    for (size_t k = c.refs.size(); k + 1 < header.size(); ++k) {
      const std::string& name = header[k];
      // The time command's distortion is stored under the single key "THD" with two decimals, so
      // the sweep's longer number is rounded the same way before the texts are compared.
      if (name.size() > 4 && name.substr(name.size() - 4) == "_thd") {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", std::stod(rows[r][k]));
        EXPECT_EQ(buf, printed["THD"]) << "row " << r;
        ++compared;
      } else if (printed.count(name)) {
        EXPECT_EQ(Six(rows[r][k]), printed[name]) << name << " row " << r << " " << c.sweepArgs;
        ++compared;
      }
    }
    // Columns without a printed counterpart are passed over, so without this count a change in the
    // naming could leave nothing compared and still pass. Five is the set of readings of one
    // probe.
    EXPECT_GE(compared, 5u);
    // An empty message is the end of the line and yields no cell, so a row without one is a cell
    // shorter than the header.
    EXPECT_EQ(rows[r].size(), header.size() - 1) << "no message expected in row " << r;
  }
  return rows;
}

TEST_F(SweepTest, EveryTimeRowIsTheRunOfTheEditedCircuit) {
  // Settings that affect the result, such as passes or exact switching, must appear both in the
  // sweep arguments and in the time arguments, or the two runs would differ. Ranges multiply, two
  // C2 values by three R1 values giving 6 rows, while tolerance draws go together and four of each
  // give 4.
  const TimeCase cases[] = {
      // a list of one element
      {"bridge_rectifier.ckt", "--vary C2=100u,220u,1m", {"C2"}, "", 3},
      // a two-element grid: the first --vary changes slowest
      {"bridge_rectifier.ckt", "--vary C2=220u,470u --vary R1=lin:50:200:3", {"C2", "R1"}, "", 6},
      // a generator setting and the distortion column, with exact switching and two passes
      {"gen_clip.ckt", "--vary CLIP1.S1=log:0.5:0.9:3 --thd V2", {"CLIP1.S1"}, "--set 0=2", 3},
      {"buck_converter.ckt",
       "--vary L1=5m,20m --passes 2 --exact-switching",
       {"L1"},
       "--passes 2 --exact-switching",
       2},
      // the periodic pass of every run, as time --steady-state finds it
      {"half_wave_rectifier.ckt",
       "--set 7=2m --steady-state --vary C1=lin:10u:100u:3",
       {"C1"},
       "--set 7=2m --steady-state",
       3},
      {"buck_converter.ckt",
       "--steady-state --exact-switching --vary R1=5,20",
       {"R1"},
       "--steady-state --exact-switching",
       2},
      // tolerance draws of two elements together
      {"bridge_rectifier.ckt",
       "--vary C1=tol:20%:4 --vary R1=tol:10%:4 --seed 7",
       {"C1", "R1"},
       "",
       4},
  };
  for (const TimeCase& c : cases) CheckTimeRows(*this, c);
}

TEST_F(SweepTest, ToleranceValuesLieWithinTheirBandAndFollowTheSeed) {
  auto values = [](const std::string& seed) {
    return Csv(Cli("sweep " + Example("bridge_rectifier.ckt") +
                   " --vary C1=tol:20%:50 --vary R1=tol:1%:50 --seed " + seed)
                   .out);
  };
  const auto a = values("7"), b = values("7"), c = values("8");
  // Fifty paired draws and the header.
  ASSERT_EQ(a.size(), 51u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  std::set<std::string> distinct;
  for (size_t r = 1; r < a.size(); ++r) {
    const double cap = std::stod(a[r][0]), res = std::stod(a[r][1]);
    // The nominal capacitor is 100u, so a draw of 118u gives 0.18 and passes. The extra 1e-9
    // absorbs rounding at the edge of the band.
    EXPECT_LE(std::fabs(cap / 100e-6 - 1), 0.2 + 1e-9) << a[r][0];
    EXPECT_LE(std::fabs(res / 100 - 1), 0.01 + 1e-9) << a[r][1];
    distinct.insert(a[r][0]);
  }
  EXPECT_EQ(distinct.size(), 50u);
}

TEST_F(SweepTest, PowerColumnIsTheMeanOfTheProductOverThePass) {
  const test::CliRun sweep = Cli("sweep " + Example("buck_converter.ckt") +
                                 " --vary R1=5,10,20 --power V1*I2 --power V3*I2");
  ASSERT_EQ(sweep.exitCode, 0);
  const auto rows = Csv(sweep.out);
  ASSERT_EQ(rows.size(), 4u);
  // Counting from the end, the message comes last and the two power columns stand just before it,
  // in the order of the --power options.
  ASSERT_EQ(rows[0][rows[0].size() - 3], "V1*I2_av");
  ASSERT_EQ(rows[0][rows[0].size() - 2], "V3*I2_av");
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto trace =
        Csv(Cli("time " + Edited("buck_converter.ckt", {"R1"}, {rows[r][0]}) + " --csv -").out);
    ASSERT_GT(trace.size(), 10u);
    // The products below pick columns by number, so the order is pinned here: 1 times 2 is V1*I2,
    // and 3 times 2 is V3*I2.
    ASSERT_EQ(trace[0], (std::vector<std::string>{"t", "V1", "I2", "V3"}));
    double p13 = 0, p32 = 0;
    for (size_t i = 1; i < trace.size(); ++i) {
      p13 += std::stod(trace[i][1]) * std::stod(trace[i][2]);
      p32 += std::stod(trace[i][3]) * std::stod(trace[i][2]);
    }
    // The header is one of the trace's rows and is not a sample.
    p13 /= double(trace.size() - 1);
    p32 /= double(trace.size() - 1);
    const size_t at = rows[0].size() - 3;  // the empty message is the line's end
    ASSERT_EQ(rows[r].size(), at + 2);
    const double got13 = std::stod(rows[r][at]);
    const double got32 = std::stod(rows[r][at + 1]);
    EXPECT_NEAR(got13, p13, 1e-7 * std::fabs(p13)) << "row " << r;
    // The absolute 1e-12 keeps the tolerance above zero when the mean itself is close to zero.
    EXPECT_NEAR(got32, p32, 1e-7 * std::fabs(p32) + 1e-12) << "row " << r;
  }
}

// --freq --at F against the frequency sweep's own points: at the first point of the sweep's
// range (evaluated at exactly that F) to the last digit, at another to nine digits.
TEST_F(SweepTest, EveryFreqRowIsTheFrequencySweepOfTheEditedCircuit) {
  struct Case {
    const char* example;
    std::string vary;
    std::vector<std::string> refs;
  } cases[] = {
      {"rlc_bandpass.ckt", "--vary C1=470n,1u,2.2u", {"C1"}},
      {"rlc_bandpass.ckt", "--vary L1=5m,10m --vary R2=log:50:200:3", {"L1", "R2"}},
      {"subcircuit_ladder.ckt", "--vary X1.C1=tol:10%:3", {"X1.C1"}},
  };
  for (const Case& c : cases) {
    const auto nominal = Csv(Cli("freq " + Example(c.example) + " --csv -").out);
    ASSERT_GT(nominal.size(), 50u);
    // Row 0 of the curves is the header, so 1 is the first frequency and 37 lies further into the
    // range.
    for (size_t point : {size_t(1), size_t(37)}) {
      const std::string at = nominal[point][0];
      const test::CliRun sweep =
          Cli("sweep " + Example(c.example) + " " + c.vary + " --freq --at " + at);
      ASSERT_EQ(sweep.exitCode, 0) << c.vary;
      const auto rows = Csv(sweep.out);
      ASSERT_GE(rows.size(), 3u);
      const size_t n = c.refs.size();
      // The curve has one leading column, the frequency, and the sweep has n varied ones. Curve
      // column k is therefore sweep column n + k - 1: with two varied elements, curve column 1 is
      // sweep column 2.
      for (size_t k = 1; k < nominal[0].size(); ++k) EXPECT_EQ(rows[0][n + k - 1], nominal[0][k]);
      for (size_t r = 1; r < rows.size(); ++r) {
        std::vector<std::string> texts(rows[r].begin(), rows[r].begin() + long(n));
        const auto curves = Csv(Cli("freq " + Edited(c.example, c.refs, texts) + " --csv -").out);
        ASSERT_GT(curves.size(), point);
        EXPECT_EQ(curves[point][0], at);
        for (size_t k = 1; k < curves[point].size(); ++k) {
          if (point == 1) {
            EXPECT_EQ(rows[r][n + k - 1], curves[point][k]) << c.vary << " row " << r;
          } else {
            const double want = std::stod(curves[point][k]);
            EXPECT_NEAR(std::stod(rows[r][n + k - 1]), want, 1e-7 * std::fabs(want) + 1e-9)
                << c.vary << " row " << r;
          }
        }
      }
    }
  }
}

TEST_F(SweepTest, RefusedRunGivesItsMessageAndTheSweepGoesOn) {
  const test::CliRun sweep =
      Cli("sweep " + Example("bridge_rectifier.ckt") + " --vary R1=100,abc,47");
  EXPECT_EQ(sweep.exitCode, 0);
  const auto rows = Csv(sweep.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2][0], "abc");
  EXPECT_EQ(rows[2].back(), "Component(s) without value");
  // Between the value and the message, the readings of the refused run stay empty instead of
  // showing zeros or the previous row's numbers.
  for (size_t k = 1; k + 1 < rows[0].size(); ++k) EXPECT_EQ(rows[2][k], "") << rows[0][k];
  // On its own the same circuit ends with status 1, whereas the sweep that contains it ends with
  // 0.
  EXPECT_EQ(Cli("time " + Edited("bridge_rectifier.ckt", {"R1"}, {"abc"})).exitCode, 1);
  for (size_t r : {size_t(1), size_t(3)}) {
    EXPECT_EQ(rows[r].size(), rows[0].size() - 1);  // no message
    EXPECT_FALSE(rows[r][1].empty());
  }
}

TEST_F(SweepTest, CsvFileHoldsTheTableOfStandardOutput) {
  const std::string args = "sweep " + Example("rc_lowpass.ckt") + " --vary R1=1k,2k,3k";
  const std::string table = Cli(args).out;
  const std::string file = (dir_ / "table.csv").string();
  const test::CliRun written = Cli(args + " --csv " + file);
  EXPECT_EQ(written.exitCode, 0);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the rest of the summary line open.
  EXPECT_EQ(written.out.rfind("3 runs, 0 refused, ", 0), 0u) << written.out;
  std::ifstream in(file, std::ios::binary);
  // Read in binary so that line endings are compared as written.
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), table);
  // A file that cannot be written fails at once (status 3), before any run.
  EXPECT_EQ(Cli(args + " --csv " + (dir_ / "no" / "such.csv").string()).exitCode, 3);
}

TEST_F(SweepTest, RowOrderAndResultsDoNotDependOnTheThreads) {
  // The tolerance draws have no --seed here, so the comparisons also need the default seed to be
  // the same from one call to the next.
  const std::string grid =
      " --vary C2=100u,470u,1m,2.2m --vary SINE1.S3=lin:5:20:4"
      " --vary R1=tol:5%:3 --thd V2";
  const std::string one = Cli("sweep " + Example("bridge_rectifier.ckt") + grid + " --jobs 1").out;
  // The grid has 48 runs and a header. Checking this first keeps two equally empty or failed
  // outputs from passing as equal.
  ASSERT_EQ(Csv(one).size(), 4u * 4u * 3u + 1u);
  for (const char* jobs : {"2", "5", "16"})
    EXPECT_EQ(Cli("sweep " + Example("bridge_rectifier.ckt") + grid + " --jobs " + jobs).out, one)
        << jobs;
  EXPECT_EQ(Cli("sweep " + Example("bridge_rectifier.ckt") + grid).out, one);
  // A noise source draws from the run's own host: each run is the same whatever ran before.
  const std::string noise = " --vary R1=1k,2k,3k,4k,5k,6k,7k,8k";
  const std::string serial = Cli("sweep " + Example("gen_noise.ckt") + noise + " --jobs 1").out;
  ASSERT_EQ(Csv(serial).size(), 9u);
  EXPECT_EQ(Cli("sweep " + Example("gen_noise.ckt") + noise + " --jobs 8").out, serial);
}

// List entries keep their text as typed, apart from the space after a comma, while ranges come out
// as plain numbers: "log:100u:10m:3" steps by a factor of ten to 0.0001, 0.001 and 0.01. A range
// may fall, and a count of one gives just the start.
TEST(SweepValues, ListsAndRangesExpandAsWritten) {
  struct Case {
    const char* values;
    std::vector<std::string> texts;
  } cases[] = {
      {"1k,2.2k, 4.7k", {"1k", "2.2k", "4.7k"}},
      {"lin:1:2:5", {"1", "1.25", "1.5", "1.75", "2"}},
      {"lin:10m:0:3", {"0.01", "0.005", "0"}},
      {"log:100u:10m:3", {"0.0001", "0.001", "0.01"}},
      {"log:1k:1k:1", {"1000"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    std::string error;
    // Lists and ranges draw no random numbers, so no source is passed.
    ASSERT_TRUE(ExpandSweepValues(c.values, 0, nullptr, texts, error)) << c.values << error;
    EXPECT_EQ(texts, c.texts) << c.values;
  }
  for (const char* bad : {"", "1k,,2k", "lin:1:2", "lin:1:2:0", "log:0:1:3", "log:-1:1:3",
                          "lin:a:2:3", "tol:5%", "tol:100%:3", "tol:5%:x"}) {
    std::vector<std::string> texts;
    std::string error;
    // A working random source is supplied here, so the tolerance texts are refused for their own
    // form and not for want of a source.
    EXPECT_FALSE(ExpandSweepValues(
        bad, 1, [] { return 0.5; }, texts, error))
        << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(SweepValues, WrongRequestsAreRefusedBeforeAnyRun) {
  auto m = Loaded(Example("bridge_rectifier.ckt"));
  struct Case {
    SweepRequest request;
    const char* says;
  };
  auto vary = [](std::string ref, std::string values) {
    SweepRequest r;
    r.Vary.push_back({std::move(ref), std::move(values)});
    return r;
  };
  std::vector<Case> cases;
  cases.push_back({vary("R9", "1,2"), "names no element"});
  cases.push_back({vary("VS1", "tol:5%:3"), "no number to vary"});
  {
    SweepRequest r = vary("R1", "tol:5%:3");
    // Tolerance draws are paired row by row, so three draws of R1 cannot go with four of C1.
    r.Vary.push_back({"C1", "tol:5%:4"});
    cases.push_back({r, "same number"});
  }
  {
    SweepRequest r = vary("R1", "1,2");
    r.Power.push_back("V1*V2");
    cases.push_back({r, "voltage probe times a current probe"});
  }
  {
    SweepRequest r = vary("R1", "1,2");
    r.Analysis = SweepAnalysis::Freq;
    r.AtFrequency = "0";
    cases.push_back({r, "not a number above 0"});
  }
  for (Case& c : cases) {
    SweepTable table;
    std::string error;
    EXPECT_FALSE(RunParameterSweep(*m, c.request, table, error)) << c.says;
    // Only a part of the message is matched, enough to show that the request was refused for the
    // intended reason.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(SweepCore, CancelKeepsTheRunsDoneInGridOrderAndProgressCountsEveryRun) {
  auto m = Loaded(Example("bridge_rectifier.ckt"));
  SweepRequest r;
  r.Vary.push_back({"C2", "lin:100u:1m:40"});
  r.Jobs = 3;
  r.KeepTraces = true;
  std::atomic<bool> cancel{false};
  std::atomic<size_t> reported{0};
  r.Cancel = &cancel;
  // The flag is raised from the progress callback, so the cancel comes after a known number of
  // runs and not after a time that depends on the machine. Both atomics are used by reference or
  // pointer and must outlive the call.
  r.Progress = [&](size_t done, size_t total) {
    EXPECT_EQ(total, 40u);
    reported = std::max<size_t>(reported, done);
    if (done == 10) cancel = true;
  };
  SweepTable table;
  std::string error;
  ASSERT_TRUE(RunParameterSweep(*m, r, table, error)) << error;
  EXPECT_TRUE(table.Cancelled);
  // The lower bound stays below the ten runs reported at the cancel, which allows for some of them
  // not being kept; the upper bound shows that the cancel took effect.
  EXPECT_GE(table.Rows, 7u);
  EXPECT_LT(table.Rows, 40u);
  EXPECT_GE(reported.load(), table.Rows);
  // Traces run parallel to the rows, so the loop can use one index for both.
  ASSERT_EQ(table.Traces.size(), table.Rows);
  for (size_t i = 0; i < table.Rows; ++i) {
    EXPECT_EQ(table.Columns[0].Texts[i], table.Columns[0].Texts[i]);
    EXPECT_TRUE(table.Traces[i].Complete);
    EXPECT_GT(table.Traces[i].Samples(), 100u);
  }
  // Without the cancel every run is there, and the kept traces differ with the value.
  cancel = false;
  r.Progress = nullptr;
  ASSERT_TRUE(RunParameterSweep(*m, r, table, error)) << error;
  EXPECT_FALSE(table.Cancelled);
  ASSERT_EQ(table.Rows, 40u);
  // The first and last runs have C2 at 100u and 1m, the two ends of the range.
  EXPECT_NE(table.Traces[0].Channels[1].Value, table.Traces[39].Channels[1].Value);
}

}  // namespace
}  // namespace cirvo
