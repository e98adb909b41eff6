// Sines of eight arguments at once, each the very number std::sin gives for its argument.
//
// Where the processor has the vector instructions for it (AVX-512, or AVX2 with fused
// multiply-add; found at run time), the arguments are reduced to [-pi/4, pi/4] and their sines
// summed from a small table of sines and cosines kept in two doubles each, to about 2^-60 of the
// result. That is far more than the result's own precision, so it says which double lies
// nearest the true sine. The C library's sine rounds to the nearest double except for true
// sines within a few hundredths of a unit in the last place of a midpoint between two doubles
// (measured here: none farther than 0.02 of a unit, in 160 million arguments; its source
// speaks of about 0.55 of a unit in all). A sine that lies within 0.03 of a unit of a midpoint is
// therefore left to std::sin itself (about one in sixteen), and so is the sine of an argument
// beyond 2^20 or below 2^-30 in size.
#pragma once

namespace cirvo {

enum class SinePath {
  kLibrary,  // std::sin for each argument
  kAvx2,     // four lanes at a time (AVX2 and FMA)
  kAvx512,   // eight lanes at a time (AVX-512 F and DQ)
};

// The fastest path this processor runs.
SinePath BestSinePath();
// Whether this processor runs the path.
bool RunsSinePath(SinePath path);

// The vector paths work in blocks of this many arguments.
constexpr int kBlockLanes = 8;

// out[i] = std::sin(a[i]) for i in [0, count), count a multiple of kBlockLanes, except that a
// sine the vector path leaves to std::sin is a NaN (the caller takes std::sin of that argument
// when it needs it). The library path, and a path this processor does not run, leave them all.
void BlockSinesOrLeft(SinePath path, const double* a, double* out, int count);

// out[i] = std::sin(a[i]) for i in [0, count) by the best path. Returns how many the vector path
// left to std::sin.
int SinesOf(const double* a, double* out, int count, SinePath path = BestSinePath());

}  // namespace cirvo
