// Soak: thousands of random circuits (random elements on random grid edges, random values,
// options, generators, sweep settings and subcircuits) through the analysis chain, one pass of
// the scope window's time sweep and one frequency sweep. Every circuit must end with a status
// code or with finite states and finite frequency curves, without a crash or a hang; the
// sanitizer build checks every index on the way. At every swept frequency the curves computed
// directly from the state-space model are numbers, and where the coefficients pass their check
// the two paths agree (or an extended-precision solve shows the coefficients are the ones off).
//
// CIRVO_SOAK_COUNT sets the number of circuits (default 2000), CIRVO_SOAK_SEED the first seed,
// for a longer local soak: CIRVO_SOAK_COUNT=100000 ./cirvo_tests --gtest_filter='RandomSoak*'
// CIRVO_SOAK_SHOW=1 prints each drawing, CIRVO_SOAK_SAVE=FOLDER writes each as a circuit file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis_chain.h"
#include "analysis/netlist.h"
#include "files/circuit_file.h"
#include "files/startup.h"
#include "freq/coefficients.h"
#include "freq/direct_response.h"
#include "freq/freq_state.h"
#include "freq/frequency_sweep.h"
#include "model/notation.h"
#include "model/status.h"
#include "scope/frm_scoop.h"
#include "sources/gen_catalogue.h"
#include "support/circuit_builder.h"
#include "support/extended_response.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo {
namespace {

using test::CircuitBuilder;

// Element values: plain, with options (switches, limits, initial states), and nonsense.
const char* const kValues[] = {"1k",         "10u",
                               "2m",         "470",
                               "1u",         "100n",
                               "10",         "1",
                               "0",          "",
                               "abc",        "@",
                               "1u,5",       "1u,0L10",
                               "1m,0S2,10",  "10,1ST",
                               "10,2N",      "10,1P,2m",
                               "10,3G",      "10,M",
                               "10,2B",      "10,T",
                               "10,D",       "10,1Q",
                               "10,2F",      "2,1",
                               "3,-2",       "1,12",
                               "-1,0",       "4k7 'c",
                               "1e40",       "-5",
                               "10,99999P",  "1u,0S",
                               "10,0N,1k",   "10,1e300M",
                               "1e30,1e30B", "1u,1e300L1e300",
                               "2,1e9",      "1p",
                               "1T",         "1e-30"};
const char* const kOddNames[] = {"Foo", "Sin*3", "x", "", "Batt", "Agc1", "Sl1", "Mul1", "Pol"};
const char* const kOddSettings[] = {"1",   "3", "12",   "-4",     "abc", "0",  "SI",
                                    "2,1", "",  "1e30", "-1e-30", "1m",  "50", "1,-1"};
const char* const kLabelNames[] = {"A", "B", "", "&", " C", "A2"};
const char* const kTimebases[] = {"10m", "1m", "100u", "1", "20m", "1u", "0", "abc", "-1m", "5"};
const char* const kIterations[] = {"2", "1", "5", "0", "-3", "1+", "2+", "abc", "10"};
const char* const kChannels[] = {"1V,-3", "1V", "100mV,2", "0", "abc", "1k,0", "1e-30", "5V,-9"};
const char* const kFreqTexts[] = {"1", "10", "1k", "220", "0", "-5", "1e9", "abc", "10M", "3"};

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

struct RandomCircuit {
  RandomCircuit(uint32_t seed, const GenCatalogue& cat) : rng(seed), cat(cat) {}

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  template <size_t N>
  const char* From(const char* const (&list)[N]) {
    return list[Pick(0, static_cast<int>(N) - 1)];
  }

  // A source name: usually one of the generator kinds of the data file with a number, so
  // that the sweeps meet every kind; sometimes a name no kind matches.
  std::string SourceName(const Model& m) {
    if (Chance(10) || cat.KindCount == 0) return From(kOddNames);
    int k = Pick(1, cat.KindCount);
    std::string match = m.GenKindName[size_t(k)];
    if (match.empty() || match == "%") return "Sine1";
    return match + std::to_string(Pick(1, 3));
  }

