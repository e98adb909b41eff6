#include "freq/frequency_sweep.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "freq/coefficients.h"
#include "model/checked_index.h"
#include "model/notation.h"

namespace cirvo {
namespace {

constexpr uint32_t kLightGrey = 0xC0C0C0;  // palette colour 7
constexpr double kTwoPi = 6.283185308;
// The first nine characters are the prefixes by powers of 1000, with a blank for 1 at position 5.
// A caller with exponent g therefore asks for position g + 5: g = 1 gives "k", g = -1 gives "m".
constexpr const char* kAlphabet = "pnum kMGT0123456789eE+-.";

// Character pos (1-based) of the multiplier alphabet; "" outside it.
std::string AlphabetChar(int pos) {
  if (pos < 1 || pos > 24) return "";
  return std::string(1, kAlphabet[pos - 1]);
}

// Limits the result to plus or minus 1e9 so that the cast to int is always defined. The negated
// test also catches a value that is not a number, which becomes -1e9.
int Nearest(double x) {
  double r = RoundHalfEven(x);
  if (!(r > -1e9 && r < 1e9)) return r > 0 ? 1000000000 : -1000000000;
  return static_cast<int>(r);
}

void PrintAt(Surface& plot, double x, double y, const std::string& text) {
  Moveto(plot, x, y);
  plot.Print(text);
}

std::string Num(double x) {
  return NumberText(x) + " ";
}

// The five circles are 500 twips apart, so the outermost, at radius 2500, stands for TopLin and
// each ring for a fifth of it.
void DrawPolarAxes(FreqState& f, Surface& plot) {
  plot.Line(1000, 2500, 7000, 2500);
  plot.Line(4000, 200, 4000, 4700);
  for (int i = 1; i <= 5; ++i) plot.Circle(4000, 2500, 500.0 * i, kLightGrey);
  f.GainScale = static_cast<float>(2500 / f.TopLin);
  PrintAt(plot, 6000, 3900, f.Text1[5].Text + "x");
  PrintAt(plot, 6530, 2300, "Re");
  plot.Print(Num(f.TopLin / 5));
  plot.Print("/div");
  PrintAt(plot, 4100, 250, "Im");
}

// Nine divisions of it stay within an int while the axes are labelled.
constexpr int64_t kMaxDbPerDiv = 100000000;

// The gain labels count down nine divisions of 300 twips, either in dB from TopDb or in per cent
// of the top line.
void DrawBodeAxes(FreqState& f, Surface& plot, int64_t dbPerDiv, float twipsPerDeg) {
  for (int i = 0; i <= 9; ++i) {
    double label = f.YScale == 1 ? 100 - 10 * i : double(f.TopDb - i * dbPerDiv);
    PrintAt(plot, 225, 100 + 300 * i, Num(label));
  }
  for (int y : {3630, 3930, 4230}) {
    // The label printed for y belongs to the plot height y + 150. With a middle of -90 and 90
    // degrees per division, PhaseY0 is 3780 and twipsPerDeg 3.33, which gives 0, -90 and -180.
    float deg = (f.PhaseY0 - float(y) - 150.0f) / twipsPerDeg;
    PrintAt(plot, 195, y + 50, Num(std::floor(deg)));
  }
  if (f.YScale == 0) {
    PrintAt(plot, 300, 3000, "dB");
    // The sweep multiplies this by the natural logarithm of the gain. One unit of ln is 8.6859 dB
    // and a division is 300 twips, hence 2606. At 6 dB per division a gain of 2 rises 0.693 *
    // 434.3 = 301 twips, about one division.
    f.GainScale = 2606.0f / float(dbPerDiv);
  } else {
    PrintAt(plot, 550, 120, "%= " + f.Text1[5].Text + "x");
    f.GainScale = static_cast<float>(3000 / f.TopLin);
  }
  PrintAt(plot, 225, 4470, "deg");
  for (int y = 500; y <= 4400; y += 300) plot.Line(600, y, 7500, y, kLightGrey);
  plot.Line(600, 200, 7500, 200, kLightGrey);
  plot.Box(150, 80, 7500, 3200);
  plot.Box(150, 3500, 7500, 4700);
}

// The frequency labels under the gain box: a first pass only measures every label, the second
// draws those kept. A decade's label is kept before the 2..9 between decades, and a label that
// would run into one kept already is left out, so the numbers never run together.
class AxisLabels {
 public:
  explicit AxisLabels(Surface& plot) : plot_(plot) {}

