/*
 * Parses the generator settings of every input into numbers for the sweep. PrepareGenerators takes
 * kind and driver from the input but the texts from the slot that GenOfSource names, then branches
 * on the kind. Simple kinds fill column n of GenPar, so several inputs can use them side by side.
 * Steps, rectifier, delay, AGC and battery have helpers that fill single fields of ScopeEngine,
 * where a later input of the same kind overwrites an earlier one. Settings that act on a driving
 * output are corrected by its scale here, so the sweep can work on scaled outputs.
 */
#include "sources/prepare_generators.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "model/notation.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"

namespace cirvo {
namespace {

constexpr double kTwoPi = 6.283185308;

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// 1-based position of the first occurrence, 0 when absent.
int Position(const std::string& text, const char* part) {
  size_t at = text.find(part);
  return at == std::string::npos ? 0 : int(at) + 1;
}

// Scale of an output; an output number that names no output (a probe-driven kind without its
// probe) counts as scale 1, so the parameters stay finite.
float Scale(const ScopeEngine& s, int output) {
  if (output < 1 || output >= kOutputSlots) return 1;
  return s.Sensitivity[size_t(output)];
}

// Walks a list of lines ended by CR LF, or by a line feed or carriage return alone (a list
// edited on Linux).
class LineReader {
 public:
  // The added carriage return ends a last line that has no line end of its own. It can also
  // produce an extra empty line, so callers skip empty lines.
  explicit LineReader(const std::string& list) : text_(list + "\r") {}
  bool Next(std::string& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) return false;
    line = text_.substr(pos_, end - pos_);
    // CR LF is stepped over as one line end; otherwise each such line would be followed by an
    // empty one.
    pos_ = end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
    return true;
  }