  // Gives the generator of a source name a slot: the kind's defaults, sometimes disturbed.
  void GiveGenerator(Model& m, const std::string& name) {
    std::string key = UpperFirst(name, 5);
    int free = 0;
    for (int slot = 1; slot <= 4; ++slot) {
      if (m.Generators[size_t(slot)].Setting[0] == key) return;
      if (free == 0 && m.Generators[size_t(slot)].Setting[0] == "*") free = slot;
    }
    if (free == 0 || Chance(10)) return;
    std::string lookup = name;
    int kind = GenKindOf(m, lookup);
    GeneratorSlot& g = m.Generators[size_t(free)];
    g.Setting[0] = key;
    for (int a = 1; a <= 4; ++a) {
      g.Setting[size_t(a)] = cat.GenDefault(kind, a);
      if (Chance(15)) g.Setting[size_t(a)] = From(kOddSettings);
    }
  }

  void Element(Model& m, CircuitBuilder& b, int maxCol, int maxRow, bool main) {
    int loc;
    if (Chance(2)) {
      loc = Pick(-32768, 32767);
    } else {
      int col = Pick(1, maxCol), row = Pick(1, maxRow);
      loc = Chance(50) ? b.H(col, row) : b.Ve(col, row);
    }
    int label = Chance(30) ? Pick(0, 12) : 0;
    switch (Pick(0, 14)) {
      case 0:
      case 1:
        b.Wire(loc);
        break;
      case 2:
        b.R(loc, Chance(60) ? "1k" : From(kValues), label);
        break;
      case 3:
        b.C(loc, Chance(60) ? "1u" : From(kValues), label);
        break;
      case 4:
        b.L(loc, Chance(60) ? "10m" : From(kValues), label);
        break;
      case 5:
        b.D(loc, From(kValues), label);
        break;
      case 6:
      case 7: {
        std::string name = SourceName(m);
        if (Pick(0, 1) == 0) {
          b.V(loc, name, label);
        } else {
          b.I(loc, name, label);
        }
        GiveGenerator(m, name);
        break;
      }
      case 8:
        b.Vc(loc, Chance(50) ? "2,1" : From(kValues), label);
        break;
      case 9:
        b.Ic(loc, Chance(50) ? "3,-2" : From(kValues), label);
        break;
      case 10:
      case 11:
        b.Ground(Pick(1, maxCol), Pick(1, maxRow));
        break;
      case 12:
        b.LabelLink(Pick(1, maxCol), Pick(1, maxRow), From(kLabelNames));
        break;
      case 13:
        b.Text(loc, Chance(50) ? "x" : "note");
        break;
      default:
        if (main) b.Instance(Pick(1, 6), loc, From(kValues));
        break;
    }
  }

  static bool Taken(const Model& m, int loc) {
    for (int r = 1; r <= m.PartEnd[1]; ++r)
      if (m.Elements[size_t(r)].Loc == loc) return true;
    return false;
  }

  // A connected drawing that mostly analyses: a grounded source and a random walk of parts,
  // grounded again at its end most of the time. Controlled sources refer to a probe placed
  // before them.
  void BuildWalk(Model& m, CircuitBuilder& b) {
    std::string name = Chance(60) ? "Sine1" : SourceName(m);
    b.V(b.Ve(1, 1), name);
    b.Ground(1, 2);
    GiveGenerator(m, name);
    int col = 1, row = 1;
    int steps = Pick(2, 30);
    std::vector<int> labels;
    for (int i = 0; i < steps; ++i) {
      int dir = Pick(0, 3);
      int nc = col + (dir == 0) - (dir == 1), nr = row + (dir == 2) - (dir == 3);
      if (nc < 1 || nc > 8 || nr < 1 || nr > 5) continue;
      int loc = nr == row ? b.H(std::min(col, nc), row) : b.Ve(col, std::min(row, nr));
      col = nc;
      row = nr;
      if (Taken(m, loc) && Chance(90)) continue;  // walk on along the part there
      int label = Chance(25) ? Pick(1, 6) : 0;
      if (label != 0 && m.ProbeKind[size_t(label)] != 0) label = 0;
      if (label != 0) {
        m.ProbeKind[size_t(label)] = static_cast<int16_t>(Pick(2, 3));
        labels.push_back(label);
      }
      int kind = Pick(0, 99);
      if (kind < 48) {
        b.R(loc, Chance(85) ? "1k" : From(kValues), label);
      } else if (kind < 66) {
        b.C(loc, Chance(70) ? "1u" : From(kValues), label);
      } else if (kind < 78) {
        b.L(loc, Chance(70) ? "10m" : From(kValues), label);
      } else if (kind < 90) {
        b.D(loc, From(kValues), label);
      } else if (kind < 94) {
        b.Wire(loc);
      } else if (kind < 98 && !labels.empty()) {
        int ref = labels[size_t(Pick(0, int(labels.size()) - 1))];
        std::string text =
            std::to_string(Pick(1, 3)) + "," + (Chance(50) ? "-" : "") + std::to_string(ref);
        if (Chance(50)) {
          b.Ic(loc, text, label == ref ? 0 : label);
        } else {
          b.Vc(loc, text, label == ref ? 0 : label);
        }
      } else {
        std::string second = SourceName(m);
        b.V(loc, second, label);
        GiveGenerator(m, second);
      }
      if (Chance(20)) b.Ground(col, row);
    }
    if (Chance(85)) b.Ground(col, row);
  }

