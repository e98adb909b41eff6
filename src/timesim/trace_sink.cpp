/*
 * Passes the sweep's calls on to several listeners, so the engine needs to know only one sink. The
 * list holds plain pointers, so a listener must be removed before it is destroyed. It must not
 * change while a call is being handed on, because adding or erasing invalidates the loop's
 * iterators.
 */
#include "timesim/trace_sink.h"

#include <algorithm>

namespace cirvo {

void TraceFanOut::Add(TraceSink* sink) {
  // Null and duplicates are ignored, so no listener gets the same call twice.
  if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void TraceFanOut::Remove(TraceSink* sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void TraceFanOut::SweepStart(const Model& m, const ScopeEngine& s) {
  for (TraceSink* sink : sinks_) sink->SweepStart(m, s);
}

void TraceFanOut::PassStart(const Model& m, const ScopeEngine& s) {
  for (TraceSink* sink : sinks_) sink->PassStart(m, s);
}

void TraceFanOut::Point(const Model& m, const ScopeEngine& s) {
  for (TraceSink* sink : sinks_) sink->Point(m, s);
}

void TraceFanOut::Stroke(const Model& m, const ScopeEngine& s, const TraceStroke& stroke) {
  for (TraceSink* sink : sinks_) sink->Stroke(m, s, stroke);
}

void TraceFanOut::PassEnd(const Model& m, const ScopeEngine& s) {
  for (TraceSink* sink : sinks_) sink->PassEnd(m, s);
}

// One interested listener is enough; an empty list gives false.
bool TraceFanOut::WantsSteps() const {
  return std::any_of(sinks_.begin(), sinks_.end(),
                     [](const TraceSink* sink) { return sink->WantsSteps(); });
}

// Each listener is asked again, since the combined answer may be true on another's account.
void TraceFanOut::Step(const Model& m, const ScopeEngine& s) {
  for (TraceSink* sink : sinks_)
    if (sink->WantsSteps()) sink->Step(m, s);
}

bool TraceFanOut::WantsAdvances() const {
  return std::any_of(sinks_.begin(), sinks_.end(),
                     [](const TraceSink* sink) { return sink->WantsAdvances(); });
}

void TraceFanOut::Advance(const Model& m, const ScopeEngine& s, const StateAdvance& advance) {
  for (TraceSink* sink : sinks_)
    if (sink->WantsAdvances()) sink->Advance(m, s, advance);
}

}  // namespace cirvo