 private:
  std::string text_;
  size_t pos_ = 0;
};

// Builds the step table in two passes: the list is first stored as counts and heights, then the
// counts are turned into rates, the distance the table position moves per calculation step. Entry
// StepCount, one past the last line, closes the cycle with a copy of entry 1.
void PrepareSteps(Model& m, ScopeEngine& s, const std::array<std::string, 5>& set) {
  const float unit = ParseValue(set[3]);
  const bool pointToPoint = Contains(UpperCase(set[2]), "PTP");
  if (pointToPoint) {
    s.SlopeStep = -1;
  } else {
    const float slope = ParseValue(set[2]);
    // The change allowed per calculation step when one height unit takes slope seconds: unit 5
    // over 100 time steps gives 0.05. Slopes of two time steps or less, zero included, become pure
    // jumps and are never divided by.
    s.SlopeStep = slope <= 2 * s.TimeStep ? 0.0f : float(std::fabs(unit) * s.TimeStep / slope);
  }

  LineReader lines(set[4]);
  std::string line;
  s.StepCount = 1;
  double prev = 0, total = 0;
  // Stops after 20 lines, so the closing entry is 21 at most.
  while (s.StepCount <= 20 && lines.Next(line)) {
    if (line.empty()) continue;
    double count = 1;
    std::string height = line;
    size_t comma = line.find(',');
    if (comma != std::string::npos) {
      count = RoundHalfEven(LeadingNumber(line.substr(comma + 1)));
      height = line.substr(0, comma);
    }
    s.StepLevel = float(LeadingNumber(height) * unit);
    s.StepRate[size_t(s.StepCount)] = count;
    // Without point to point prev stays 0 and this is the height itself; with it, the change from
    // the line before.
    s.StepDelta[size_t(s.StepCount)] = s.StepLevel - prev;
    total += count;
    ++s.StepCount;
    if (pointToPoint) prev = s.StepLevel;
  }
  // Heights 1, 3, 2 give the changes 1, 2, -1; taking off the last height makes the first -1, so a
  // cycle adds up to 0.
  if (pointToPoint) s.StepDelta[1] -= s.StepLevel;  // the pattern is cyclic

  // The fraction of a division that one calculation step covers (a little more than exact).
  double rate = 1 / (s.Iterations * 47.9999);
  const std::string width = UpperCase(set[1]);
  if (!width.empty() && width[0] == 'S') {
    const double x = LeadingNumber(width.substr(1));
    // x counts whole patterns in ten divisions: with total 4 and x 2, one count lasts 1.25
    // divisions and the pattern 5.
    rate = rate * (total / 10) * x;
    s.StepFreqText = FormatValue(x / (s.Timebase * 10)) + "Hz";
  } else {
    const float w = ParseValue(set[1]);
    // A narrower width keeps the default rate of about one division per count.
    if (w > 2 * s.TimeStep) rate = s.TimeStep / w;
  }

  const size_t last = size_t(s.StepCount);
  // Has to run before the loop, which replaces the count in entry 1 by its rate. With a width of
  // 100 time steps the rate is 0.01, and a count of 2 halves it to 0.005, or 200 calculation
  // steps.
  if (s.StepRate[1] > 0) s.StepRate[last] = rate / s.StepRate[1];
  s.StepDelta[last] = s.StepRate[last] * s.StepDelta[1];
  // Runs backwards because an instant jump needs the finished rate and change of the entry after
  // it.
  for (size_t i = last - 1; i >= 1; --i) {
    if (s.StepRate[i] == 0) {
      s.StepRate[i] = s.StepRate[i + 1] + 1;  // a zero count is an instant jump
    } else {
      s.StepRate[i] = rate / s.StepRate[i];
    }
    if (pointToPoint) {
      if (s.StepRate[i] >= 1) {
        // The jump also covers the first calculation step of the next entry, so it takes that
        // entry's change along.
        s.StepDelta[i] += s.StepDelta[i + 1];
      } else {
        // Spreads the change over the entry: at rate 0.005, 200 calculation steps add up to the
        // whole of it.
        s.StepDelta[i] *= s.StepRate[i];
      }
    }
  }
  (void)m;
}

// Converts the mains data to radians per calculation step and a peak amplitude. Six pulses give a
// PulseAngle of 60 degrees and a FireWindow of 30 + 90 = 120 degrees.
void PrepareRectifier(ScopeEngine& s, const std::array<std::string, 5>& set) {
  s.PulseCount = RoundToInt16(LeadingNumber(set[1]));
  s.MainsStep = float(LeadingNumber(set[3]) * kTwoPi * s.TimeStep);
  s.PulseAngle = s.PulseCount == 0 ? 6.2831855f : float(kTwoPi / std::abs(s.PulseCount));
  s.RectAmplitude = float(ParseValue(set[2]) * 1.4142);
  s.FireWindow = float(s.PulseAngle / 2 + kTwoPi / 4);
  s.RectMode = 0;
  // The phase restarts only at the left edge, so preparing again in mid-sweep does not make the
  // mains jump.
  if (s.BeamX == 0) s.RectPhase = 0;
  const std::string alpha = UpperCase(set[4]);
  if (Contains(alpha, "VA")) s.RectMode = 1;
  if (Contains(alpha, "FP")) s.RectMode = 2;
  // In modes 1 and 2 Alpha is left alone here, as it does not come from the setting.
  if (s.RectMode == 0) s.Alpha = float(LeadingNumber(alpha) * kTwoPi / 360);
}

// Finds the input to copy by name and turns the delay into calculation steps. The shortened,
// upper-case name is written back into the slot's setting.
void PrepareDelay(Model& m, ScopeEngine& s, int n, GeneratorSlot& slot) {
  std::array<std::string, 5>& set = slot.Setting;
  set[1] = UpperCase(set[1]).substr(0, 2);
  s.DelaySource = 0;
  // The last matching input wins; without a match DelaySource stays 0.
  for (int k = 1; k <= m.InputCount; ++k)
    if (Contains(m.Generators[size_t(k)].SourceName, set[1].c_str())) s.DelaySource = int16_t(k);
  const double steps = std::fabs(ParseValue(set[2]) / s.TimeStep);
  // Capped before the cast, since a larger value would not fit in int32_t.
  s.DelaySteps = steps > 2e9 ? 2000000000 : int32_t(RoundHalfEven(steps));
  if (s.DelaySteps > kDelayLineSize - 1 || s.DelaySource == n) {
    SetStatus(m, kStatusDelayedSource);
    // The ring holds 7201 values; a longer delay would run past it.
    if (s.DelaySteps > kDelayLineSize - 1) s.DelaySteps = kDelayLineSize - 1;
  }
  const int driver = m.Generators[size_t(n)].DriverOutput;
  s.GenPar[3][size_t(n)] = driver >= 1 ? 1 / Scale(s, driver) : 1.0f;
}

// Builds a table of straight lines, gain = Icpt + Slope * X, each running from the previous point
// to its own. Lines "1,10" and "3,20" at scale 1 give the second entry slope 5 and intercept 5.
void PrepareAgc(Model& m, ScopeEngine& s, const std::array<std::string, 5>& set, int driver) {
  s.AgcType = RoundToInt16(ParseValue(set[3]));
  s.AgcCount = 1;
  double gain = 0, prevGain = 0;
  LineReader lines(set[4]);
  std::string line;
  // Takes 19 lines at most, which leaves entry 20 for the closing one.
  while (s.AgcCount < 20 && lines.Next(line)) {
    if (line.empty()) continue;
    const size_t c = size_t(s.AgcCount);
    size_t comma = line.find(',');
    std::string input = line;
    if (comma != std::string::npos) {
      gain = LeadingNumber(line.substr(comma + 1));
      input = line.substr(0, comma + 1);
    } else {
      SetStatus(m, kStatusAgcGain);  // keep the previous gain
    }
    AgcEntry& e = s.AgcTable[c];
    e.X = float(LeadingNumber(input) * Scale(s, driver));
    if (c == 1) {
      e.Slope = 0;
      e.Icpt = float(gain);
    } else if (e.X > s.AgcTable[c - 1].X) {
      e.Slope = float((gain - prevGain) / (double(e.X) - s.AgcTable[c - 1].X));
      e.Icpt = float(prevGain - s.AgcTable[c - 1].X * double(e.Slope));
    } else {
      SetStatus(m, kStatusAgcOrder);
    }
    prevGain = gain;
    s.AgcCount = int16_t(c + 1);
  }
  AgcEntry& sentinel = s.AgcTable[size_t(s.AgcCount)];
  // Holds the last gain for inputs beyond the table.
  sentinel.X = 1E+20f;
  sentinel.Slope = 0;
  sentinel.Icpt = float(gain);
}

void PrepareBattery(ScopeEngine& s, const std::array<std::string, 5>& set) {
  s.BattOn = true;
  s.BattProbe = RoundToInt16(LeadingNumber(set[1]));
  s.BattTarget = ParseValue(set[2]);
  s.BattGain = ParseValue(set[3]);
  s.BattStart = ParseValue(set[4]);
  // Only a restart reloads the start value; otherwise the value reached so far survives a new
  // preparation.
  if (s.Restart) s.BattValue = s.BattStart;
  s.BattLimit = 1000000;
  size_t comma = set[4].find(',');
  if (comma != std::string::npos) s.BattLimit = ParseValue(set[4].substr(comma + 1));
  const std::string target = UpperCase(set[2]);
  // The tests run in order, so a later match overrides an earlier one.
  s.BattMode = 1;
  if (Contains(target, "AV")) s.BattMode = 2;
  if (Contains(target, "MA")) s.BattMode = 3;
  if (Contains(target, "MI")) s.BattMode = 4;
}

}  // namespace