  // Anything: subcircuits with random insides, random parts anywhere, random probes.
  void BuildWild(Model& m, CircuitBuilder& b) {
    int subs = Pick(0, 3);
    for (int s = 1; s <= subs; ++s) {
      int sub = Pick(1, 6);
      int size = Pick(1, 3);
      b.DefineSubcircuit(sub, size);
      b.InPart(sub);
      int n = Pick(0, 12);
      for (int i = 0; i < n; ++i) Element(m, b, 5, 2 * size, false);
    }
    b.InPart(0);
    if (Chance(60)) {
      std::string name = SourceName(m);
      b.V(b.Ve(1, 1), name);
      b.Ground(1, 2);
      GiveGenerator(m, name);
    }
    int n = Chance(5) ? 200 : Pick(1, 40);
    for (int i = 0; i < n && m.PartEnd[7] < kMaxRows; ++i) Element(m, b, 14, 12, true);
    for (int p = 1; p <= 9; ++p)
      m.ProbeKind[size_t(p)] = static_cast<int16_t>(Chance(30) ? Pick(2, 3) : 0);
    if (Chance(20)) m.VariableElement = static_cast<int16_t>(Pick(0, m.PartEnd[7]));
  }

  void Settings(Model& m) {
    if (Chance(50)) m.SweepSettings[7] = From(kTimebases);
    if (Chance(30)) m.SweepSettings[8] = From(kIterations);
    for (int k = 1; k <= 6; ++k)
      if (Chance(20)) m.SweepSettings[size_t(k)] = From(kChannels);
    if (Chance(30)) m.SweepSettings[0] = std::to_string(Pick(0, 7));
    for (int s = 10; s <= 13; ++s)
      if (Chance(20)) m.SweepSettings[size_t(s)] = From(kFreqTexts);
    if (Chance(30)) m.SweepSettings[19] = Chance(50) ? "0" : "1";
    if (Chance(30)) m.SweepSettings[20] = std::to_string(Pick(0, 3));
    for (int d = 0; d <= 600; ++d)
      m.WaveData[1][size_t(d)] = m.WaveData[2][size_t(d)] = static_cast<int16_t>(Pick(-160, 160));
  }

  void Build(Model& m) {
    CircuitBuilder b(m);
    if (Chance(65)) {
      BuildWalk(m, b);
    } else {
      BuildWild(m, b);
    }
    Settings(m);
    m.StatusCode = 0;  // a full table may have left code 2
    // As the loader does: every subcircuit renumbered.
    for (int s = 1; s <= 6; ++s)
      if (m.SubSize[size_t(s)] != 0) ReNumber(m, s);
    m.StatusCode = 0;
  }

  std::mt19937 rng;
  const GenCatalogue& cat;
};

bool AllFinite(const double* first, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(first[i])) return false;
  return true;
}

