/*
 * Checks the edits of a circuit's row table, then the status texts and probe kinds. Rows count
 * from 1 and lie in one run, part after part: part p, with the main circuit as 0, holds rows
 * PartEnd[p] + 1 to PartEnd[p + 1], so PartEnd[7] is the total. InsertElement returns the new row,
 * or 0 for a refusal that leaves the table as it was.
 */
#include <gtest/gtest.h>

#include "model/model.h"
#include "model/status.h"

namespace cirvo {
namespace {

// The inductor goes in as row 2, so PartEnd[1] to PartEnd[7] each grow by one, and texts must move
// with their elements: "1u" goes from row 2 to row 3.
TEST(InsertElement, MainCircuitInsertMovesSubcircuitRows) {
  Model m;
  m.SubSize[1] = 1;
  ASSERT_EQ(InsertElement(m, 0, 17, kResistor, 0, "1k"), 1);
  ASSERT_EQ(InsertElement(m, 1, 18, kCapacitor, 0, "1u"), 2);
  ASSERT_EQ(InsertElement(m, 1, 19, kWire, 0, ""), 3);
  EXPECT_EQ(m.PartEnd[1], 1);
  EXPECT_EQ(m.PartEnd[7], 3);
  ASSERT_EQ(InsertElement(m, 0, 33, kInductor, 0, "2m"), 2);
  EXPECT_EQ(m.PartEnd[1], 2);
  for (int p = 2; p <= 7; ++p) EXPECT_EQ(m.PartEnd[p], 4);
  EXPECT_EQ(m.ElementText[3], "1u");
  EXPECT_EQ(m.ElementText[4], "");
  EXPECT_EQ(m.Elements[3].Kind, kCapacitor);
  EXPECT_TRUE(m.Unsaved);
  EXPECT_TRUE(m.NeedsAnalysis);
}

// The kind less 25 is the subcircuit's number, so 27 looks at SubSize[2], which is also the count
// of rows taken. The extra rows lie 16 to either side of 37, and OwnerKind leads a continuation
// row back to its instance.
TEST(InsertElement, SixPinInstanceRows) {
  Model m;
  m.SubSize[2] = 3;
  int r = InsertElement(m, 0, 37, 27, 0, "amp");
  ASSERT_EQ(r, 1);
  EXPECT_EQ(m.Elements[1].Loc, 37);
  EXPECT_EQ(m.Elements[2].Loc, 21);
  EXPECT_EQ(m.ElementText[2], ":-)");
  EXPECT_EQ(m.Elements[3].Loc, 53);
  EXPECT_EQ(m.ElementText[3], ":-(");
  EXPECT_EQ(m.Elements[3].Kind, kContinuation);
  EXPECT_EQ(OwnerKind(m, 3), 27);
  EXPECT_EQ(OwnerKind(m, 1), 27);
}

TEST(InsertElement, FourPinInstanceSecondRowLeft) {
  Model m;
  m.SubSize[1] = 2;
  ASSERT_EQ(InsertElement(m, 0, 40, 26, 0, ""), 1);
  EXPECT_EQ(m.Elements[2].Loc, 39);
  EXPECT_EQ(m.PartEnd[7], 2);
}

TEST(InsertElement, Refusals) {
  Model m;
  for (int i = 0; i < 199; ++i) ASSERT_GT(InsertElement(m, 0, i + 1, kWire, 0, ""), 0);
  m.SubSize[1] = 2;
  // Two rows after 199 would pass the limit of 200, so neither is written; a single row still
  // fits.
  EXPECT_EQ(InsertElement(m, 0, 300, 26, 0, ""), 0);
  EXPECT_EQ(m.StatusCode, kStatusTooManyElements);
  EXPECT_EQ(m.PartEnd[7], 199);
  m.StatusCode = 0;
  EXPECT_EQ(InsertElement(m, 0, 300, kResistor, 0, "1"), 200);

  Model n;
  n.SubSize[1] = 1;
  EXPECT_EQ(InsertElement(n, 1, 17, 26, 0, ""), 0);
  EXPECT_EQ(n.StatusCode, kStatusNoNesting);
  // Cleared so that the check below shows the next four refusals to set no status.
  n.StatusCode = 0;
  EXPECT_EQ(InsertElement(n, 0, 17, 25, 0, ""), 0);
  EXPECT_EQ(InsertElement(n, 0, 17, 27, 0, ""), 0);  // subcircuit 2 undefined
  EXPECT_EQ(InsertElement(n, 0, 17, 0, 0, ""), 0);
  EXPECT_EQ(InsertElement(n, 0, 17, 32, 0, ""), 0);
  EXPECT_EQ(n.StatusCode, 0);
  EXPECT_EQ(n.PartEnd[7], 0);
  EXPECT_FALSE(n.Unsaved);
}

// Locators divisible by 16 are column 0: the walk goes from -31 past -32 to -33, and 32 gives 31
// although nothing lies there.
TEST(FreeLocator, WalksDownSkippingColumnZero) {
  Model m;
  EXPECT_EQ(FreeLocator(m, -21), -21);
  for (int loc = -21; loc >= -31; --loc) InsertElement(m, 0, loc, kWire, 0, "");
  EXPECT_EQ(FreeLocator(m, -21), -33);
  EXPECT_EQ(FreeLocator(m, 33), 33);
  EXPECT_EQ(FreeLocator(m, 32), 31);
  // Only the current part counts.
  m.CurrentSub = 1;
  EXPECT_EQ(FreeLocator(m, -21), -21);
}

// -100 is taken too, so the result is not always a free place.
TEST(FreeLocator, GivesUpAtMinus100) {
  Model m;
  for (int loc = -1; loc >= -100; --loc)
    if (loc % 16 != 0) InsertElement(m, 0, loc, kWire, 0, "");
  EXPECT_EQ(FreeLocator(m, -1), -100);
}

TEST(RemoveRows, LaterPartsMoveUp) {
  Model m;
  m.SubSize[1] = 1;
  InsertElement(m, 0, 17, kResistor, 0, "a");
  InsertElement(m, 0, 18, kResistor, 0, "b");
  InsertElement(m, 1, 19, kResistor, 0, "c");
  // "b" becomes row 1 and "c" row 2, and the vacated row 3 must lose its text.
  RemoveRows(m, 1);
  EXPECT_EQ(m.PartEnd[1], 1);
  EXPECT_EQ(m.PartEnd[7], 2);
  EXPECT_EQ(m.ElementText[1], "b");
  EXPECT_EQ(m.ElementText[2], "c");
  EXPECT_EQ(m.ElementText[3], "");
  EXPECT_EQ(PartOfRow(m, 2), 1);
}

TEST(Status, MessagesAndLine) {
  EXPECT_EQ(StatusText(1), "Too many nodes (max 40)");
  EXPECT_EQ(StatusText(27), "Undefined trap 27");
  EXPECT_EQ(StatusText(100), "Sweep stopped");
  Model m;
  EXPECT_EQ(StatusLine(m), "");
  SetStatus(m, 7, " 3 in Probe V 1");
  EXPECT_EQ(StatusLine(m), "Missing label  3 in Probe V 1");
  SetStatus(m, 34);
  m.StatusMessage = "x.ckt, line 3: unexpected end of file";
  EXPECT_EQ(StatusLine(m), "x.ckt, line 3: unexpected end of file ");
}

// The probe rules: a label outside the table is no probe; a file may hold other kind numbers,
// and the analysis measures every one from 2 up, as a current unless it is 2.
TEST(ProbeKinds, OneRuleForEveryLabel) {
  Model m;
  m.ProbeKind[1] = kProbeVoltage;
  m.ProbeKind[2] = kProbeCurrent;
  m.ProbeKind[3] = 1;  // read from a file: no probe
  m.ProbeKind[4] = 7;  // read from a file: measured, as a current
  m.ProbeKind[10] = kProbeVoltage;
  struct Case {
    int label;
    bool measured, voltage, current;
  };
  // Label 4 is measured yet neither voltage nor current: those two checks want the exact kind, so
  // together they do not cover every measured probe.
  for (const Case& c :
       {Case{1, true, true, false}, Case{2, true, false, true}, Case{3, false, false, false},
        Case{4, true, false, false}, Case{5, false, false, false}, Case{10, true, true, false},
        Case{0, false, false, false}, Case{-1, false, false, false}, Case{11, false, false, false},
        Case{32767, false, false, false}}) {
    EXPECT_EQ(IsMeasuredProbe(m, c.label), c.measured) << c.label;
    EXPECT_EQ(IsVoltageProbe(m, c.label), c.voltage) << c.label;
    EXPECT_EQ(IsCurrentProbe(m, c.label), c.current) << c.label;
  }
  EXPECT_EQ(ProbeKindOf(m, 11), kProbeFree);
  EXPECT_EQ(ProbeKindOf(m, 4), 7);
}

}  // namespace
}  // namespace cirvo
