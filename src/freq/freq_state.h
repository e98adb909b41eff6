// The state of the frequency window that the coefficient computation, the sweep and the tables
// share: the transfer-function coefficients, the plot scaling, the last evaluated point and the
// few controls those routines touch. FrmFreq derives from it; cirvo-cli uses it bare.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "freq/direct_response.h"
#include "model/model.h"
#include "platform/controls.h"

namespace cirvo {

constexpr int kFreqOutputs = 10;  // outputs 1..9 (the frequency window shows at most six)
static_assert(kFreqOutputs == DirectResponse::kOutputs);

// What the window says when the coefficients failed their check and the curves come from the
// state-space model directly; the coefficient table shows it instead of its numbers.
constexpr const char* kCoefficientsInaccurate =
    "Coefficients inaccurate (time constants range too wide): curves computed directly";

struct FreqState {
  struct LineControl {
    double X = 7350;  // the marker line spans y 4680..4755 at this x
    bool Visible = true;
  };

  // One swept point: the frequency at which it was evaluated and the values per output 1..9
  // (after the reference probe, when one is given).
  struct SweptPoint {
    double FreqHz = 0;
    int X = 0;  // twips across the plot where the point is drawn (Bode plots)
    std::array<double, kFreqOutputs> Gain{};
    std::array<double, kFreqOutputs> Phase{};  // radians
  };

  // --- controls the routines below read or write ---
  std::array<TextBox, 9> Text1{};  // fields; entry i mirrors sweep setting 10 + i
  LineControl Marker;
  Label lblerrm{"xxx", false};
  bool CmdSweepEnabled = true;
  bool CmdSweepFocused = false;

  // --- transfer-function coefficients ---
  int InputColumn = 0;       // ABCD column of the chosen source
  std::string TransferUnit;  // "/V" or "/A"
  std::array<double, kMaxStates + 1> DenCoef{1.0};
  std::array<std::array<double, kFreqOutputs>, kMaxStates + 1> NumCoef{};  // [power][output]
  // True when the coefficients failed their check: every T(jw) is then evaluated from the
  // state-space model (Direct) and Notice holds kCoefficientsInaccurate; "" otherwise.
  bool CurvesDirect = false;
  std::string Notice;
  DirectResponse Direct;

  // --- plot scaling ---
  // A decade label at the right edge moves left to stay whole. The window and cirvo-cli's
  // pictures set it.
  bool FitLabels = false;
  int SweepScale = 1;  // 0 linear, 1 logarithmic
  int YScale = 0;      // 0 dB, 1 lin, 2 polar
  int TopDb = 0;
  double TopLin = 1;
  float FreqFrom = 0;
  float LinXScale = 0;
  double LogXScale = 0;
  float FreqStep = 0;
  float PhaseY0 = 0;
  float GainScale = 0;

  // --- the last evaluated point ---
  std::array<double, kFreqOutputs> Gain{};
  std::array<double, kFreqOutputs> Phase{};
  std::array<double, kFreqOutputs> Re{};  // T(jw) of the last evaluation, every mode
  std::array<double, kFreqOutputs> Im{};
  std::array<float, kFreqOutputs> PrevGainY{};   // polar: x of the previous point
  std::array<float, kFreqOutputs> PrevPhaseY{};  // polar: y of the previous point
  bool HavePrev = false;

  // Every point of the last sweep, for callers that write the curves out.
  std::vector<SweptPoint> SweptPoints;
};

}  // namespace cirvo
