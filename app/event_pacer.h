// Paces the event services a running sweep asks for. The sweep asks every few points, which on a
// fast pass is thousands of times a second, and each service repaints the window and waits on
// the display server; the screen shows one picture per display frame anyway. So only the first
// request of each frame interval is served and the others return at once: the pass runs at
// nearly its full speed, and a click still reaches its handler within a frame.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

namespace cirvo {

class EventPacer {
 public:
  using Clock = std::chrono::steady_clock;
  // About one frame of a 60 Hz display.
  static constexpr Clock::duration kFrame = std::chrono::milliseconds(16);

  // True when the events are to be served now: the first request, and then the first request
  // at least one interval after the last service. With an interval of zero every request is.
  bool Due() {
    if (interval_ <= Clock::duration::zero()) return true;
    const Clock::time_point now = Now();
    if (served_ && now - last_ < interval_) return false;
    served_ = true;
    last_ = now;  // requests from inside the service (a nested sweep) count from its start
    return true;
  }
  // Called when a service is over: the next interval counts from here, so that the pass gets a
  // whole interval of work even when serving takes longer than a frame (a loaded machine).
  void Served() {
    if (interval_ > Clock::duration::zero()) last_ = Now();
  }

  Clock::duration Interval() const { return interval_; }
  void SetInterval(Clock::duration interval) { interval_ = interval; }
  // The clock the intervals are measured on (tests); unset, the monotonic clock.
  void SetClock(std::function<Clock::time_point()> now) { now_ = std::move(now); }

 private:
  Clock::time_point Now() const { return now_ ? now_() : Clock::now(); }

  Clock::duration interval_ = kFrame;
  std::function<Clock::time_point()> now_;
  bool served_ = false;
  Clock::time_point last_{};
};

}  // namespace cirvo
