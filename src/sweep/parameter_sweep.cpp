/*
 * Runs a circuit analysis for each combination of varied values and gathers the readings in a
 * table. RunParameterSweep first has SweepGrid expand the request into one row of value texts per
 * run, and MakePlan analyse the unchanged circuit to fix the reading columns. Threads then draw
 * run numbers from a shared counter, and RunOne edits its own copy of the model and reads it
 * through RunTime or RunFreq. Results land in a slot per run, so the order of rows does not depend
 * on the threads.
 */
#include "sweep/parameter_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "analysis/analysis_chain.h"
#include "analysis/element_refs.h"
#include "freq/coefficients.h"
#include "freq/frequency_sweep.h"
#include "model/csv_number.h"
#include "model/notation.h"
#include "model/status.h"
#include "platform/null_surface.h"
#include "scope/measurements.h"
#include "scope/pass_runner.h"
#include "scope/spectrum.h"
#include "scope/steady_state_run.h"
#include "sweep/sweep_host.h"

namespace cirvo {
namespace {

constexpr double kTwoPi = 6.283185308;  // as the frequency sweep turns hertz into w
constexpr size_t kMostRuns = 1000000;
constexpr long kMostValues = 100000;
const double kNoNumber = std::numeric_limits<double>::quiet_NaN();

std::string Trim(const std::string& text) {
  size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

std::string NumberCsvText(double x) {
  char buf[kCsvNumberMax];
  return std::string(buf, WriteCsvNumber(buf, x));
}

// A plain number or one with a multiplier letter ("4.7k", "100u"); false when there is none.
bool ValueOf(const std::string& text, double& value) {
  const std::string t = Trim(text);
  if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' || t[0] == '+' ||
                     t[0] == '.'))
    return false;
  value = EngineeringValue(t);
  return std::isfinite(value);
}

bool CountOf(const std::string& text, long& n) {
  const std::string t = Trim(text);
  char* end = nullptr;
  n = std::strtol(t.c_str(), &end, 10);
  // strtol must consume the whole text, so "12a" and "1e3" fail; a number too large for long comes
  // back as the type's limit and fails the range.
  return !t.empty() && *end == '\0' && n >= 1 && n <= kMostValues;
}

// Empty parts are kept: "a,,b" gives three and an empty text gives one, so part 0 exists and
// callers can refuse gaps.
std::vector<std::string> SplitOn(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool IsTolerance(const std::string& values) {
  return values.rfind("tol:", 0) == 0;
}

// "tol:P%:N" -> P (percent) and N.
bool ParseTolerance(const std::string& values, double& percent, long& n, std::string& error) {
  std::vector<std::string> parts = SplitOn(values, ':');
  std::string p = parts.size() == 3 ? Trim(parts[1]) : std::string();
  if (!p.empty() && p.back() == '%') p.pop_back();
  // The count of parts is tested first, which keeps parts[2] in range. P below 100 keeps the drawn
  // factor above 0, so a value never changes sign.
  if (parts.size() != 3 || !ValueOf(p, percent) || percent < 0 || percent >= 100 ||
      !CountOf(parts[2], n)) {
    error = "\"" + values + "\": tol wants P%:N (P from 0 to below 100, N from 1 to 100000)";
    return false;
  }
  return true;
}

double Uniform(std::mt19937_64& g) {
  // The top 53 bits times 2^-53 give a number from 0 to below 1. The result depends on the
  // generator alone, whereas std::uniform_real_distribution may differ between standard libraries
  // for the same seed.
  return static_cast<double>(g() >> 11) * (1.0 / 9007199254740992.0);
}

struct RunResult {
  std::vector<double> Numbers;
  std::string Message;
  TracePass Trace;
  std::vector<FreqState::SweptPoint> Curve;
};

// What one run reads, worked out once from the circuit as it stands.
struct Plan {
  std::vector<ElementRef> Refs;
  // One name per number of a run, in the order RunTime or RunFreq pushes them; a column moved here
  // alone would carry another's readings.
  std::vector<std::string> ReadingNames;
  std::vector<std::pair<std::string, std::string>> Power;  // channel names P, Q
  std::string ThdName;
  int ThdProbe = 0;
  double AtHz = 0;
};

std::string AnalysisMessage(const Model& m) {
  std::string line = StatusLine(m);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Averages the product sample by sample, which is the mean power for a voltage and a current: {1,
// 2} and {3, 4} give (3 + 8) / 2 = 5.5. Channels that are missing, empty or of unequal length give
// no number.
double ChannelMean(const TracePass& pass, const std::string& p, const std::string& q) {
  const TraceChannel* a = nullptr;
  const TraceChannel* b = nullptr;
  for (const TraceChannel& ch : pass.Channels) {
    if (ch.Name == p) a = &ch;
    if (ch.Name == q) b = &ch;
  }
  if (!a || !b || a->Value.empty() || a->Value.size() != b->Value.size()) return kNoNumber;
  double sum = 0;
  for (size_t i = 0; i < a->Value.size(); ++i) sum += a->Value[i] * b->Value[i];
  return sum / double(a->Value.size());
}

// The distortion the spectrum table gives: the harmonics of the largest peak (of the first 20)
// up to the 33rd, in % of that peak; none when the peak is too low to be shown.
double SpectrumThd(const SpectrumState& s) {
  if (s.FftOutput == 0) return kNoNumber;
  float peak = 0;
  int h = 1;
  for (int k = 1; k <= 20; ++k) {
    if (s.SpecAmp[size_t(k)] > peak) {
      peak = s.SpecAmp[size_t(k)];
      h = k;
    }
  }
  if (peak < 250) return kNoNumber;
  double sumSq = 0;
  // Steps by h: a peak at 3 adds 6, 9 and so on to 33. With a peak of 1000 at 1, then 30 at 2, 40
  // at 3 and zeros after, the root is 50 and the result 5 %.
  for (int k = 2 * h; k <= 33; k += h) sumSq += double(s.SpecAmp[size_t(k)]) * s.SpecAmp[size_t(k)];
  return std::sqrt(sumSq) * (100 / double(peak));
}

void RunTime(Model& m, const SweepRequest& request, const Plan& plan, bool keep, RunResult& out) {
  SweepHost host(m.ProgramFolder);
  auto runner = std::make_unique<PassRunner>(m, host);
  const bool prepared = runner->Prepare();
  runner->SetExactSwitching(request.ExactSwitching);
  if (prepared && request.SteadyState) {
    // As cirvo-cli time --steady-state: the step expected to land runs in this runner, and
    // the readings are those of the periodic pass.
    const ShownPass intoRunner = PassOfRunner(*runner);
    const SteadyStateRun periodic =
        FindSteadyState(m, host, request.ExactSwitching, {}, {}, intoRunner);
    if (!periodic.Found) {
      out.Message = m.StatusCode != 0 ? runner->Failure() : periodic.Message;
      return;
    }
    // The search may not have shown its periodic pass in this runner; then one pass from the found
    // states puts it there for the readings below.
    if (!periodic.Outcome.Shown) runner->RunFrom(periodic.States, 1);
  } else if (prepared) {
    runner->Run(request.Passes);
  }
  const ScopeEngine& engine = runner->Engine();
  if (m.StatusCode != 0 || engine.SettingsError != SettingsRefusal::None) {
    out.Message = runner->Failure();
    return;
  }
  for (const ProbeReading& r : ProbeReadings(m, engine)) {
    out.Numbers.insert(out.Numbers.end(), {r.Rms, r.Av, r.Max, r.Min, r.PkPk});
  }
  const TracePass& pass = runner->Record().Finished();
  for (const auto& [p, q] : plan.Power) out.Numbers.push_back(ChannelMean(pass, p, q));
  if (plan.ThdProbe != 0) out.Numbers.push_back(SpectrumThd(runner->Spectrum()));
  if (keep) out.Trace = pass;
}

void RunFreq(Model& m, const Plan& plan, bool keep, RunResult& out) {
  SweepHost host(m.ProgramFolder);
  auto f = std::make_unique<FreqState>();
  for (int i = 0; i < 9; ++i) f->Text1[size_t(i)].Text = m.SweepSettings[size_t(10 + i)];
  f->SweepScale = LeadingNumber(m.SweepSettings[19]) != 0 ? 1 : 0;
  const int y = RoundToInt16(LeadingNumber(m.SweepSettings[20]));
  f->YScale = y >= 0 && y <= 2 ? y : 0;
  m.NewAnalysis = true;
  FindCoefficients(m, *f, host);
  if (m.StatusCode != 0) {
    out.Message = AnalysisMessage(m);
    return;
  }
  if (m.ProbeCount == 0 || m.InputCount == 0) {
    out.Message = "No probes or no sources";
    return;
  }
  const int outputs = std::min<int>(m.ProbeCount, 6);  // the window shows at most six
  // Hertz to the circuit's scaled angular frequency: 1000 Hz with a TimeScale of 1 gives
  // 6283.185308, with 1000 about 6.28.
  const double w = plan.AtHz * kTwoPi / m.TimeScale;
  Sanalyze(m, *f, w, nullptr);
  int ref = 0;
  const auto& s = m.SweepSettings;
  // A slash in setting 14 asks for readings relative to the probe whose number leads the text. ref
  // stays 0, which means absolute readings, when the number or its output is out of range.
  if (s[14].find('/') != std::string::npos) {
    const double probe = RoundHalfEven(LeadingNumber(s[14]));
    if (probe >= 0 && probe <= 9) ref = m.ProbeOutput[size_t(probe)];
    if (ref < 0 || ref >= kFreqOutputs) ref = 0;
  }
  for (int j = 1; j <= outputs; ++j) {
    double gain, phase;
    if (f->YScale < 2) {
      gain = f->Gain[size_t(j)];
      phase = f->Phase[size_t(j)];
      if (ref != 0) {
        gain /= f->Gain[size_t(ref)];
        phase -= f->Phase[size_t(ref)];
      }
    } else {  // the polar plot's reading of the same point
      const double re = f->Re[size_t(j)], im = f->Im[size_t(j)];
      gain = std::sqrt(re * re + im * im) + 1e-32;
      // atan covers the right half plane; taking off pi for a negative re places the left half
      // between -270 and -90 degrees. For re -1 and im 1 that is -45 - 180 = -225.
      phase = re == 0 ? 0.0 : std::atan(im / re);
      if (re < 0) phase -= 3.141593;
    }
    out.Numbers.push_back(20 * std::log10(gain));
    out.Numbers.push_back(phase * 180 / 3.14159265358979323846);
  }
  if (keep) {
    NullSurface nowhere(7695, 4830);
    FrequencySweep(m, *f, nowhere, host);
    out.Curve = f->SweptPoints;
  }
}

// Carries out one run from edit to readings. base is shared by the threads and must stay
// unchanged, so the values go into a private copy; values holds one text per reference of the
// plan.
void RunOne(const Model& base, const SweepRequest& request, const Plan& plan,
            const std::vector<std::string>& values, bool keep, RunResult& out) {
  auto m = std::make_unique<Model>(base);
  for (size_t i = 0; i < plan.Refs.size(); ++i) SetRefValue(*m, plan.Refs[i], values[i]);
  if (plan.ThdProbe != 0) m->SweepSettings[0] = std::to_string(plan.ThdProbe);
  RunAnalysisChain(*m);
  if (m->StatusCode != 0) {
    out.Message = AnalysisMessage(*m);
  } else if (request.Analysis == SweepAnalysis::Time) {
    RunTime(*m, request, plan, keep, out);
  } else {
    RunFreq(*m, plan, keep, out);
  }
  // Leaves the row at full width in either case: a refused run loses any partial readings and is
  // filled with NaN. The table is built by indexing Numbers without a check.
  if (!out.Message.empty()) out.Numbers.clear();
  out.Numbers.resize(plan.ReadingNames.size(), kNoNumber);
}

// The reading columns of the circuit as it stands (analysed copy of base).
bool MakePlan(const Model& base, const SweepRequest& request, Plan& plan, std::string& error) {
  for (const SweepVary& v : request.Vary) {
    std::optional<ElementRef> ref = FindRef(base, Trim(v.Ref));
    if (!ref) {
      error = "\"" + v.Ref + "\" names no element or generator setting (see list FILE refs)";
      return false;
    }
    plan.Refs.push_back(*ref);
  }
  // The circuit must analyse as it stands, since the column names come from it. A failure here
  // refuses the whole sweep, while a failure in RunOne costs a single row.
  auto m = std::make_unique<Model>(base);
  RunAnalysisChain(*m);
  if (m->StatusCode != 0) {
    error = AnalysisMessage(*m);
    return false;
  }
  if (request.Analysis == SweepAnalysis::Freq) {
    if (!ValueOf(request.AtFrequency, plan.AtHz) || !(plan.AtHz > 0)) {
      error = "the frequency \"" + request.AtFrequency + "\" is not a number above 0";
      return false;
    }
    if (!request.Power.empty() || !request.Thd.empty() || request.SteadyState) {
      error = "the steady state, power and distortion are readings of the time sweep";
      return false;
    }
    const int outputs = std::min<int>(m->ProbeCount, 6);
    for (int j = 1; j <= outputs; ++j) {
      const std::string name = ProbeCurveName(*m, j);
      plan.ReadingNames.push_back(name + "_dB");
      plan.ReadingNames.push_back(name + "_deg");
    }
    return true;
  }
  if (request.SteadyState && request.Passes != 1) {
    error = "the steady state is one periodic pass: no number of passes";
    return false;
  }
  if (request.Passes < 1 || request.Passes > 100000) {
    error = "the number of passes is not from 1 to 100000";
    return false;
  }
  SweepHost host(m->ProgramFolder);
  auto runner = std::make_unique<PassRunner>(*m, host);
  runner->Prepare();
  const std::vector<TraceChannel> channels = TraceChannelsOf(*m, runner->Engine(), nullptr);
  // Upper-cases the request, so "v2" finds V2. The pointer leads into channels, which outlives its
  // uses below.
  auto channel = [&](const std::string& name) -> const TraceChannel* {
    for (const TraceChannel& ch : channels)
      if (ch.Name == UpperCase(name)) return &ch;
    return nullptr;
  };
  for (const ProbeReading& r : ProbeReadings(*m, runner->Engine()))
    for (const char* what : {"_rms", "_av", "_max", "_min", "_pkpk"})
      plan.ReadingNames.push_back(r.Name + what);
  for (const std::string& pq : request.Power) {
    const size_t star = pq.find('*');
    const TraceChannel* p = star == std::string::npos ? nullptr : channel(Trim(pq.substr(0, star)));
    const TraceChannel* q =
        star == std::string::npos ? nullptr : channel(Trim(pq.substr(star + 1)));
    // Volts first, amperes second: "I3*V2" is refused, and so is a text without a star, which left
    // both pointers null.
    if (!p || !q || p->Unit != "V" || q->Unit != "A") {
      error = "\"" + pq + "\": power wants a voltage probe times a current probe (V1*I2)";
      return false;
    }
    plan.Power.emplace_back(p->Name, q->Name);
    plan.ReadingNames.push_back(p->Name + "*" + q->Name + "_av");
  }
  if (request.Thd.size() > 1) {
    error = "one distortion column: the spectrum is of one channel";
    return false;
  }
  if (!request.Thd.empty()) {
    const TraceChannel* p = channel(Trim(request.Thd[0]));
    if (!p || !p->Drawn) {
      error = "\"" + request.Thd[0] + "\": distortion wants a probe of channel 1 to 6 (V1, I2)";
      return false;
    }
    plan.ThdProbe = p->Probe;
    plan.ReadingNames.push_back(p->Name + "_thd");
  }
  return true;
}

}  // namespace

// Turns one value specification into texts. nominal and draw are used by the tol form alone, so
// for the other forms draw may be empty. On false, error holds the reason.
bool ExpandSweepValues(const std::string& values, double nominal,
                       const std::function<double()>& draw, std::vector<std::string>& texts,
                       std::string& error) {
  texts.clear();
  const bool lin = values.rfind("lin:", 0) == 0, log = values.rfind("log:", 0) == 0;
  if (lin || log) {
    std::vector<std::string> parts = SplitOn(values, ':');
    double a = 0, b = 0;
    long n = 0;
    // The size test comes first and guards the indexes. For log the signs must agree because pow
    // needs a positive ratio b / a.
    if (parts.size() != 4 || !ValueOf(parts[1], a) || !ValueOf(parts[2], b) ||
        !CountOf(parts[3], n) || (log && !((a > 0 && b > 0) || (a < 0 && b < 0)))) {
      error = "\"" + values + "\": " + parts[0] + " wants A:B:N (N from 1 to 100000" +
              (log ? ", A and B of one sign, not 0)" : ")");
      return false;
    }
    for (long i = 0; i < n; ++i) {
      // lin:0:10:5 gives 0, 2.5, 5, 7.5, 10, and log:1:100:3 gives 1, 10, 100. A count of 1 is
      // taken apart to avoid dividing by 0.
      const double t = n == 1 ? 0.0 : double(i) / double(n - 1);
      double x = lin ? a + (b - a) * t : a * std::pow(b / a, t);
      if (i == n - 1) x = b;
      texts.push_back(NumberCsvText(x));
    }
    return true;
  }
  if (IsTolerance(values)) {
    double percent = 0;
    long n = 0;
    if (!ParseTolerance(values, percent, n, error)) return false;
    // The draw from 0 to 1 is stretched to -1 to 1: nominal 100, 5 % and a draw of 0.75 give 100 *
    // (1 + 0.05 * 0.5) = 102.5.
    for (long i = 0; i < n; ++i)
      texts.push_back(NumberCsvText(nominal * (1 + percent / 100 * (2 * draw() - 1))));
    return true;
  }
  for (const std::string& item : SplitOn(values, ',')) {
    const std::string t = Trim(item);
    if (t.empty() || t.find_first_of("'\"") != std::string::npos) {
      error = "\"" + values + "\": a list wants values between its commas";
      return false;
    }
    texts.push_back(t);
  }
  if (texts.size() > size_t(kMostValues)) {
    error = "\"" + values + "\": more than 100000 values";
    return false;
  }
  return true;
}

// Builds the runs as the product of the axes, each run with one text per entry of request.Vary.
// Lists and ranges multiply; the tol references vary together along one axis. Two lists of 3
// values and two tols of 50 runs make 3 * 3 * 50 = 450 runs.
bool SweepGrid(const Model& base, const SweepRequest& request,
               std::vector<std::vector<std::string>>& runs, std::string& error) {
  runs.clear();
  if (request.Vary.empty()) {
    error = "nothing to vary";
    return false;
  }
  // Axes: each list or range its own; all "tol:" references one, where the first stands.
  struct Axis {
    std::vector<size_t> Vary;                      // the references it sets
    std::vector<std::vector<std::string>> Values;  // [value][reference of Vary]
  };
  std::vector<Axis> axes;
  int tolAxis = -1;
  std::mt19937_64 draws(request.Seed);
  std::vector<size_t> tolVary;
  for (size_t i = 0; i < request.Vary.size(); ++i) {
    const SweepVary& v = request.Vary[i];
    std::optional<ElementRef> ref = FindRef(base, Trim(v.Ref));
    if (!ref) {
      error = "\"" + v.Ref + "\" names no element or generator setting (see list FILE refs)";
      return false;
    }
    if (IsTolerance(v.Values)) {
      // The first tol reference reserves the axis's place in the order; the values are filled in
      // after the loop, once all tol references are known.
      if (tolAxis < 0) {
        tolAxis = int(axes.size());
        axes.emplace_back();
      }
      axes[size_t(tolAxis)].Vary.push_back(i);
      tolVary.push_back(i);
      continue;
    }
    Axis axis;
    axis.Vary.push_back(i);
    std::vector<std::string> texts;
    if (!ExpandSweepValues(v.Values, 0, nullptr, texts, error)) return false;
    for (std::string& t : texts) axis.Values.push_back({std::move(t)});
    axes.push_back(std::move(axis));
  }
  if (tolAxis >= 0) {
    // Drawn together: draw d gives every "tol:" reference its value, in the order given.
    long count = -1;
    std::vector<double> nominal;
    for (size_t i : tolVary) {
      double percent = 0;
      long n = 0;
      if (!ParseTolerance(request.Vary[i].Values, percent, n, error)) return false;
      if (count >= 0 && n != count) {
        error = "every tol needs the same number of runs";
        return false;
      }
      count = n;
      std::optional<ElementRef> ref = FindRef(base, Trim(request.Vary[i].Ref));
      const std::string own = RefValue(base, *ref);
      double x = 0;
      // A percentage of 0 would leave the value at 0 in every run, so 0 is refused like a text
      // that is no number.
      if (!ValueOf(own, x) || x == 0) {
        std::string shown;  // a setting of several lines, on one
        for (char c : own) {
          if (c == '\r') continue;
          shown += c == '\n' ? std::string("\\n") : std::string(1, c);
        }
        error = ref->Name + ": its value \"" + shown + "\" is no number to vary by a tolerance";
        return false;
      }
      nominal.push_back(x);
    }
    Axis& axis = axes[size_t(tolAxis)];
    auto draw = [&draws] { return Uniform(draws); };
    // One value per reference inside each draw. Swapping the loops would hand the generator's
    // numbers to other references and change the results for a given seed.
    for (long d = 0; d < count; ++d) {
      std::vector<std::string> row;
      for (size_t k = 0; k < tolVary.size(); ++k) {
        std::vector<std::string> one;
        // Asks for one value at a time with a count of 1. The text has passed ParseTolerance
        // above, so the call succeeds and one[0] exists.
        ExpandSweepValues("tol:" + SplitOn(request.Vary[tolVary[k]].Values, ':')[1] + ":1",
                          nominal[k], draw, one, error);
        row.push_back(one[0]);
      }
      axis.Values.push_back(std::move(row));
    }
  }
  size_t total = 1;
  for (const Axis& a : axes) {
    // Dividing avoids overflow in the product: with 1000 runs so far and 1001 values, 1000000 /
    // 1001 is 999, and 1000 is above it.
    if (a.Values.empty() || total > kMostRuns / a.Values.size()) {
      error = "more than 1000000 runs";
      return false;
    }
    total *= a.Values.size();
  }
  runs.assign(total, std::vector<std::string>(request.Vary.size()));
  for (size_t r = 0; r < total; ++r) {
    // The run number is read as digits whose bases are the axis sizes. With axes of 2 and 3
    // values, run 4 takes value 4 % 3 = 1 of the last axis, then 4 / 3 = 1 of the first.
    size_t rest = r;
    for (size_t k = axes.size(); k-- > 0;) {  // the last axis changes fastest
      const Axis& a = axes[k];
      const auto& values = a.Values[rest % a.Values.size()];
      rest /= a.Values.size();
      for (size_t j = 0; j < a.Vary.size(); ++j) runs[r][a.Vary[j]] = values[j];
    }
  }
  return true;
}

bool RunParameterSweep(const Model& base, const SweepRequest& request, SweepTable& table,
                       std::string& error) {
  table = SweepTable{};
  std::vector<std::vector<std::string>> runs;
  Plan plan;
  if (!SweepGrid(base, request, runs, error) || !MakePlan(base, request, plan, error)) return false;

  const size_t total = runs.size();
  std::vector<RunResult> results(total);
  // char, not bool: vector<bool> packs neighbours into shared words, and threads setting different
  // runs would race.
  std::vector<char> finished(total, 0);
  std::atomic<size_t> next{0}, done{0};
  auto work = [&] {
    for (;;) {
      if (request.Cancel && request.Cancel->load()) return;
      const size_t i = next.fetch_add(1);
      if (i >= total) return;
      // Writes to slot i alone, which no other thread holds, so results needs no lock.
      RunOne(base, request, plan, runs[i], request.KeepTraces && i < kMostKeptTraces, results[i]);
      finished[i] = 1;
      const size_t n = done.fetch_add(1) + 1;
      // Called on the thread that did the run, possibly by several at once; the callback has to
      // allow for that.
      if (request.Progress) request.Progress(n, total);
    }
  };
  // hardware_concurrency may return 0; the clamp turns that into 1 and also starts no more threads
  // than there are runs.
  size_t jobs = request.Jobs > 0 ? size_t(request.Jobs) : std::thread::hardware_concurrency();
  jobs = std::clamp<size_t>(jobs, 1, total);
  if (jobs == 1) {
    work();
  } else {
    std::vector<std::thread> threads;
    threads.reserve(jobs);
    for (size_t t = 0; t < jobs; ++t) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
  }

  // Run numbers are handed out in order and a run once taken is finished, so after a cancel the
  // finished ones stand at the front without gaps: 7 taken of 20 give 7 rows.
  size_t rows = 0;
  while (rows < total && finished[rows]) ++rows;
  table.Cancelled = rows < total;
  table.Rows = rows;
  // The columns are the varied texts, the readings, then the message. FrmSweepValues relies on
  // this, taking column 0 as the reference and the last as the message.
  for (size_t i = 0; i < plan.Refs.size(); ++i) {
    SweepColumn c{plan.Refs[i].Name, true, {}, {}};
    for (size_t r = 0; r < rows; ++r) c.Texts.push_back(runs[r][i]);
    table.Columns.push_back(std::move(c));
  }
  for (size_t k = 0; k < plan.ReadingNames.size(); ++k) {
    SweepColumn c{plan.ReadingNames[k], false, {}, {}};
    for (size_t r = 0; r < rows; ++r) c.Numbers.push_back(results[r].Numbers[k]);
    table.Columns.push_back(std::move(c));
  }
  SweepColumn message{"message", true, {}, {}};
  for (size_t r = 0; r < rows; ++r) message.Texts.push_back(results[r].Message);
  table.Columns.push_back(std::move(message));
  // One entry per row, empty for a refused run or one past kMostKeptTraces, so the index stays the
  // row number.
  if (request.KeepTraces) {
    for (size_t r = 0; r < rows; ++r) {
      table.Traces.push_back(std::move(results[r].Trace));
      table.Curves.push_back(std::move(results[r].Curve));
    }
  }
  return true;
}

namespace {

void AppendCsvText(std::string& out, const std::string& text) {
  // Quotes just the fields that need it and doubles inner quotes: a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string SweepTable::Csv() const {
  std::string out;
  for (size_t k = 0; k < Columns.size(); ++k) {
    if (k) out += ',';
    AppendCsvText(out, Columns[k].Name);
  }
  out += '\n';
  char buf[kCsvNumberMax];
  for (size_t r = 0; r < Rows; ++r) {
    for (size_t k = 0; k < Columns.size(); ++k) {
      if (k) out += ',';
      const SweepColumn& c = Columns[k];
      if (c.IsText) {
        AppendCsvText(out, c.Texts[r]);
      } else if (!std::isnan(c.Numbers[r])) {
        // A NaN leaves nothing between its commas, so the row keeps its number of fields.
        out.append(buf, WriteCsvNumber(buf, c.Numbers[r]));
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace cirvo