void PrepareGenerators(Model& m, ScopeEngine& s) {
  s.StepFreqText.clear();
  // Cleared first and set again only by a battery input, so it does not outlive a removed battery.
  s.BattOn = false;
  const int sync = m.TimedSwitches;
  // The range test comes first because it guards the index into Generators.
  s.SyncByTrace = sync >= 1 && sync <= m.InputCount &&
                  m.Generators[size_t(sync)].SourceName.find('#') != std::string::npos;
  for (int n = 1; n <= m.InputCount; ++n) {
    GeneratorSlot& source = m.Generators[size_t(n)];
    const int slotNumber = source.GenOfSource;
    if (slotNumber < 1 || slotNumber > 4) continue;  // no slot: nothing to prepare
    GeneratorSlot& slot = m.Generators[size_t(slotNumber)];
    const std::array<std::string, 5>& set = slot.Setting;
    const int driver = source.DriverOutput;
    const float sd = Scale(s, driver);
    auto& par = s.GenPar;
    const size_t j = size_t(n);
    auto pv = [&](int i) { return ParseValue(set[size_t(i)]); };
    // A plain number stays double until the parameter is stored (single) at the end.
    auto val = [&](int i) { return LeadingNumber(set[size_t(i)]); };
    switch (source.SourceGenKind) {
      case kGenSteps:
        PrepareSteps(m, s, set);
        break;
      case kGenVariableDC:
        m.VarSourceStep = pv(2);
        s.SimVector[j] = m.VarSourceValue;
        break;
      case kGenRectifier:
        PrepareRectifier(s, set);
        break;
      case kGenDelayedCopy:
        PrepareDelay(m, s, n, slot);
        break;
      case kGenWaveFile:
      case kGenPwmFile: {
        const size_t t = source.SourceGenKind == kGenWaveFile ? 1 : 2;
        s.WaveScale[t] = pv(1) / 40;
        s.WavePeriod[t] = double(pv(2)) * 10;  // ten divisions of the drawn wave
        break;
      }
      case kGenSine:
        par[1][j] = float(pv(1) * kTwoPi);
        par[2][j] = float(val(2) * kTwoPi / 360);
        par[3][j] = pv(3);
        par[4][j] = pv(4);
        break;
      case kGenClip:
        par[1][j] = float(val(1));
        par[2][j] = float(val(2));
        par[3][j] = pv(3) / sd;
        par[4][j] = float(Position(set[4], "D"));
        break;
      case kGenNoise:
        par[1][j] = float(val(1));
        par[2][j] = float(val(2));
        par[3][j] = float(val(3));
        break;
      case kGenComparator:
        par[1][j] = pv(1);
        par[2][j] = pv(2);
        break;
      case kGenQuantiser:
        par[1][j] = float(val(1));
        // Replaced before the next line divides by it.
        if (par[1][j] == 0) par[1][j] = 0.0001f;
        par[2][j] = float(val(2) / (std::fabs(sd) * par[1][j]));
        par[3][j] = float(val(3) + par[1][j] / 2);
        break;
      case kGenConstant:
        par[1][j] = pv(1);
        break;
      case kGenMultiplier:
        // "3S" puts the S at position 2 and counts; a leading S is at 1 and does not.
        s.MulSelf = Position(set[1], "S") >= 2;  // a capital S after the probe number
        // A product of two outputs carries both scales, but a bare sign carries none, so only the
        // scale of probe 1 is taken out.
        par[2][j] = s.MulSelf ? pv(2) / Scale(s, 1) : pv(2) / (sd * Scale(s, 1));
        par[3][j] = pv(3);
        break;
      case kGenPolynomial:
        par[2][j] = pv(2) / (sd * sd);
        par[3][j] = pv(3) / sd;
        par[4][j] = pv(4);
        break;
      case kGenDivider: {
        par[2][j] = pv(2) * sd;
        par[3][j] = pv(3);
        par[4][j] = pv(4);
        s.SimVector[j] = 0;
        std::string limit = UpperCase(set[4]);
        while (!limit.empty() && limit.back() == ' ') limit.pop_back();
        size_t first = limit.find_first_not_of(' ');
        limit = first == std::string::npos ? std::string() : limit.substr(first);
        // The mode is the last non-blank character: P, N, A, B give 1 to 4, anything else 0. "10 n
        // " is trimmed to "10 N" and gives 2.
        s.DivMode = 0;
        if (!limit.empty()) {
          size_t at = std::string("PNAB").find(limit.back());
          if (at != std::string::npos) s.DivMode = int16_t(at + 1);
        }
        break;
      }
      case kGenSlidingMode:
        par[1][j] = float(val(1));
        s.SlideHyst = pv(3) * sd;
        break;
      case kGenAgc:
        PrepareAgc(m, s, set, driver);
        break;
      case kGenBattery:
        PrepareBattery(s, set);
        break;
      default:
        break;  // 0 and 19: nothing to prepare
    }
  }
}

}  // namespace cirvo
