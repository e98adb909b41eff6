// The scope screen in twips, as the sweep, the grid, the cursors, the spectrum and the waveform
// editor's drawing all see it: the beam runs from kScopeLeftX to kScopeRightX in columns of
// kScopeColumn twips (480 columns, ten divisions of 720 twips); the grid's frame spans
// kScopeTopY to kScopeBottomY. A wave dot d lies at x = d * kScopeColumn.
#pragma once

namespace cirvo {

inline constexpr int kScopeLeftX = 60;
inline constexpr int kScopeRightX = 7260;
inline constexpr int kScopeColumn = 15;
inline constexpr int kScopeDivision = 720;  // ten divisions across the screen
inline constexpr int kScopeTopY = 90;
inline constexpr int kScopeBottomY = 4890;

static_assert(kScopeRightX - kScopeLeftX == 10 * kScopeDivision);
static_assert(kScopeDivision % kScopeColumn == 0);

}  // namespace cirvo
