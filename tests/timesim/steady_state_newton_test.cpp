// The Newton routine of the periodic steady state on pass maps whose fixed point is known in
// closed form: an affine map (one step), a map whose "switching sequence" depends on the start
// (a piecewise affine map), a map without a single fixed point, and a pass that fails.
#include <gtest/gtest.h>

#include <cmath>

#include "timesim/steady_state.h"

namespace cirvo {
namespace {

// P(x) = A x + b for a 2 x 2 A: the fixed point is (I - A)^-1 b.
TEST(SteadyStateNewton, AffineMapConvergesInOneStep) {
  const double a[4] = {0.9, 0.05, -0.02, 0.97};
  const double b[2] = {1.0, -0.5};
  auto pass = [&](const std::vector<double>& x, TrialPass& t) {
    t.End = {a[0] * x[0] + a[1] * x[1] + b[0], a[2] * x[0] + a[3] * x[1] + b[1]};
    t.Jacobian = {a[0], a[1], a[2], a[3]};
    return true;
  };
  const SteadyStateOutcome o = FindPeriodicState({0, 0}, pass);
  ASSERT_TRUE(o.Converged) << o.Message;
  EXPECT_EQ(o.Iterations, 1);
  EXPECT_EQ(o.Passes, 2);
  // (I - A) x = b by hand.
  const double det = (1 - a[0]) * (1 - a[3]) - a[1] * a[2];
  const double x0 = ((1 - a[3]) * b[0] + a[1] * b[1]) / det;
  const double x1 = (a[2] * b[0] + (1 - a[0]) * b[1]) / det;
  EXPECT_NEAR(o.State[0], x0, 1e-12 * std::fabs(x0));
  EXPECT_NEAR(o.State[1], x1, 1e-12 * std::fabs(x1));
  EXPECT_LE(o.Residual, 1e-9);
}

TEST(SteadyStateNewton, AlreadyPeriodicStartTakesNoStep) {
  auto pass = [](const std::vector<double>& x, TrialPass& t) {
    t.End = {0.5 * x[0] + 1};
    t.Jacobian = {0.5};
    return true;
  };
  const SteadyStateOutcome o = FindPeriodicState({2}, pass);
  EXPECT_TRUE(o.Converged);
  EXPECT_EQ(o.Iterations, 0);
  EXPECT_EQ(o.Passes, 1);
}

// A one-state "rectifier": the slope of the map and its offset change where x crosses 1 (the
// switching sequence changes there); the fixed point lies in the upper piece.
TEST(SteadyStateNewton, PiecewiseMapSettlesItsSequence) {
  auto pass = [](const std::vector<double>& x, TrialPass& t) {
    const bool upper = x[0] > 1;
    const double slope = upper ? 0.99 : 0.9;
    const double offset = upper ? 0.03 : 0.5;  // fixed point of the upper piece: 3
    t.End = {slope * x[0] + offset};
    t.Jacobian = {slope};
    t.Sequence = {upper ? 1 : 0};
    return true;
  };
  const SteadyStateOutcome o = FindPeriodicState({0}, pass);
  ASSERT_TRUE(o.Converged) << o.Message;
  EXPECT_NEAR(o.State[0], 3, 1e-9);
  EXPECT_EQ(o.Iterations, 2);  // the lower piece's fixed point 5 lies in the upper one
}

// A map that keeps a part unchanged (an integrator without a discharge path): J has an
// eigenvalue 1, so there is no single periodic state; the routine says so instead of dividing
// by zero.
TEST(SteadyStateNewton, NoSingleFixedPointIsReported) {
  auto pass = [](const std::vector<double>& x, TrialPass& t) {
    t.End = {0.5 * x[0] + 1, x[1] + 0.1};
    t.Jacobian = {0.5, 0, 0, 1};
    return true;
  };
  const SteadyStateOutcome o = FindPeriodicState({0, 0}, pass);
  EXPECT_FALSE(o.Converged);
  EXPECT_NE(o.Message.find("no single periodic state"), std::string::npos) << o.Message;
}

// A product that leaves out part of the derivative (a generator that follows a probe feeds the
// states back): the secants of the steps make up for it, so the search still converges fast.
TEST(SteadyStateNewton, MissingFeedbackIsLearntFromTheSecants) {
  auto pass = [](const std::vector<double>& x, TrialPass& t) {
    t.End = {0.95 * x[0] + 1};
    t.Jacobian = {0.5};  // the true 0.95 less the feedback
    t.Sequence = {1};
    return true;
  };
  const SteadyStateOutcome o = FindPeriodicState({0}, pass);
  ASSERT_TRUE(o.Converged) << o.Message;
  EXPECT_NEAR(o.State[0], 20, 1e-7);
  EXPECT_LE(o.Iterations, 4);  // by the product alone: 0.9 per step, some 200 of them
}

// Each piece's fixed point lies in the other piece: no periodic state, the pattern flips for
// ever. The search stops at its limit with a message and the residual it reached.
TEST(SteadyStateNewton, IterationLimitGivesAMessage) {
  auto pass = [](const std::vector<double>& x, TrialPass& t) {
    const bool upper = x[0] > 0;
    t.End = {0.5 * x[0] + (upper ? -1 : 1)};
    t.Jacobian = {0.5};
    t.Sequence = {upper ? 1 : 0};
    return true;
  };
  SteadyStateLimits limits;
  limits.MaxIterations = 5;
  const SteadyStateOutcome o = FindPeriodicState({0.1}, pass, limits);
  EXPECT_FALSE(o.Converged);
  EXPECT_EQ(o.Iterations, 5);
  EXPECT_GT(o.Residual, 1e-9);
  EXPECT_NE(o.Message.find("did not converge in 5 iterations"), std::string::npos) << o.Message;
  EXPECT_NE(o.Message.find("switching pattern keeps changing"), std::string::npos) << o.Message;
}

TEST(SteadyStateNewton, FailingPassStopsWithTheCallersMessage) {
  int calls = 0;
  auto pass = [&](const std::vector<double>& x, TrialPass& t) {
    if (++calls > 1) return false;
    t.End = {0.5 * x[0] + 1};
    t.Jacobian = {0.5};
    return true;
  };
  const SteadyStateOutcome o = FindPeriodicState({0}, pass, {}, "overflow");
  EXPECT_FALSE(o.Converged);
  EXPECT_EQ(o.Message, "overflow");
}

// The step expected to land runs where the user sees it, and that pass is the proof; one that
// does not prove it (the sequence changed under it) is an ordinary trial and the search goes on.
TEST(SteadyStateNewton, TheLandingStepIsTheShownPass) {
  int hidden = 0, seen = 0;
  auto map = [](const std::vector<double>& x, TrialPass& t) {
    const bool upper = x[0] > 1;
    const double slope = upper ? 0.99 : 0.9;
    const double offset = upper ? 0.03 : 0.5;  // fixed point of the upper piece: 3
    t.End = {slope * x[0] + offset};
    t.Jacobian = {slope};
    t.Sequence = {upper ? 1 : 0};
    return true;
  };
  auto pass = [&](const std::vector<double>& x, TrialPass& t) {
    ++hidden;
    return map(x, t);
  };
  auto shown = [&](const std::vector<double>& x, TrialPass& t) {
    ++seen;
    return map(x, t);
  };
  SteadyStateLimits affine;
  affine.Affine = true;  // claimed, but the map is only piecewise affine
  const SteadyStateOutcome o = FindPeriodicState({0}, pass, affine, "stopped", shown);
  ASSERT_TRUE(o.Converged) << o.Message;
  EXPECT_NEAR(o.State[0], 3, 1e-9);
  EXPECT_TRUE(o.Shown);
  EXPECT_EQ(hidden, 1);  // only the first trial is out of sight
  EXPECT_EQ(seen, 2);    // the first landing failed (the piece changed), the second proved it
  EXPECT_EQ(o.Passes, 3);

  // Without the claim, a step waits for a small residual or a kept sequence before it is shown:
  // here the second step changes the piece and the third lands out of sight (the caller then
  // sweeps the periodic pass itself).
  hidden = seen = 0;
  const SteadyStateOutcome plain = FindPeriodicState({0}, pass, {}, "stopped", shown);
  ASSERT_TRUE(plain.Converged);
  EXPECT_FALSE(plain.Shown);
  EXPECT_EQ(hidden, 3);
  EXPECT_EQ(seen, 0);
  // A curved map: the step is shown once the residual is small enough for Newton to square it
  // below the tolerance (here: from 1e-2 on).
  hidden = seen = 0;
  auto curved = [](const std::vector<double>& x, TrialPass& t) {
    t.End = {0.5 * x[0] + 1 + 0.01 * x[0] * x[0]};
    t.Jacobian = {0.5 + 0.02 * x[0]};
    t.Sequence = {7};
    return true;
  };
  auto curvedHidden = [&](const std::vector<double>& x, TrialPass& t) {
    ++hidden;
    return curved(x, t);
  };
  auto curvedShown = [&](const std::vector<double>& x, TrialPass& t) {
    ++seen;
    return curved(x, t);
  };
  SteadyStateLimits wide;
  wide.Landing = 1e-2;
  const SteadyStateOutcome bent =
      FindPeriodicState({0}, curvedHidden, wide, "stopped", curvedShown);
  ASSERT_TRUE(bent.Converged);
  EXPECT_TRUE(bent.Shown);
  EXPECT_GE(seen, 1);
  EXPECT_GE(hidden, 1);
  // 0.01 x^2 - 0.5 x + 1 = 0: x = 25 - sqrt(525).
  EXPECT_NEAR(bent.State[0], 25 - std::sqrt(525.0), 1e-8);
}

struct FitCase {
  double period, pass, step;
  bool fits;
};

TEST(SteadyStateNewton, PeriodFitsPassOnlyForWholeNumbers) {
  const FitCase cases[] = {
      {0.02, 0.02, 0.02 / 2400, true},        // one period
      {0.02, 0.07, 0.07 / 2400, false},       // 50 Hz on a 7 ms/div pass
      {39.71e-6, 397.1e-6, 1e-7, true},       // ten timer cycles
      {0.1, 0.02, 1e-5, false},               // longer than the pass
      {0.02 * (1 + 1e-5), 0.2, 1e-5, false},  // drifts by 2e-6 s a pass, far above 1e-7
      {0.02 * (1 + 1e-9), 0.2, 1e-5, true},   // float rounding of a period
  };
  for (const FitCase& c : cases)
    EXPECT_EQ(PeriodFitsPass(c.period, c.pass, c.step), c.fits) << c.period << " in " << c.pass;
}

}  // namespace
}  // namespace cirvo

// The one line on standard error counts in words: one pass, two passes.
TEST(SteadyStateNewton, SummaryCountsInWords) {
  struct Case {
    bool converged;
    int iterations, passes;
    const char* expected;
  };
  const Case cases[] = {
      {true, 0, 1, "steady state: converged after 0 Newton iterations (1 pass), residual 0"},
      {true, 1, 2, "steady state: converged after 1 Newton iteration (2 passes), residual 0"},
      {false, 30, 31,
       "steady state: not converged after 30 Newton iterations (31 passes), residual 0"},
  };
  for (const Case& c : cases) {
    cirvo::SteadyStateOutcome o;
    o.Converged = c.converged;
    o.Iterations = c.iterations;
    o.Passes = c.passes;
    EXPECT_EQ(cirvo::SteadyStateSummary(o), c.expected);
  }
}