// The drawing and the generator slots, for the message of a failed circuit.
std::string Describe(const Model& m) {
  std::string text = "\n rows (loc kind label text):";
  for (int r = 1; r <= m.PartEnd[7]; ++r) {
    text += "\n  " + std::to_string(m.Elements[size_t(r)].Loc) + " " +
            std::to_string(m.Elements[size_t(r)].Kind) + " " +
            std::to_string(m.Elements[size_t(r)].Label) + " '" + m.ElementText[size_t(r)] + "'";
    for (int p = 1; p <= 6; ++p)
      if (m.PartEnd[size_t(p)] == r && m.PartEnd[size_t(p + 1)] > r)
        text += "  -- subcircuit " + std::to_string(p) + " follows";
  }
  for (int slot = 1; slot <= 4; ++slot) {
    text += "\n slot " + std::to_string(slot) + ":";
    for (const std::string& setting : m.Generators[size_t(slot)].Setting)
      text += " '" + setting + "'";
  }
  text += "\n sweep settings:";
  for (int s = 0; s <= 20; ++s) text += " '" + m.SweepSettings[size_t(s)] + "'";
  return text;
}

struct Outcome {
  std::map<int, int> analysis, time, freq;
  int timePasses = 0, freqSweeps = 0;
  int directSweeps = 0;     // sweeps whose curves came from the state-space model
  int directPoints = 0;     // points compared between the two paths
  int coefficientsOff = 0;  // of them, where the coefficients were the ones off
};

// One circuit: analysis, a pass of the time sweep through the scope window, a frequency sweep.
// The host is shared by all circuits: its printer page is costly to set up.
void Soak(uint32_t seed, const GenCatalogue& cat, const Model& start, FakeHost& host,
          Outcome& out) {
  auto m = std::make_unique<Model>(start);
  RandomCircuit(seed, cat).Build(*m);
  if (std::getenv("CIRVO_SOAK_SHOW")) {
    std::printf("seed %u:%s\n", seed, Describe(*m).c_str());
    std::fflush(stdout);
  }
  if (const char* folder = std::getenv("CIRVO_SOAK_SAVE")) {
    // Each drawing as a circuit file, to reproduce a failure in the program.
    std::string text, error;
    if (CircuitFileText(*m, text, error)) {
      std::ofstream(std::string(folder) + "/seed_" + std::to_string(seed) + ".ckt",
                    std::ios::binary)
          << text;
    }
  }
  RunAnalysisChain(*m);
  if (std::getenv("CIRVO_SOAK_SHOW")) std::printf(" analysis: %s\n", StatusLine(*m).c_str());
  ++out.analysis[m->StatusCode];
  if (m->StatusCode != 0) return;
  const auto analysed = std::make_unique<Model>(*m);

  // Time: as the Sweep menu's "Time" and then "New Sweep".
  {
    RecordingSurface screen(7395, 5055);
    auto scope = std::make_unique<FrmScoop>(*m, host, screen);
    m->AnalysisMode = 1;
    m->NewAnalysis = true;
    if (scope->Show()) {
      scope->TrigClick();
      ++out.time[m->StatusCode != 0 ? m->StatusCode : -int(scope->S.SettingsError)];
      if (m->StatusCode == 0 && scope->S.SettingsError == SettingsRefusal::None) {
        ++out.timePasses;
        const int used = m->InputCount + m->StateCount + 1;
        ASSERT_TRUE(AllFinite(scope->S.SimVector.data(), used))
            << "seed " << seed << ", after " << scope->S.StepsSinceRestart << " steps, input 1 "
            << scope->S.SimVector[1] << Describe(*analysed);
        ASSERT_GE(scope->S.BeamX, 60) << "seed " << seed;
        ASSERT_LE(scope->S.BeamX, 7260 + 480) << "seed " << seed;
        for (int k = 1; k <= m->OutputCount; ++k)
          ASSERT_FALSE(std::isnan(scope->S.DmmSum[size_t(k)])) << "seed " << seed;
      }
    } else {
      ++out.time[m->StatusCode];
    }
  }

  // Frequency: the analysis again (the window's deactivation), then coefficients and sweep.
  *m = *analysed;
  RecordingSurface plot(7695, 4830);
  auto f = std::make_unique<FreqState>();
  for (int i = 0; i < 9; ++i) f->Text1[size_t(i)].Text = m->SweepSettings[size_t(10 + i)];
  f->SweepScale = LeadingNumber(m->SweepSettings[19]) != 0 ? 1 : 0;
  int y = RoundToInt16(LeadingNumber(m->SweepSettings[20]));
  f->YScale = y >= 0 && y <= 2 ? y : 0;
  m->AnalysisMode = 2;
  m->NewAnalysis = true;
  FindCoefficients(*m, *f, host);
  if (m->StatusCode == 0) FrequencySweep(*m, *f, plot, host);
  ++out.freq[m->StatusCode];
  if (m->StatusCode != 0 || m->InputCount == 0 || m->ProbeCount == 0) return;
  ++out.freqSweeps;
  for (const FreqState::SweptPoint& p : f->SweptPoints) {
    ASSERT_TRUE(std::isfinite(p.FreqHz)) << "seed " << seed;
    for (int j = 1; j <= std::min<int>(m->ProbeCount, kFreqOutputs - 1); ++j) {
      ASSERT_FALSE(std::isnan(p.Gain[size_t(j)])) << "seed " << seed << " output " << j << " at "
                                                  << p.FreqHz << " Hz" << Describe(*analysed);
      ASSERT_FALSE(std::isnan(p.Phase[size_t(j)])) << "seed " << seed << " output " << j;
    }
  }

  // The direct path at the swept frequencies, against the coefficients where they passed.
  if (f->CurvesDirect) ++out.directSweeps;
  const int outputs = std::min<int>(m->ProbeCount, kFreqOutputs - 1);
  DirectResponse direct;
  direct.Prepare(*m, f->InputColumn, outputs);
  for (const FreqState::SweptPoint& p : f->SweptPoints) {
    const double w = p.FreqHz * 2 * 3.14159265358979323846 / m->TimeScale;
    std::array<std::complex<double>, kFreqOutputs> t{}, window{};
    direct.Evaluate(w, t);
    Sanalyze(*m, *f, w);
    for (int j = 1; j <= outputs; ++j) window[size_t(j)] = {f->Re[size_t(j)], f->Im[size_t(j)]};
    ++out.directPoints;
    if (f->CurvesDirect) {
      for (int j = 1; j <= outputs; ++j) {
        ASSERT_FALSE(std::isnan(t[size_t(j)].real()) || std::isnan(t[size_t(j)].imag()))
            << "seed " << seed << " output " << j << " at " << p.FreqHz << " Hz";
        ASSERT_EQ(window[size_t(j)], t[size_t(j)]) << "seed " << seed;
      }
      continue;
    }
    const std::string fault = test::CompareWithCoefficients(*m, f->InputColumn, outputs, w, t,
                                                            window, &out.coefficientsOff);
    ASSERT_EQ(fault, "") << "seed " << seed << " at " << p.FreqHz << " Hz" << Describe(*analysed);
  }
}