  void Label(double left, const std::string& text, bool decade) {
    if (measuring_) {
      // The blanks around a number (NumberText leads with one) are no ink.
      const size_t first = text.find_first_not_of(' ');
      const size_t last = text.find_last_not_of(' ');
      const double inkLeft =
          first == std::string::npos ? left : left + plot_.TextWidth(text.substr(0, first));
      const double inkRight =
          first == std::string::npos ? left : left + plot_.TextWidth(text.substr(0, last + 1));
      labels_.push_back({inkLeft, inkRight, decade, false});
      return;
    }
    if (next_ < labels_.size() && labels_[next_++].Kept) PrintAt(plot_, left, 3270, text);
  }

  // Ends the measuring pass: the decades first, then the rest, each kept when it keeps a
  // blank's width from every label kept before it.
  void Choose() {
    const double gap = plot_.TextWidth(" ");
    for (bool decades : {true, false}) {
      for (Entry& e : labels_) {
        if (e.Decade != decades) continue;
        e.Kept = std::none_of(labels_.begin(), labels_.end(), [&](const Entry& k) {
          return k.Kept && e.Left < k.Right + gap && k.Left < e.Right + gap;
        });
      }
    }
    measuring_ = false;
    next_ = 0;
  }

  bool Measuring() const { return measuring_; }

