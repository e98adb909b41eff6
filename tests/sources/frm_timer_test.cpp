/*
 * Checks the switch timer dialog, which edits four texts in the model's SweepSettings: slots 21 to
 * 24 appear in ST[0] to ST[3]. Load fills the boxes and shows the given time step as a label, and
 * both ways of closing write the texts back. The last test hands the stored texts to
 * ReadSwitchTimers, which turns them into seconds.
 */
#include "sources/frm_timer.h"

#include <gtest/gtest.h>

#include "files/startup.h"
#include "timesim/scope_state.h"
#include "timesim/switches.h"

namespace cirvo {
namespace {

TEST(FrmTimer, AfterStartShowsCycleZeroAndEmptyTimers) {
  Model m;
  ApplyStartDefaults(m);
  FrmTimer f(m);
  f.Load(1e-5);
  EXPECT_TRUE(f.Visible);
  EXPECT_EQ(f.ST[0].Text, "0");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(f.ST[i].Text, "") << i;
  EXPECT_EQ(f.lblDelta.Caption, " 10 us");
  EXPECT_EQ(f.Caption, "Switch Timer");
  EXPECT_EQ(f.Label3[1].Caption, "2ST");
  EXPECT_EQ(f.Label1.Caption, "Repeat  after");
}

TEST(FrmTimer, FieldsEditSlots21To24WhicheverWayItCloses) {
  // Unlike the generator dialog, this one has no cancel: the close box stores the edits just as OK
  // does.
  for (bool useOk : {true, false}) {
    Model m;
    m.SweepSettings[20] = "keep";
    m.SweepSettings[21] = "1m";
    m.SweepSettings[22] = "12, -18, 45, -78 us";
    m.SweepSettings[25] = "keep";
    FrmTimer f(m);
    f.Load(0);
    EXPECT_EQ(f.ST[0].Text, "1m");
    EXPECT_EQ(f.ST[1].Text, "12, -18, 45, -78 us");
    // The text is stored as typed, even when it is no number.
    f.ST[0].Text = "abc";
    f.ST[2].Text = "1,-2,VAR ms";
    f.ST[3].Text = "5,-6 ns";
    if (useOk)
      f.CmdOKClick();
    else
      f.Close();  // the close box
    EXPECT_FALSE(f.Visible);
    EXPECT_EQ(m.SweepSettings[21], "abc");
    EXPECT_EQ(m.SweepSettings[22], "12, -18, 45, -78 us");
    EXPECT_EQ(m.SweepSettings[23], "1,-2,VAR ms");
    EXPECT_EQ(m.SweepSettings[24], "5,-6 ns");
    EXPECT_EQ(m.SweepSettings[20], "keep");
    EXPECT_EQ(m.SweepSettings[25], "keep");
  }
}

TEST(FrmTimer, TimeResolutionLabel) {
  struct Case {
    double step;
    const char* text;
  } cases[] = {
      {1e-5, " 10 us"},
      {2.0833333e-4, " 208.3 us"},
      {0, "   0s"},
      {1.5e-9, " 1.5 ns"},
  };
  Model m;
  FrmTimer f(m);
  for (const Case& c : cases) {
    f.Load(c.step);
    EXPECT_EQ(f.lblDelta.Caption, c.text) << c.step;
  }
}

// What the dialog stores is what the sweep reads as instants.
TEST(FrmTimer, StoredTextsGiveTheSweepsInstants) {
  Model m;
  // VAR in a timer text stands for this value, scaled by the text's unit: 7 with "ms" gives 7e-3
  // s.
  m.VarSourceValue = 7;
  FrmTimer f(m);
  f.Load(0);
  f.ST[1].Text = "12, -18, 45, -78 us";
  f.ST[2].Text = "1,-2,VAR ms";
  f.ST[3].Text = "3";
  f.CmdOKClick();
  ScopeEngine s;
  ReadSwitchTimers(m, s);
  // The unit at the end applies to the whole list, signs are kept, and the entry after the last
  // instant is 0.
  const double one[] = {12e-6, -18e-6, 45e-6, -78e-6, 0};
  for (int e = 0; e < 5; ++e) EXPECT_DOUBLE_EQ(s.SwitchTimer[1][e], one[e]) << e;
  EXPECT_DOUBLE_EQ(s.SwitchTimer[2][0], 1e-3);
  EXPECT_DOUBLE_EQ(s.SwitchTimer[2][1], -2e-3);
  EXPECT_DOUBLE_EQ(s.SwitchTimer[2][2], 7e-3);
  EXPECT_DOUBLE_EQ(s.SwitchTimer[3][0], 3);  // no unit: seconds
}

}  // namespace
}  // namespace cirvo
