// Transfer functions of every probe from one chosen source, as polynomials in the normalised
// frequency p = s / TimeScale, computed once per sweep from the ABCD matrices.
#pragma once

#include <string>
#include <vector>

#include "freq/freq_state.h"
#include "model/model.h"
#include "platform/host.h"
#include "platform/surface.h"

namespace cirvo {

// Chooses the source from sweep setting 14 and computes DenCoef, NumCoef, InputColumn and
// TransferUnit. Beeps and changes nothing when there are no probes or no sources. A circuit
// without states gets its source chosen and no polynomials, so that it shows its direct gain.
// Sets StatusCode 11 (singular A). When the recursion disagrees with the elimination (time
// constants too far apart for the polynomials), the curves are evaluated from the state-space
// model instead: CurvesDirect is set and Notice says so.
void FindCoefficients(Model& m, FreqState& f, Host& host);

// Evaluates every output's T(jw), w = 2 pi f / TimeScale. In the dB and lin modes it leaves
// Gain and Phase; in polar mode it draws the curve segment on plot (when given) instead.
// Re and Im are left in every mode.
void Sanalyze(const Model& m, FreqState& f, double w, Surface* plot = nullptr);
// Sanalyze on the direct path with T(jw) already evaluated (DirectResponse::EvaluateAll).
void SanalyzeDirect(const Model& m, FreqState& f, const DirectResponse::Values& t,
                    Surface* plot = nullptr);

// The "Coefficients of Transfer Function T(s)" table: the lines printed into TsData; only the
// notice when the coefficients failed their check.
std::vector<std::string> CoefficientTableLines(const Model& m, FreqState& f);

// Fills the coefficient table: rangeCaption receives the time scale (the frame reads
// "T(s) as function of s times" followed by it) and tsData the table lines.
void ShowCoefficients(const Model& m, FreqState& f, Surface& tsData, std::string& rangeCaption);

// Appends text to the last of lines at the 1-based print column col, as a print with a tab
// stop does: when the line is already past col, a new line is started.
void AppendAtColumn(std::vector<std::string>& lines, int col, const std::string& text);

}  // namespace cirvo