 private:
  struct Entry {
    double Left, Right;
    bool Decade, Kept;
  };
  Surface& plot_;
  std::vector<Entry> labels_;
  bool measuring_ = true;
  size_t next_ = 0;
};

// Draws the line in two pieces, leaving the strip between the panels free for the frequency labels
// at y 3270.
void GridLine(Surface& plot, int x, uint32_t colour, int gainBottom) {
  plot.Line(x, 215, x, gainBottom, colour);
  plot.Line(x, 3515, x, 4685, colour);
}

// Returns false when the range is too narrow for a logarithmic grid.
bool DrawLogGrid(FreqState& f, Surface& plot, float to, AxisLabels& labels) {
  const bool draw = !labels.Measuring();
  f.LogXScale = 7350 / std::log(double(to) / f.FreqFrom);
  if (f.LogXScale > 12000) return false;
  double firstDecade = std::floor(0.4343 * std::log(double(f.FreqFrom))) + 1;
  double lastDecade = std::floor(0.4343 * std::log(double(to))) + 1;
  // A range that is not a number draws no grid (the frequencies reach about 1e38 at most).
  if (!(firstDecade > -400 && lastDecade < 400)) return true;
  int first = int(firstDecade), last = int(lastDecade);
  for (int d = first; d <= last; ++d) {
    double base = std::pow(10.0, d - 1);
    for (int mult = 2; mult <= 9; ++mult) {
      int x = Nearest(std::log(mult * base / f.FreqFrom) * f.LogXScale + 150);
      if (x > 525 && x < 7470) {
        if (draw) GridLine(plot, x, kLightGrey, 3185);
        if ((mult < 8 && f.LogXScale > 540) || f.LogXScale > 2100)
          labels.Label(x - 120, Num(mult), false);
      }
    }
    int x = Nearest(std::log(std::pow(10.0, d) / f.FreqFrom) * f.LogXScale + 150);
    if (x <= 7500) {
      if (draw) GridLine(plot, x, kUseForeColour, 3230);
      int g = int(std::floor(d / 3.0));
      if (g >= -4) {
        std::string label = NumberText(std::pow(10.0, d - 3 * g)) + AlphabetChar(g + 5) + "Hz";
        // A decade at the right edge keeps its whole label inside the picture.
        double left = x - 225.0;
        if (f.FitLabels) left = std::min(left, plot.ScaleWidth() - plot.TextWidth(label));
        labels.Label(left, label, true);
      }
    }
  }
  return true;
}

void DrawLinearGrid(FreqState& f, Surface& plot, float to, float hzPerLine, AxisLabels& labels) {
  const bool draw = !labels.Measuring();
  int length = std::min(Nearest(double(hzPerLine) * f.LinXScale / 5), 7);
  float stop = to - hzPerLine / 8;
  int guard = 0;
  for (float fr = f.FreqFrom + hzPerLine; fr <= stop && guard < 100; fr += hzPerLine, ++guard) {
    int x = Nearest(double(fr - f.FreqFrom) * f.LinXScale + 150);
    if (draw) GridLine(plot, x, kLightGrey, 3185);
    int g = int(std::floor(std::log(double(fr)) * 0.1447648));
    std::string number = NumberText(double(fr) * std::pow(10.0, -3 * g));
    if (length < 0) length = 0;
    std::string label = number.substr(0, size_t(length)) + AlphabetChar(g + 5);
    if (g + 5 >= 1) labels.Label(x - 30.0 * length, label, false);
  }
}

// The gain box's inside, in twips down the picture.
constexpr double kGainTop = 80, kGainBottom = 3200;

bool InsideGainBox(double y) {
  return y >= kGainTop && y <= kGainBottom;
}

// A piece of a gain curve, cut where it leaves the gain box: a curve below the box would run
// through the frequency labels into the phase box. A piece wholly inside is drawn as it is.
void GainLine(Surface& plot, double x1, double y1, double x2, double y2, uint32_t colour) {
  if (InsideGainBox(y1) && InsideGainBox(y2)) {
    plot.Line(x1, y1, x2, y2, colour);
    return;
  }
  if ((y1 < kGainTop && y2 < kGainTop) || (y1 > kGainBottom && y2 > kGainBottom)) return;
  // The piece crosses the box: keep the part between the two edges it meets.
  const auto at = [&](double y) { return x1 + (x2 - x1) * (y - y1) / (y2 - y1); };
  if (y1 < kGainTop) x1 = at(kGainTop), y1 = kGainTop;
  if (y1 > kGainBottom) x1 = at(kGainBottom), y1 = kGainBottom;
  if (y2 < kGainTop) x2 = at(kGainTop), y2 = kGainTop;
  if (y2 > kGainBottom) x2 = at(kGainBottom), y2 = kGainBottom;
  plot.Line(x1, y1, x2, y2, colour);
}

}  // namespace

// With a window of -270 to 90 degrees, 100 becomes -260. In a window narrower than a turn the
// result can still lie outside: for -20 to 20, a phase of -30 goes up to 330 and back to -30. The
// sweep therefore limits the drawn y afterwards.
float FoldPhase(float phi, float bottom, float top) {
  if (phi < bottom) phi = static_cast<float>(phi + kTwoPi);
  if (phi > top) phi = static_cast<float>(phi - kTwoPi);
  return phi;
}

void Moveto(Surface& plot, double x, double y) {
  plot.CurrentX = static_cast<float>(x);
  plot.CurrentY = static_cast<float>(y);
}

std::string ProbeCurveName(const Model& m, int output) {
  int probe = output >= 0 && output < int(m.OutputProbe.size()) ? m.OutputProbe[output] : 0;
  bool voltage = IsVoltageProbe(m, probe);
  return std::string(voltage ? "V" : "I") + std::to_string(probe);
}

std::string FreqSettingReading(int index, const std::string& text) {
  const auto whole = [](double x, const char* unit) {
    return "Reads as " + NumberText(x).substr(x < 0 ? 0 : 1) + unit;
  };
  switch (index) {
    case 0:
    case 1:
    case 3:
      return "Reads as " + EngineeringText(std::fabs(ParseValue(text)), "Hz");
    case 2:
      return whole(std::clamp(Nearest(LeadingNumber(text)), 100, 1000), " intervals");
    case 5:
      return "Reads as " + EngineeringText(LeadingNumber(text), "");
    case 6: {
      const double db = LeadingNumber(text);
      return whole(db >= 0.5 ? double(Nearest(db)) : 6.0, " dB/div");
    }
    case 7:
      return whole(Nearest(LeadingNumber(text)), " deg in the middle");
    case 8:
      return whole(std::clamp(Nearest(LeadingNumber(text)), 1, 90), " deg/div");
    default:
      return "";
  }
}

void GetLevel(FreqState& f) {
  float a = static_cast<float>(LeadingNumber(f.Text1[5].Text));
  if (f.YScale == 1 || f.YScale == 2) {
    f.TopLin = std::fabs(a);
    // A zero top line is replaced by 1, in the field too, because the scales divide by TopLin and
    // the logarithm below needs a positive value.
    if (f.TopLin == 0) {
      f.TopLin = 1;
      f.Text1[5].Text = "1";
    }
    f.TopDb = Nearest(20 * std::log10(f.TopLin));
  } else {
    f.TopDb = Nearest(a);
    long whole = Nearest(a);
    // Rebuilds the linear value from whole 20 dB steps and the remainder, cut to two digits. For
    // 10 dB, q = 0 and r = 10, so floor(10^1.501) = 31 and TopLin is 3.1. The small excess in c
    // keeps exact powers from being cut to the digit below: 20 dB gives floor(10.02) = 10.
    long q = whole / 20, r = whole % 20;
    double c = f.TopDb >= 1 ? 1.001 : 1.03;
    f.TopLin = std::pow(10.0, double(q - 1)) * std::floor(std::pow(10.0, r / 20.0 + c));
  }
}

void FreqControlsFromSettings(const Model& m, FreqState& f) {
  for (int i = 0; i < 9; ++i) f.Text1[size_t(i)].Text = m.SweepSettings[size_t(10 + i)];
  f.SweepScale = LeadingNumber(m.SweepSettings[19]) != 0 ? 1 : 0;
  const int y = RoundToInt16(LeadingNumber(m.SweepSettings[20]));
  f.YScale = y >= 0 && y <= 2 ? y : 0;
  f.FitLabels = true;
}

SweepFrequencies FrequenciesOfSweep(const Model& m, int sweepScale, int yScale) {
  const auto& s = m.SweepSettings;
  SweepFrequencies v;
  float from = std::fabs(ParseValue(s[10]));
  if (sweepScale != 0 && from == 0) from = 0.01f;
  float to = std::fabs(ParseValue(s[11]));
  if (to <= from) to = 2 * from;
  if (to == 0) to = 1000;
  int steps = Nearest(LeadingNumber(s[12]));
  if (yScale == 2) steps = 600;
  steps = std::clamp(steps, 100, 1000);
  v.From = from;
  v.To = to;
  v.Steps = steps;
  v.Ratio = std::exp(std::log(double(to) / from) / steps);
  v.Step = static_cast<float>((to - from) / (steps + 0.01));
  v.Counter.reserve(size_t(steps) + 2);
  v.Omega.reserve(size_t(steps) + 2);
  // x advances evenly; on a logarithmic axis w advances geometrically.
  double w = from * kTwoPi / m.TimeScale;
  int count = 0;
  for (float fr = from; fr <= to; fr += v.Step) {
    if (sweepScale == 0) w = fr * kTwoPi / m.TimeScale;
    v.Counter.push_back(fr);
    v.Omega.push_back(w);
    ++count;
    if (sweepScale != 0) w *= v.Ratio;
    // A step lost in the counter's precision would never reach the end.
    if (fr + v.Step == fr || count > steps + 1) break;
  }
  return v;
}

double SweepFrequencies::Hz(const Model& m, size_t k) const {
  return Omega[k] * m.TimeScale / kTwoPi;
}

void FrequencySweep(Model& m, FreqState& f, Surface& plot, Host& host) {
  if (!m.NewAnalysis)
    m.NewAnalysis = true;
  else
    plot.Cls();
  const auto& s = m.SweepSettings;

  // Range, grid spacing and scales.
  const SweepFrequencies visited = FrequenciesOfSweep(m, f.SweepScale, f.YScale);
  const float from = visited.From, to = visited.To;
  f.FreqFrom = from;
  f.LinXScale = 7350 / (to - from);
  float hzPerLine = std::fabs(ParseValue(s[13]));
  if ((to - from) < hzPerLine) hzPerLine = (to - from) / 10;
  if (hzPerLine == 0) hzPerLine = to / 10;
  if (f.SweepScale == 0 && (to - from) / hzPerLine > 50) hzPerLine = (to - from) / 50;

  GetLevel(f);
  int64_t dbPerDiv = 6;  // also for a setting below 1 or not a number
  const double dbSetting = LeadingNumber(s[16]);
  if (dbSetting >= 0.5 && !CheckedIndex(m, dbSetting, 1, kMaxDbPerDiv, dbPerDiv, "dB/div")) return;
  const int steps = visited.Steps;

  int middle = Nearest(LeadingNumber(s[17]));
  int degPerDiv = std::clamp(Nearest(LeadingNumber(s[18])), 1, 90);
  float topPhase = float((middle + 2 * degPerDiv) * kTwoPi / 360);
  float bottomPhase = float((middle - 2 * degPerDiv) * kTwoPi / 360);
  float twipsPerDeg = 300.0f / float(degPerDiv);
  f.PhaseY0 = float(middle + 2 * degPerDiv) * twipsPerDeg + 3480;
  float twipsPerRad = float(twipsPerDeg * 360 / kTwoPi);

  // Axes and grid.
  bool checkEmpty = true;
  if (f.YScale == 2) {
    DrawPolarAxes(f, plot);
  } else {
    DrawBodeAxes(f, plot, dbPerDiv, twipsPerDeg);
    AxisLabels labels(plot);
    for (int pass = 0; pass < 2; ++pass) {
      if (f.SweepScale != 0)
        checkEmpty = DrawLogGrid(f, plot, to, labels);
      else
        DrawLinearGrid(f, plot, to, hzPerLine, labels);
      if (pass == 0) labels.Choose();
    }
  }
  if (checkEmpty && (m.InputCount == 0 || m.ProbeCount == 0))
    PrintAt(plot, 3000, 2000, "No probes or no sources");

  // Sweep set-up.
  float y0 = float(f.TopDb) * 300.0f / float(dbPerDiv) + 200;
  f.HavePrev = false;
  f.FreqStep = visited.Step;
  if (m.ProbeCount > 6) m.ProbeCount = 6;  // the window shows at most six probes
  const int outputs = std::clamp<int>(m.ProbeCount, 0, 6);
  for (int j = 1; j <= outputs; ++j) {
    f.PrevGainY[j] = y0;
    f.PrevPhaseY[j] = 3800;
  }
  // "Sweep" is off before the first event service, so a click then cannot start a second sweep
  // inside this one.
  f.CmdSweepEnabled = false;
  host.DoEvents();
  int ref = 0;
  if (s[14].find('/') != std::string::npos) {
    double probe = RoundHalfEven(LeadingNumber(s[14]));  // an index rounds to the nearest
    if (probe >= 0 && probe <= 9) ref = m.ProbeOutput[size_t(probe)];
    if (ref < 0 || ref >= kFreqOutputs) ref = 0;
  }
  f.Marker.Visible = f.Marker.X < 7500 && f.YScale < 2;
  f.SweptPoints.clear();
  f.SweptPoints.reserve(size_t(steps) + 2);

  // On the direct path every point is a solve of its own: they are done ahead, shared by a few
  // threads. Should the model be prepared anew while the sweep serves the window's events, the
  // points from then on are solved one by one again, as they come.
  std::vector<DirectResponse::Values> ahead;
  const unsigned preparation = f.Direct.Preparations();
  if (f.CurvesDirect) f.Direct.EvaluateAll(visited.Omega, ahead);

  // The sweep: x advances evenly; on a logarithmic axis w advances geometrically.
  int prevX = 0;
  int count = 0;
  for (size_t k = 0; k < visited.Counter.size(); ++k) {
    const float fr = visited.Counter[k];
    const double w = visited.Omega[k];
    int x = Nearest(double(fr - f.FreqFrom) * f.LinXScale + 150);
    if (f.Marker.Visible && x > f.Marker.X) {
      for (int j = 1; j <= outputs; ++j) {
        int probe = m.OutputProbe[j];
        std::string label =
            std::string(IsVoltageProbe(m, probe) ? "V" : "I") + NumberText(double(probe));
        // A gain below or above the box has no curve there to name.
        if (InsideGainBox(f.PrevGainY[j])) PrintAt(plot, x - 120, f.PrevGainY[j] - 120, label);
        PrintAt(plot, x - 120, f.PrevPhaseY[j] - 120, label);
      }
      f.Marker.Visible = false;
    }
    if (f.CurvesDirect && k < ahead.size() && f.Direct.Preparations() == preparation)
      SanalyzeDirect(m, f, ahead[k], &plot);
    else
      Sanalyze(m, f, w, &plot);
    ++count;
    if (count % 20 == 0) host.DoEvents();

    FreqState::SweptPoint point;
    point.FreqHz = visited.Hz(m, k);
    point.X = x;
    if (f.YScale < 2) {
      if (ref != 0) {
        double refGain = f.Gain[ref], refPhase = f.Phase[ref];
        for (int j = 1; j <= outputs; ++j) {
          f.Gain[j] /= refGain;
          f.Phase[j] -= refPhase;
        }
      }
      for (int j = 1; j <= outputs; ++j) {
        uint32_t colour = m.TraceColour[j];
        double gainY =
            f.YScale == 1 ? 3200 - f.GainScale * f.Gain[j] : y0 - f.GainScale * std::log(f.Gain[j]);
        float phi = FoldPhase(static_cast<float>(f.Phase[j]), bottomPhase, topPhase);
        double phaseYRaw = f.PhaseY0 - double(twipsPerRad) * phi;
        bool phaseOk = std::isfinite(phaseYRaw);
        float phaseY = phaseOk ? float(std::clamp(Nearest(phaseYRaw), 3500, 4700)) : 0;
        bool gainOk = std::isfinite(gainY) && std::fabs(gainY) < 3.0e38;
        if (prevX > 0) {
          if (gainOk) GainLine(plot, prevX, f.PrevGainY[j], x, gainY, colour);
          if (phaseOk) plot.Line(prevX, f.PrevPhaseY[j], x, phaseY, colour);
        }
        if (gainOk) f.PrevGainY[j] = static_cast<float>(gainY);
        if (phaseOk) f.PrevPhaseY[j] = phaseY;
        point.Gain[j] = f.Gain[j];
        point.Phase[j] = f.Phase[j];
      }
      prevX = x;
    } else {
      for (int j = 1; j <= outputs; ++j) {
        point.Gain[j] = std::sqrt(f.Re[j] * f.Re[j] + f.Im[j] * f.Im[j]) + 1e-32;
        point.Phase[j] = f.Re[j] == 0 ? 0.0 : std::atan(f.Im[j] / f.Re[j]);
        if (f.Re[j] < 0) point.Phase[j] -= 3.141593;
      }
    }
    f.SweptPoints.push_back(point);
  }
  f.CmdSweepEnabled = true;
  f.CmdSweepFocused = true;
}

}  // namespace cirvo
