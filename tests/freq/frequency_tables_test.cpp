/*
 * Checks the text tables that list gain and phase at chosen frequencies, one for a single
 * frequency and one for a typed list. A rig loads a model and finds its coefficients, after which
 * the table functions can be called without a sweep. The line functions return the text, and the
 * show functions put it on a recording surface, so both routes are compared with the same literal
 * rows. Models without states make the expected numbers equal to their D entries.
 */
#include "freq/frequency_tables.h"

#include <gtest/gtest.h>

#include "freq/coefficients.h"
#include "freq/freq_fixture.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

namespace cirvo {
namespace {

struct TableRig {
  Model m;
  FreqState f;
  FakeHost host;
  explicit TableRig(const test::StateSpace& ss = test::RcLowPass(1000, 1e-6), double ts = 1e6,
                    const std::vector<int>& labels = {}, const std::vector<int>& current = {}) {
    // The defaults come first because the source in setting 14 has to be there when the
    // coefficients are found.
    test::SweepDefaults(m);
    test::LoadStateSpace(m, ss, ts, -1, {}, labels, current);
    FindCoefficients(m, f, host);
  }
};

std::string Spaces(int n) {
  return std::string(size_t(n), ' ');
}

// The RC low-pass (R 1k, C 1u) at 1 kHz: |T| = 0.15718 (-16.07 dB), -80.96 deg.
TEST(SingleFreqTableTest, RcLowPassAtOneKilohertz) {
  TableRig rig;
  RecordingSurface sf(2955, 1485);
  ShowSingleFreq(rig.m, rig.f, "1k", sf);
  // The blanks are part of the expected text, since the columns are aligned by padding.
  std::vector<std::string> expected{"#     Gain" + Spaces(5) + "Transfer" + Spaces(6) + "Phase",
                                    " 1   -16.07 dB    157.2 mV /V-80.96 "};
  EXPECT_EQ(sf.PrintedLines(), expected);
  EXPECT_EQ(sf.Count(RecordingSurface::OpKind::Cls), 1);
  auto lines = SingleFreqLines(rig.m, rig.f, "1k");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].Colour, rig.m.TraceColour[1]);
}

TEST(SingleFreqTableTest, ProbeNumbersUnitsAndColours) {
  // Outputs 1 and 2 are voltage probe 2 and current probe 5; D = 2 and -0.5, no states.
  test::StateSpace ss;
  ss.outputs = 2;
  // With no states each output still needs its row in C, even though the row is empty.
  ss.C = {{}, {}};
  ss.D = {{2}, {-0.5}};
  TableRig rig(ss, 1, {2, 5}, {5});
  auto lines = SingleFreqLines(rig.m, rig.f, "50");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].Text, " 2   06.02 dB    2 V /V" + Spaces(6) + " 0 ");
  EXPECT_EQ(lines[2].Text, " 5   -06.02 dB    500 mA /V" + Spaces(2) + "-180.01 ");
  // The colour goes by the output number, not the probe number: probe 5 is output 2 and takes the
  // second colour.
  EXPECT_EQ(lines[1].Colour, rig.m.TraceColour[1]);
  EXPECT_EQ(lines[2].Colour, rig.m.TraceColour[2]);
}

// The blank typed after a comma stays in front of its frequency, and the padding shrinks by one so
// that the first column remains 14 characters wide. The clipboard text uses tabs and line breaks
// instead of padding.
TEST(SomeFreqTableTest, ListWithBlanksKeepsEveryPieceAsTyped) {
  TableRig rig;
  RecordingSurface sff(6105, 2370);
  std::string clip;
  ShowSomeFreq(rig.m, rig.f, "1k, 2k,5k", sff, clip);
  SomeFreqTable t = SomeFreqLines(rig.m, rig.f, "1k, 2k,5k");
  EXPECT_EQ(t.Header, std::vector<std::string>{"Frequency       Probe  ( 1 )   deg    "});
  std::vector<std::string> rows{"1kHz  " + Spaces(8) + " 157.2 mV /V -80.96 ",
                                " 2kHz  " + Spaces(7) + " 79.33 mV /V -85.46 ",
                                "5kHz  " + Spaces(8) + " 31.81 mV /V -88.18 "};
  EXPECT_EQ(t.Rows, rows);
  EXPECT_EQ(clip,
            "Frequency     \tProbe  ( 1)   deg"
            "\r\n1kHz  \t 157.2 mV /V   -80.96"
            "\r\n 2kHz  \t 79.33 mV /V   -85.46"
            "\r\n5kHz  \t 31.81 mV /V   -88.18");
  // The rows start at y = 240 below the header.
  auto prints = sff.OpsOf(RecordingSurface::OpKind::Print);
  ASSERT_EQ(prints.size(), 4u);
  EXPECT_EQ(prints[0]->Y1, 0);
  EXPECT_EQ(prints[1]->X1, 0);
  EXPECT_EQ(prints[1]->Y1, 240);
  EXPECT_EQ(prints[1]->Text, rows[0]);
}

// An empty list counts as one empty piece, which is evaluated at 0 Hz, where the low-pass has gain
// 1 and phase 0.
TEST(SomeFreqTableTest, EmptyListGivesOneRowAtZeroHertz) {
  TableRig rig;
  SomeFreqTable t = SomeFreqLines(rig.m, rig.f, "");
  EXPECT_EQ(t.Rows, std::vector<std::string>{"Hz  " + Spaces(10) + " 1 V /V" + Spaces(6) + " 0 "});
  EXPECT_EQ(t.ClipText, "Frequency     \tProbe  ( 1)   deg\r\nHz  \t 1 V /V    0");
}

TEST(SomeFreqTableTest, AtMostThreeProbesWithTheirNumbersAndUnits) {
  test::StateSpace ss;
  ss.outputs = 5;
  ss.C = {{}, {}, {}, {}, {}};
  ss.D = {{1}, {2}, {3}, {4}, {5}};
  TableRig rig(ss, 1, {2, 5, 7, 8, 9}, {5});
  SomeFreqTable t = SomeFreqLines(rig.m, rig.f, "1k");
  EXPECT_EQ(t.Header, std::vector<std::string>{"Frequency       Probe  ( 2 )   deg    "
                                               "Probe  ( 5 )   deg    Probe  ( 7 )   deg    "});
  ASSERT_EQ(t.Rows.size(), 1u);
  // Output j has the gain j at any frequency, so a number found in the row tells which output was
  // printed.
  EXPECT_NE(t.Rows[0].find(" 1 V /V"), std::string::npos);
  EXPECT_NE(t.Rows[0].find(" 2 A /V"), std::string::npos);  // output 2 is current probe 5
  EXPECT_NE(t.Rows[0].find(" 3 V /V"), std::string::npos);
  EXPECT_EQ(t.Rows[0].find(" 4 V /V"), std::string::npos);
}

// The whole part is filled up to two digits without counting the sign, and larger numbers get
// wider. Rounding comes before the sign: -0.001 gives 00.00 without a minus, and 9.999 carries
// over to 10.00.
TEST(FormatTest, TwoDigitsTwoDecimals) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {{0, "00.00"},        {3.14159, "03.14"}, {-3.5, "-03.50"},
               {123.456, "123.46"}, {-0.001, "00.00"},  {9.999, "10.00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatTwoDigitsTwoDecimals(c.x), c.text) << c.x;
}

}  // namespace
}  // namespace cirvo
