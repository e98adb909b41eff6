// "Exact switching" against ngspice's transient analysis of the same circuits with ideal
// switches: S elements with the program's on and off resistances and a small hysteresis, a
// maximum time step far below the program's calculation step. The generators are fed to ngspice
// exactly as the program holds them over each step (a staircase), and so is the gate window of a
// thyristor, so the comparison sees the switching alone. Timer switches get their instants from
// the timer texts, independently of the program's timer rule.
//
// With the option every probe stays within 1 % RMS and 5 % at most of its full scale and the
// output's average within 1 %; the ordinary rule's gap is printed beside it for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis_chain.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "model/notation.h"
#include "model/status.h"
#include "scope/frm_scoop.h"
#include "support/fake_host.h"
#include "support/ngspice.h"
#include "support/recording_surface.h"
#include "timesim/discretisation.h"
#include "timesim/trace_sink.h"

namespace cirvo::test {
namespace {

struct Sample {
  double t, v;
};

// The value just after t, where the inputs already hold their new step's value: the straight
// line through ngspice's first two time points after t, taken back to t. (Interpolating across
// t would mix in the previous step's inputs, which jump at t.)
double At(const std::vector<Sample>& samples, double t) {
  auto a = std::upper_bound(samples.begin(), samples.end(), t,
                            [](double x, const Sample& s) { return x < s.t; });
  if (a == samples.end()) return samples.back().v;
  auto b = a + 1;
  while (b != samples.end() && !(b->t > a->t)) ++b;  // ngspice repeats a time point at times
  if (b == samples.end()) return a->v;
  return a->v + (b->v - a->v) * (t - a->t) / (b->t - a->t);
}

// What the program holds over calculation step k and what it shows at the step's start.
struct StepRecord {
  int64_t step;
  std::vector<double> u, y;
  std::vector<bool> gate;  // per switch: a type T switch's firing window is open
};

// Called just before the states advance over each step: the inputs held over it and the
// outputs at its start, with the configuration that the step starts in.
struct Recording : TraceSink {
  std::vector<StepRecord> steps;
  bool WantsSteps() const override { return true; }
  void Step(const Model& m, const ScopeEngine& s) override {
    StepRecord r{s.StepsSinceRestart, {}, {}, {}};
    for (int i = 1; i <= m.InputCount; ++i) r.u.push_back(s.SimVector[size_t(i)]);
    for (int o = 1; o <= m.ProbeCount; ++o)
      r.y.push_back(Mat(m, s, m.StateCount + o) / s.Sensitivity[size_t(o)]);
    for (int k = 1; k <= m.SwitchCount; ++k) {
      const SwitchEntry& e = m.SwitchTable[size_t(k)];
      const double slot = std::fmod(RoundHalfEven(s.PhasePos - e.Pu + 12), 12.0);
      r.gate.push_back(e.T == kSwitchPhaseT && slot < m.PhaseSetting);
    }
    steps.push_back(std::move(r));
  }
};

// One pass of the circuit file at its own settings, every calculation step recorded.
struct SweepRun {
  Model m;
  FakeHost host;
  RecordingSurface screen{7395, 5055};
  Recording rec;
  std::unique_ptr<FrmScoop> f;
  double h = 0;