TEST(RandomSoak, RandomCircuitsEndWithAStatusOrFiniteSweeps) {
  const int count = EnvInt("CIRVO_SOAK_COUNT", 2000);
  const uint32_t first = static_cast<uint32_t>(EnvInt("CIRVO_SOAK_SEED", 1));
  Model start;
  start.ProgramFolder = CIRVO_SOURCE_DIR "/data";
  ApplyStartDefaults(start);
  for (auto& g : start.Generators) g.Setting[0] = "*";
  GenCatalogue cat;
  ASSERT_TRUE(LoadGenCatalogue(start, cat)) << start.GenDataError;

  Outcome out;
  FakeHost host;
  for (int n = 0; n < count; ++n) {
    Soak(first + uint32_t(n), cat, start, host, out);
    if (::testing::Test::HasFatalFailure()) return;
  }
  auto print = [](const char* what, const std::map<int, int>& codes) {
    std::printf("%s:", what);
    for (auto [code, times] : codes) std::printf(" %d x%d", code, times);
    std::printf("\n");
  };
  print("analysis status", out.analysis);
  print("time status (negative: settings refused)", out.time);
  print("frequency status", out.freq);
  std::printf("time passes %d, frequency sweeps %d of %d circuits\n", out.timePasses,
              out.freqSweeps, count);
  std::printf(
      "curves computed directly in %d sweeps; %d points compared with the coefficients, "
      "%d where the coefficients were off\n",
      out.directSweeps, out.directPoints, out.coefficientsOff);
  // The drawings must reach both sweeps often enough to mean something.
  if (count >= 1000) {
    EXPECT_GT(out.timePasses, count / 10);
    EXPECT_GT(out.freqSweeps, count / 20);
    EXPECT_GT(out.directPoints, out.freqSweeps);
  }
}

}  // namespace
}  // namespace cirvo
