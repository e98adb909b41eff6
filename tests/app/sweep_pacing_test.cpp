// A running pass serves the window's events at most once per display frame, measured on a clock
// the test moves on by one millisecond per point: so the frames are exact and nothing depends on
// how fast the machine is. What the user does still reaches the core at the next service, and
// the picture of a pass that ends between two services is painted once the sweep returns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "event_pacer.h"
#include "model/status.h"
#include "scope_view.h"
#include "sweep_view_fixture.h"

namespace cirvo {
namespace {

using Clock = EventPacer::Clock;
using std::chrono::milliseconds;

// The program's host, which notes the time of every event service that reaches it.
class ServiceHost : public testing::QuietHost {
 public:
  std::function<Clock::time_point()> Now;
  std::function<void()> OnService;  // runs before the events are served
  std::vector<Clock::time_point> Services;
  void DoEvents() override {
    Services.push_back(Now());
    if (OnService) OnService();
    QtHost::DoEvents();
  }
};

// Each point of the sweep takes one millisecond on the test's clock; OnPoint runs at each.
struct PointClock : TraceSink {
  Clock::time_point Now{};
  int Points = 0;
  int Passes = 0;
  std::function<void(int point)> OnPoint;
  std::function<void(int pass)> OnPassEnd;
  void Point(const Model&, const ScopeEngine&) override {
    Now += milliseconds(1);
    ++Points;
    if (OnPoint) OnPoint(Points);
  }
  void PassEnd(const Model&, const ScopeEngine&) override {
    ++Passes;
    if (OnPassEnd) OnPassEnd(Passes);
  }
};

class SweepPacingTest : public testing::SweepViewTest {
 protected:
  void SetUp() override {
    SweepViewTest::SetUp();
    Open("rc_lowpass.ckt");
    ChooseSweep(1);
    host_.Now = [this] { return clock_.Now; };
    view_ = std::make_unique<ScopeView>(*m_, host_, &owner_);
    view_->Pacer().SetClock([this] { return clock_.Now; });
    ASSERT_TRUE(view_->ShowFromMenu());
    view_->Core().Listeners.Add(&clock_);
  }
  void TearDown() override {
    view_->Core().Listeners.Remove(&clock_);
    view_.reset();
  }

  // Gaps between the services, in milliseconds of the test's clock.
  std::vector<long> Gaps() const {
    std::vector<long> gaps;
    for (size_t i = 1; i < host_.Services.size(); ++i)
      gaps.push_back(
          long(std::chrono::duration_cast<milliseconds>(host_.Services[i] - host_.Services[i - 1])
                   .count()));
    return gaps;
  }

  ServiceHost host_;
  PointClock clock_;
  std::unique_ptr<ScopeView> view_;
};

// The sweep asks for a service every third point (3 ms here). Served every time without a
// pacing interval; with a 16 ms frame only the first request of each frame is: the gaps are at
// least a frame and less than a frame and one request. A service that itself takes longer than
// a frame (20 ms: a loaded machine) still leaves the pass a whole frame of work before the next.
TEST_F(SweepPacingTest, EventsAreServedAtMostOncePerFrame) {
  struct Case {
    long intervalMs, serviceMs, minGap, maxGap;
  };
  for (const Case c : {Case{0, 0, 3, 3}, Case{16, 0, 16, 18}, Case{16, 20, 36, 38}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.intervalMs << " ms frames, " << c.serviceMs << " ms services");
    view_->Pacer().SetInterval(milliseconds(c.intervalMs));
    host_.OnService = [&] { clock_.Now += milliseconds(c.serviceMs); };
    host_.Services.clear();
    clock_.Points = 0;
    view_->Trig()->click();  // one pass, "Repeat" off
    ASSERT_EQ(m_->StatusCode, 0);
    ASSERT_EQ(view_->Core().S.SweepPhase, kSweepStopped);
    ASSERT_GT(clock_.Points, 200);
    const std::vector<long> gaps = Gaps();
    ASSERT_GE(gaps.size(), size_t(clock_.Points / (c.maxGap + 1)));
    EXPECT_LE(host_.Services.size(), size_t(clock_.Points / (c.minGap - c.serviceMs)));
    EXPECT_GE(*std::min_element(gaps.begin(), gaps.end()), c.minGap);
    EXPECT_LE(*std::max_element(gaps.begin(), gaps.end()), c.maxGap);
  }
}

// While "Repeat" runs: a key press (Up: a slightly slower timebase) and then a click on "Back to
// Circuit" arrive between two services; each reaches the core at the next service, and the click
// ends the pass there.
TEST_F(SweepPacingTest, WhatTheUserDoesDuringAPassRunsAtTheNextService) {
  const QString timebase = view_->Text1(7)->text();
  int keyPosted = 0, clickPosted = 0, stoppedAfter = 0;
  std::vector<int> servicePoints;
  host_.OnService = [&] { servicePoints.push_back(clock_.Points); };
  clock_.OnPoint = [&](int point) {
    // The points are counted over the whole run; the second pass is under way at 300.
    if (point == 300) {
      keyPosted = point;
      QCoreApplication::postEvent(view_->PlotArea(),
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
    } else if (point == 340) {
      clickPosted = point;
      QMetaObject::invokeMethod(view_->CmdClose(), &QPushButton::click, Qt::QueuedConnection);
    }
  };
  // Should the click never arrive, the run still ends.
  clock_.OnPassEnd = [&](int pass) {
    if (pass == 5) view_->Core().C.AutoRetrace.Value = false;
  };
  view_->AutoRetrace()->click();
  stoppedAfter = clock_.Points;
  ASSERT_EQ(clickPosted, 340);
  EXPECT_EQ(clock_.Passes, 1);  // the second pass did not end
  EXPECT_EQ(m_->StatusCode, kStatusSweepStopped);
  EXPECT_FALSE(view_->isVisible());
  EXPECT_NE(view_->Text1(7)->text(), timebase) << "the key press ran";
  // The services after the key press and after the click: each within a frame and a request.
  auto next = [&](int posted) {
    for (int at : servicePoints)
      if (at >= posted) return at;
    return -1;
  };
  const int keyServed = next(keyPosted);
  const int clickServed = next(clickPosted);
  ASSERT_GT(keyServed, 0);
  ASSERT_GT(clickServed, 0);
  EXPECT_LE(keyServed - keyPosted, 18);
  EXPECT_LE(clickServed - clickPosted, 18);
  EXPECT_EQ(servicePoints.back(), clickServed) << "no service after the one that stopped it";
  EXPECT_LE(stoppedAfter - clickServed, 1) << "the pass ended at the next step";
}

// A pass that ends between two services has its last strokes painted when the sweep returns to
// the event loop, and the readings of its end are shown.
TEST_F(SweepPacingTest, ThePictureOfAPassThatEndsBetweenFramesIsPainted) {
  int paintedAt = -1;
  view_->PlotArea()->OnPaint = [&] { paintedAt = clock_.Points; };
  std::vector<int> servicePoints;
  host_.OnService = [&] { servicePoints.push_back(clock_.Points); };
  view_->Trig()->click();
  ASSERT_FALSE(servicePoints.empty());
  ASSERT_LT(servicePoints.back(), clock_.Points) << "the pass ended after its last service";
  QApplication::processEvents();
  EXPECT_EQ(paintedAt, clock_.Points);
  EXPECT_TRUE(view_->CalcTime()->text().endsWith("ms"));
}

}  // namespace
}  // namespace cirvo
