// The wide state update against the rows summed as they are stored: the same numbers to the
// bit, for every size it takes on, with values that round differently in another order.
#include "timesim/step_columns.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>

#include "timesim/discretisation.h"
#include "timesim/scope_state.h"

namespace cirvo {
namespace {

struct Step {
  Model m;
  ScopeEngine s;
};

std::unique_ptr<Step> RandomStep(int states, int inputs, uint32_t seed) {
  auto b = std::make_unique<Step>();
  b->m.StateCount = int16_t(states);
  b->m.InputCount = int16_t(inputs);
  b->m.MatCols = int16_t(states + inputs);
  std::mt19937 rng(seed);
  // Mixed magnitudes, so that any other summation order rounds differently.
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (auto& row : b->s.StepMat[0])
    for (double& x : row) x = std::ldexp(mantissa(rng), exponent(rng));
  for (double& x : b->s.SimVector) x = std::ldexp(mantissa(rng), exponent(rng));
  return b;
}

TEST(StepColumns, WideUpdateIsTheRowByRowUpdateToTheBit) {
  if (!WideStateUpdateAvailable()) GTEST_SKIP() << "this processor has no AVX2";
  int compared = 0;
  for (int states = kWideStates; states <= kMaxStates; ++states) {
    for (int inputs : {0, 1, 4}) {
      for (uint32_t seed = 1; seed <= 20; ++seed) {
        auto b = RandomStep(states, inputs, seed * 31 + uint32_t(states));
        const int cols = b->m.MatCols;
        StoreStepColumns(b->s.StepMat[0], states, cols, b->s.StepColumns[0]);
        double rows[kMaxStates] = {}, wide[kMaxStates] = {};
        MatRows(b->m, b->s, 1, states, rows);
        ASSERT_TRUE(
            WideStateUpdate(b->s.StepColumns[0], b->s.SimVector.data(), states, cols, wide));
        for (int i = 0; i < states; ++i) {
          ASSERT_EQ(std::bit_cast<uint64_t>(wide[i]), std::bit_cast<uint64_t>(rows[i]))
              << states << " states, " << inputs << " inputs, seed " << seed << ", state " << i + 1;
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 0);
}

// Signed zeros, infinities and not-a-number come out as the rows give them.
TEST(StepColumns, SpecialValuesComeOutAsTheRowsGiveThem) {
  if (!WideStateUpdateAvailable()) GTEST_SKIP() << "this processor has no AVX2";
  auto b = RandomStep(17, 1, 5);
  b->s.StepMat[0][1].fill(-0.0);
  b->s.StepMat[0][2][3] = std::numeric_limits<double>::infinity();
  b->s.StepMat[0][3][4] = std::numeric_limits<double>::quiet_NaN();
  b->s.StepMat[0][4][5] = std::numeric_limits<double>::denorm_min();
  b->s.SimVector[1] = 0.0;
  StoreStepColumns(b->s.StepMat[0], 17, b->m.MatCols, b->s.StepColumns[0]);
  double rows[kMaxStates] = {}, wide[kMaxStates] = {};
  MatRows(b->m, b->s, 1, 17, rows);
  ASSERT_TRUE(WideStateUpdate(b->s.StepColumns[0], b->s.SimVector.data(), 17, b->m.MatCols, wide));
  for (int i = 0; i < 17; ++i) {
    if (std::isnan(rows[i])) {
      EXPECT_TRUE(std::isnan(wide[i])) << "state " << i + 1;
    } else {
      EXPECT_EQ(std::bit_cast<uint64_t>(wide[i]), std::bit_cast<uint64_t>(rows[i]))
          << "state " << i + 1;
    }
  }
}

// Below the size where it pays, or for columns of another shape, the update is left to the rows.
TEST(StepColumns, TooFewStatesOrAnotherShapeIsLeftToTheRows) {
  auto b = RandomStep(20, 1, 9);
  double out[kMaxStates] = {};
  EXPECT_FALSE(WideStateUpdate(b->s.StepColumns[0], b->s.SimVector.data(), 20, 21, out))
      << "never stored";
  StoreStepColumns(b->s.StepMat[0], 20, 21, b->s.StepColumns[0]);
  EXPECT_FALSE(WideStateUpdate(b->s.StepColumns[0], b->s.SimVector.data(), 19, 20, out));
  EXPECT_FALSE(WideStateUpdate(b->s.StepColumns[0], b->s.SimVector.data(), 20, 22, out));
  auto small = RandomStep(kWideStates - 1, 1, 3);
  StoreStepColumns(small->s.StepMat[0], kWideStates - 1, kWideStates, small->s.StepColumns[0]);
  EXPECT_FALSE(WideStateUpdate(small->s.StepColumns[0], small->s.SimVector.data(), kWideStates - 1,
                               kWideStates, out));
}

}  // namespace
}  // namespace cirvo