  // probeLoc: an element (by its grid position) that gets current probe 3 for this run.
  SweepRun(const std::string& path, bool exact, int probeLoc) {
    m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
    ApplyStartDefaults(m);
    m.CircuitPath = path;
    LoadCircuit(m);
    if (m.StatusCode != 0) return;
    for (int r = 1; probeLoc != 0 && r <= m.PartEnd[1]; ++r) {
      if (m.Elements[size_t(r)].Loc != probeLoc) continue;
      m.Elements[size_t(r)].Label = 3;
      m.ProbeKind[3] = 3;
    }
    RunAnalysisChain(m);
    if (m.StatusCode != 0) return;
    m.AnalysisMode = 1;
    m.NewAnalysis = true;
    f = std::make_unique<FrmScoop>(m, host, screen);
    if (!f->Show()) return;
    f->SetExactSwitching(exact);
    f->Listeners.Add(&rec);
    f->TrigClick();
    h = f->S.TimeStep;
  }
};

// A PWL source holding values[k] from k h to just before (k + 1) h, with a point only where the
// value changes.
std::string HeldPwl(const std::vector<double>& values, double h) {
  std::string pwl = "PWL(";
  int points = 0;
  for (size_t k = 0; k < values.size(); ++k) {
    if (k > 0 && values[k] == values[k - 1]) continue;
    const std::string v = SpiceNumber(values[k]);
    if (k > 0) {
      pwl += (points++ % 4 == 0 ? "\n+ " : " ") + SpiceNumber((double(k) - 1e-4) * h) + " " +
             SpiceNumber(values[k - 1]);
    }
    pwl += (points++ % 4 == 0 ? "\n+ " : " ") + SpiceNumber(double(k) * h) + " " + v;
  }
  return pwl + ")";
}

// The timer's switch control (1 closed, 0 open) over [0, end] from its texts: "cycle" and the
// instants "a, -b, ... unit", positive closing, negative opening.
std::string TimerPwl(const std::string& cycleText, const std::string& instants, double end) {
  std::vector<double> events;
  double unit = 1;
  if (instants.find("us") != std::string::npos) unit = 1e-6;
  std::stringstream in(instants);
  std::string item;
  while (std::getline(in, item, ',')) events.push_back(std::stod(item) * unit);
  const double cycle = std::stod(cycleText.substr(0, cycleText.size() - 1)) * 1e-6;  // "..u"
  const double edge = 1e-9;
  std::string pwl = "PWL(0 0";
  int points = 1;
  double state = 0;
  for (double base = 0; base < end; base += cycle) {
    for (double e : events) {
      const double t = base + std::fabs(e), next = e > 0 ? 1 : 0;
      if (t >= end || next == state) continue;
      pwl += (points++ % 4 == 0 ? "\n+ " : " ") + SpiceNumber(t) + " " + SpiceNumber(state) + " " +
             SpiceNumber(t + edge) + " " + SpiceNumber(next);
      state = next;
    }
  }
  return pwl + ")";
}

struct Case {
  const char* name;
  const char* file;  // from the source folder
  int outputProbe;   // the probe whose average is the circuit's result
  const char* cycle = "";
  const char* timer1 = "";
  int probeLoc = 0;  // an element that gets current probe 3 for the comparison
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const Case kCases[] = {
    {"Buck", "tests/data/buck_timer.ckt", 1, "39.71u", "3.1, -21.7 us"},
    {"Boost", "tests/data/boost_timer.ckt", 1, "39.71u", "2.3, -21.9 us"},
    {"HalfWaveRectifier", "data/examples/half_wave_rectifier.ckt", 2},
    // The source current, through the 1 ohm in series with the mains.
    {"BridgeRectifier", "data/examples/bridge_rectifier.ckt", 2, "", "", -48},
    // An inductive load carries the current on past the zero of the sine, to inside a step.
    {"PhaseControlledThyristorRL", "tests/data/phase_control_rl.ckt", 2},
};

// Input i as ngspice's expression of what the program held over each step: a constant, or the
// sine sampled at each step's start, a + b sin(w h floor(t / h) + p). Checked against every
// recorded value, so the formula is the staircase the program used and nothing else.
bool HeldSource(const SweepRun& run, int i, std::string& expression) {
  const auto& steps = run.rec.steps;
  const ScopeEngine& s = run.f->S;
  const double u0 = steps[0].u[size_t(i - 1)];
  bool constant = true;
  for (const auto& r : steps) constant = constant && r.u[size_t(i - 1)] == u0;
  if (constant) {
    expression = SpiceNumber(u0);
    return true;
  }
  const double w = s.GenPar[1][size_t(i)], p = s.GenPar[2][size_t(i)],
               amplitude = s.GenPar[3][size_t(i)], offset = s.GenPar[4][size_t(i)];
  double worst = 0;
  for (const auto& r : steps) {
    const double t = double(r.step) * run.h;
    worst =
        std::max(worst, std::fabs(r.u[size_t(i - 1)] - (offset + amplitude * std::sin(w * t + p))));
  }
  if (!(worst <= 1e-6 * (std::fabs(amplitude) + std::fabs(offset)))) return false;
  const std::string h = SpiceNumber(run.h);
  expression = SpiceNumber(offset) + "+" + SpiceNumber(amplitude) + "*sin(" + SpiceNumber(w) + "*" +
               h + "*floor(time/" + h + "+1e-9)+" + SpiceNumber(p) + ")";
  return true;
}

// The deck: the program's netlist with every switch as an S element.
std::string Deck(const Case& c, const SweepRun& run, std::vector<std::string>& vectors,
                 std::string& why) {
  const Model& m = run.m;
  const auto& steps = run.rec.steps;
  // Each input as a placeholder, replaced below by its held form.
  std::vector<std::string> sources(size_t(m.InputCount), "DC 0");
  std::string netlist = SpiceNetlist(m, sources, vectors, why);
  if (netlist.empty()) return "";
  for (int i = 1; i <= m.InputCount; ++i) {
    const std::string head = "V" + std::to_string(m.SourceRow[size_t(i)]) + " ";
    const size_t at = netlist.find("\n" + head) != std::string::npos
                          ? netlist.find("\n" + head) + 1
                          : (netlist.rfind(head, 0) == 0 ? 0 : std::string::npos);
    if (at == std::string::npos) {
      why = "no source line for input " + std::to_string(i);
      return "";
    }
    const size_t lineEnd = netlist.find('\n', at);
    std::istringstream fields(netlist.substr(at, lineEnd - at));
    std::string name, a, b;
    fields >> name >> a >> b;
    std::string held;
    if (!HeldSource(run, i, held)) {
      why = "input " + std::to_string(i) + " is neither constant nor a sine held per step";
      return "";
    }
    netlist.replace(at, lineEnd - at, "B" + name.substr(1) + " " + a + " " + b + " V=" + held);
  }
  const double end = double(steps.size()) * run.h;

  std::string extra;
  for (int k = 1; k <= m.SwitchCount; ++k) {
    const SwitchEntry& e = m.SwitchTable[size_t(k)];
    const std::string id = std::to_string(e.N);
    // The resistor line the netlist wrote for the switched element.
    const std::string head = "R" + id + " ";
    const size_t at = netlist.find("\n" + head) != std::string::npos
                          ? netlist.find("\n" + head) + 1
                          : (netlist.rfind(head, 0) == 0 ? 0 : std::string::npos);
    if (at == std::string::npos) {
      why = "no resistor line for switch " + std::to_string(k);
      return "";
    }
    const size_t lineEnd = netlist.find('\n', at);
    std::istringstream fields(netlist.substr(at, lineEnd - at));
    std::string name, a, b;
    fields >> name >> a >> b;
    const std::string ron = SpiceNumber(double(float(e.Zoff / e.Ratio)));
    const std::string roff = SpiceNumber(double(float(e.Zoff)));
    std::string line;
    if (e.T == kSwitchPlainDiode) {  // on while forward: its own voltage, a few microvolts of band
      line = "S" + id + " " + a + " " + b + " " + a + " " + b + " SW" + id;
      extra += ".model SW" + id + " SW(Ron=" + ron + " Roff=" + roff + " Vt=0 Vh=1e-5)\n";
    } else if (e.T == kSwitchTimer) {
      line = "S" + id + " " + a + " " + b + " tc" + id + " 0 SW" + id;
      extra += "Vtc" + id + " tc" + id + " 0 " + TimerPwl(c.cycle, c.timer1, end) + "\n";
      extra += ".model SW" + id + " SW(Ron=" + ron + " Roff=" + roff + " Vt=0.5 Vh=0.1)\n";
    } else if (e.T == kSwitchPhaseT) {
      // On while forward once fired. In these circuits the current ends while the sine is
      // negative, before the next window opens, so an ideal diode in series with a switch that
      // is closed from the window's opening to the sine's next rise is the same rule.
      std::vector<double> gate;
      bool closed = false;
      for (size_t j = 0; j < steps.size(); ++j) {
        const double u = steps[j].u[0], before = j > 0 ? steps[j - 1].u[0] : u;
        if (steps[j].gate[size_t(k - 1)])
          closed = true;
        else if (closed && before <= 0 && u > 0)
          closed = false;
        gate.push_back(closed ? 1 : 0);
      }
      const std::string mid = "m" + id;
      extra += "Vg" + id + " g" + id + " 0 " + HeldPwl(gate, run.h) + "\n";
      extra += "Sg" + id + " " + mid + " " + b + " g" + id + " 0 SG" + id + "\n";
      extra += ".model SG" + id + " SW(Ron=1e-6 Roff=" + roff + " Vt=0.5 Vh=0.1)\n";
      line = "S" + id + " " + a + " " + mid + " " + a + " " + mid + " SW" + id;
      extra += ".model SW" + id + " SW(Ron=" + ron + " Roff=" + roff + " Vt=0 Vh=1e-5)\n";
    } else {
      why = "switch type " + std::to_string(e.T) + " has no SPICE form here";
      return "";
    }
    netlist.replace(at, lineEnd - at, line);
  }
  const double tmax = run.h / 40;
  std::string deck = "* " + std::string(c.name) + "\n" + netlist + extra +
                     ".options reltol=1e-6 abstol=1e-12 vntol=1e-9\n.tran " + SpiceNumber(tmax) +
                     " " + SpiceNumber(end) + " 0 " + SpiceNumber(tmax) +
                     " uic\n.control\nset wr_singlescale\nrun\nwrdata " +
                     NgspiceFile(c.name, "txt");
  for (const auto& v : vectors) deck += " " + v;
  return deck + "\n.endc\n.end\n";
}

struct Gap {
  double rms = 0, max = 0;  // fractions of the probe's full scale
  double worstAt = 0;       // where the largest gap is, in seconds
};

Gap Compare(const SweepRun& run, size_t o, const std::vector<Sample>& spice, double fullScale) {
  double sumSq = 0, worst = 0, worstAt = 0;
  for (const auto& r : run.rec.steps) {
    const double t = double(r.step) * run.h, d = r.y[o] - At(spice, t);
    sumSq += d * d;
    if (std::fabs(d) > worst) {
      worst = std::fabs(d);
      worstAt = t;
    }
  }
  return {std::sqrt(sumSq / double(run.rec.steps.size())) / fullScale, worst / fullScale, worstAt};
}

double ProgramAverage(const SweepRun& run, size_t o) {
  double sum = 0;
  for (const auto& r : run.rec.steps) sum += r.y[o];
  return sum / double(run.rec.steps.size());
}

double SpiceAverage(const SweepRun& run, const std::vector<Sample>& spice) {
  double sum = 0;
  for (const auto& r : run.rec.steps) sum += At(spice, double(r.step) * run.h);
  return sum / double(run.rec.steps.size());
}

class ExactSwitchingCompare : public testing::TestWithParam<Case> {};

TEST_P(ExactSwitchingCompare, FollowsIdealSwitches) {
  ASSERT_TRUE(NgspiceInstalled()) << kNgspiceMissing;
  const Case& c = GetParam();
  const std::string path = std::string(CIRVO_SOURCE_DIR) + "/" + c.file;
  auto exact = std::make_unique<SweepRun>(path, true, c.probeLoc);
  auto plain = std::make_unique<SweepRun>(path, false, c.probeLoc);
  for (const SweepRun* run : {exact.get(), plain.get()}) {
    ASSERT_EQ(run->m.StatusCode, 0) << StatusLine(run->m);
    ASSERT_TRUE(run->f);
    ASSERT_EQ(run->f->S.SettingsError, SettingsRefusal::None);
    ASSERT_GT(run->rec.steps.size(), 100u);
    for (size_t k = 0; k < run->rec.steps.size(); ++k)
      ASSERT_EQ(run->rec.steps[k].step, int64_t(k));
  }
  // Both rules hold the same inputs: the staircase is one for both.
  ASSERT_EQ(exact->rec.steps.size(), plain->rec.steps.size());
  for (size_t k = 0; k < exact->rec.steps.size(); ++k)
    ASSERT_EQ(exact->rec.steps[k].u, plain->rec.steps[k].u) << "step " << k;
  EXPECT_GT(exact->f->S.Exact.Splits, 0);  // the option did something
  EXPECT_EQ(exact->f->S.Exact.UnsettledChains, 0);

  std::vector<std::string> vectors;
  std::string why;
  const std::string deck = Deck(c, *exact, vectors, why);
  ASSERT_FALSE(deck.empty()) << why;
  const auto rows = RunNgspice(c.name, deck, why);
  ASSERT_FALSE(rows.empty()) << why;
  ASSERT_EQ(rows[0].size(), 1 + vectors.size());
  ASSERT_NEAR(rows.back()[0], double(exact->rec.steps.size()) * exact->h, exact->h);

  for (size_t o = 0; o < vectors.size(); ++o) {
    std::vector<Sample> spice;
    for (const auto& r : rows) spice.push_back({r[0], r[1 + o]});
    double fullScale = 0;
    for (const auto& s : spice) fullScale = std::max(fullScale, std::fabs(s.v));
    ASSERT_GT(fullScale, 0) << vectors[o];
    const Gap withOption = Compare(*exact, o, spice, fullScale);
    const Gap without = Compare(*plain, o, spice, fullScale);
    std::printf(
        "[ measured ] %s %s: full scale %.4g; exact switching %.3f %% rms, %.3f %% max; "
        "ordinary rule %.3f %% rms, %.3f %% max\n",
        c.name, vectors[o].c_str(), fullScale, 100 * withOption.rms, 100 * withOption.max,
        100 * without.rms, 100 * without.max);
    EXPECT_LT(withOption.rms, 0.01) << vectors[o];
    EXPECT_LT(withOption.max, 0.05) << vectors[o] << " at " << withOption.worstAt << " s";
    if (int(o) + 1 == exact->m.ProbeOutput[size_t(c.outputProbe)]) {
      const double reference = SpiceAverage(*exact, spice);
      const double withAv = ProgramAverage(*exact, o), withoutAv = ProgramAverage(*plain, o);
      std::printf(
          "[ measured ] %s output average: ngspice %.5g, exact switching %.5g (%+.3f %%), "
          "ordinary rule %.5g (%+.3f %%)\n",
          c.name, reference, withAv, 100 * (withAv / reference - 1), withoutAv,
          100 * (withoutAv / reference - 1));
      EXPECT_NEAR(withAv, reference, 0.01 * std::fabs(reference));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(NgspiceCompare, ExactSwitchingCompare, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace cirvo::test
