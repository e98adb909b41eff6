// Transfer functions evaluated straight from the state-space model, T(jw) = C (jwI - A)^-1 b + D,
// without polynomial coefficients: the curves of circuits whose time constants lie too far
// apart for the coefficient recursion.
#pragma once

#include <array>
#include <complex>
#include <vector>

#include "model/model.h"
#include "timesim/step_columns.h"  // kLaneStates

namespace cirvo {

// A matrix whose rows are padded with zeros to whole groups of four lanes.
using LaneMatrix = std::array<std::array<double, kLaneStates>, kMaxStates>;

// out[i] = sum over l of m[l][i] y[l] for i < n, each sum from 0 in the order of l with every
// product and addition rounded on its own; `wide` sums four values of i at once in the lanes of a
// register where the processor has AVX2, to the same bits.
void CombineLanes(const LaneMatrix& m, const std::complex<double>* y, int n,
                  std::complex<double>* out, bool wide = true);

class DirectResponse {
 public:
  static constexpr int kOutputs = 10;  // outputs 1..9, as the frequency window's tables

  // Takes A (rows and columns 1..StateCount of ABCD), b (column inputColumn) and the output
  // rows 1..outputs (C and D), balances A by a diagonal similarity and reduces it to upper
  // Hessenberg form H = Q'AQ by Householder reflections, carrying b and C into the same basis
  // (Q'b, CQ). Done once per sweep.
  void Prepare(const Model& m, int inputColumn, int outputs);

  // T_j(jw) for j = 1..outputs at the normalised angular frequency w (2 pi f / TimeScale):
  // one shifted Hessenberg solve (jwI - H) y = Q'b with partial pivoting, O(n^2), then one
  // step of refinement in the model's own states: the residual b - (jwI - A) x in extended
  // precision, solved with the same elimination. The balancing and the change of basis can
  // leave a state that the source does not reach with a rounding error that a large entry of
  // C turns into a wrong curve; the refined states are right to the last digits.
  void Evaluate(double w, std::array<std::complex<double>, kOutputs>& t) const;

  using Values = std::array<std::complex<double>, kOutputs>;
  // Evaluate at every w in order, out[k] for w[k] (outputs past Outputs() stay 0). The points
  // are independent solves, so a large sweep is shared by a few threads; each value is the one
  // Evaluate gives for its point alone.
  void EvaluateAll(const std::vector<double>& w, std::vector<Values>& out) const;

  // Counts the preparations, so that values computed ahead are known to be this model's.
  unsigned Preparations() const { return preparations_; }

  int States() const { return n_; }
  int Outputs() const { return outputs_; }

 private:
  void Balance();

  int n_ = 0;
  int outputs_ = 0;
  unsigned preparations_ = 0;
  std::array<std::array<double, kMaxStates>, kMaxStates> h_{};  // [row][column]
  std::array<double, kMaxStates> b_{};
  std::array<std::array<double, kMaxStates>, kOutputs> c_{};  // [output][state]
  std::array<double, kOutputs> d_{};
  double hNorm_ = 0;  // largest row sum of |H|
  // The model as given, for the refinement: A, b, C; and the way back from the reduced basis,
  // x = S Q y (S the balancing scales, Q the product of the reflections).
  std::array<std::array<double, kMaxStates>, kMaxStates> a0_{};
  std::array<double, kMaxStates> b0_{};
  std::array<std::array<double, kMaxStates>, kOutputs> c0_{};
  std::array<double, kMaxStates> s_{};
  std::array<std::array<double, kMaxStates>, kMaxStates> q_{};  // [row][column]
  // Q by columns and by rows, for the wide sums of x = S Q y and of Q' r:
  // QByColumn_[l][i] = Q[i][l], QByRow_[l][i] = Q[l][i].
  LaneMatrix qByColumn_{}, qByRow_{};
};

}  // namespace cirvo
