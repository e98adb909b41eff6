/*
 * Places the scope's cursors on recorded samples and writes their readout. SnapCursorX moves a
 * position to a sample, ReadCursor finds the pass, sample and time at a position, and
 * CursorReadout combines up to two such readings into text. Cursors are numbered 1 and 2, so slot
 * 0 of the arrays stays unused.
 */
#include "scope/scope_cursors.h"

#include <algorithm>
#include <cmath>

#include "model/notation.h"
#include "platform/scope_geometry.h"

namespace cirvo {
namespace {

// The channel of the pass with the output's values, or null.
const TraceChannel* ChannelOf(const TracePass* pass, int output) {
  // Matching is by output and not by list position, since the two cursors may stand in different
  // passes.
  if (!pass) return nullptr;
  for (const TraceChannel& ch : pass->Channels)
    if (ch.Output == output) return &ch;
  return nullptr;
}

}  // namespace

double SnapCursorX(const TraceRecord& record, double x) {
  x = std::clamp(x, double(kScopeLeftX), double(kScopeRightX));
  if (const TracePass* pass = record.PassShownAt(x)) {
    const long i = pass->SampleAt(x);
    if (i >= 0) return pass->BeamX[size_t(i)];
  }
  // With no sample there, the nearest column is used: 2.6 columns from the left edge becomes 3.
  return kScopeLeftX + kScopeColumn * std::round((x - kScopeLeftX) / kScopeColumn);
}

CursorReading ReadCursor(const TraceRecord& record, double timebase, double x) {
  CursorReading r;
  r.X = x;
  r.Pass = record.PassShownAt(x);
  if (r.Pass) r.Sample = r.Pass->SampleAt(x);
  // From here on a non-null Pass comes with a usable sample index, which CursorReadout relies on.
  if (r.Sample < 0) r.Pass = nullptr;
  if (r.Pass) {
    r.Time = r.Pass->Time[size_t(r.Sample)] - r.Pass->Time.front();
  } else {
    // Halfway across at 0.001 s per division gives 0.5 * 10 * 0.001 = 0.005 s.
    r.Time = (x - kScopeLeftX) / (kScopeRightX - kScopeLeftX) * 10 *
             timebase;  // one screen is 10 divisions
  }
  return r;
}

std::string CursorReadout(const TraceRecord& record, double timebase,
                          const std::array<bool, 3>& placed, const std::array<double, 3>& x) {
  if (!placed[1] && !placed[2]) return "";
  std::array<CursorReading, 3> at{};
  for (int k = 1; k <= 2; ++k)
    if (placed[size_t(k)]) at[size_t(k)] = ReadCursor(record, timebase, x[size_t(k)]);

  std::string text;
  for (int k = 1; k <= 2; ++k) {
    if (!placed[size_t(k)]) continue;
    if (!text.empty()) text += "   ";
    text += "t" + std::to_string(k) + "=" + EngineeringText(at[size_t(k)].Time, "s");
  }
  const bool both = placed[1] && placed[2];
  if (both) {
    // Negative when cursor 2 is earlier than cursor 1. Times of 2 ms and 6 ms give 4 ms and 250
    // Hz; equal times show "-" in place of a division by zero.
    const double dt = at[2].Time - at[1].Time;
    text += "\n\u0394t=" + EngineeringText(dt, "s") +
            "   1/\u0394t=" + (dt != 0 ? EngineeringText(1 / dt, "Hz") : std::string("-"));
  }

  // One line per channel the screen shows: the channels of the pass at either cursor.
  const TracePass* shown = at[1].Pass ? at[1].Pass : at[2].Pass;
  if (!shown) return text;
  for (const TraceChannel& channel : shown->Channels) {
    if (!channel.Visible) continue;
    text += "\n" + channel.Name;
    std::array<double, 3> value{};
    std::array<bool, 3> known{};
    for (int k = 1; k <= 2; ++k) {
      if (!placed[size_t(k)]) continue;
      const CursorReading& r = at[size_t(k)];
      const TraceChannel* ch = ChannelOf(r.Pass, channel.Output);
      // The order matters: a found channel implies a pass and so a valid sample, and the last test
      // covers a channel with fewer values than the pass has samples.
      known[size_t(k)] = ch && ch->Visible && size_t(r.Sample) < ch->Value.size();
      if (known[size_t(k)]) value[size_t(k)] = ch->Value[size_t(r.Sample)];
      text += "  " + (known[size_t(k)] ? EngineeringText(value[size_t(k)], channel.Unit)
                                       : std::string("-"));
    }
    // Without a value at both cursors the difference is left out.
    if (both && known[1] && known[2])
      text += "  \u0394 " + EngineeringText(value[2] - value[1], channel.Unit);
  }
  return text;
}

}  // namespace cirvo
