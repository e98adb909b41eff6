// What the program reads from a typed value, as the boxes' tooltips tell it: the element
// values, the oscilloscope's timebase and resolution, the frequency window's fields.
#include <gtest/gtest.h>

#include "editor/editor_fixture.h"
#include "editor/value_box_hint.h"
#include "freq/frequency_sweep.h"
#include "timesim/discretisation.h"

namespace cirvo::test {
namespace {

// Letter case decides the multiplier and the number ends at the first character that does not fit:
// 4K7 stops before K and reads as 4, while 4k7 stops after k and reads as 4 k. Text without a
// number reads as 0, but an empty value, a source name and a free text give no reading at all. For
// the diode and the controlled source only the first item is told.
TEST(ValueReading, ElementTextsInTheProgramsUnits) {
  struct Case {
    int kind;
    const char *text, *reading;
  } cases[] = {
      {kResistor, "4K7", "Reads as 4 \u03A9"},  // K is no multiplier letter
      {kResistor, "4k7", "Reads as 4 k\u03A9"},
      {kResistor, "4.7k", "Reads as 4.7 k\u03A9"},
      {kResistor, "1M", "Reads as 1 M\u03A9"},
      {kResistor, "1m", "Reads as 1 m\u03A9"},
      {kResistor, "abc", "Reads as 0 \u03A9"},
      {kCapacitor, "10u", "Reads as 10 uF"},
      {kCapacitor, "10u,5", "Reads as 10 uF, starting at 5 V"},
      {kInductor, "2m,0.5", "Reads as 2 mH, starting at 500 mA"},
      {kDiode, "0.1,2P", "Ron reads as 100 m\u03A9"},
      {kControlledVoltage, "10,2", "Gain reads as 10"},
      {kVoltageSource, "Sine1", ""},
      {kText, "hello", ""},
      {kResistor, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueReading(c.kind, c.text), c.reading) << c.text;
}

// The two fields treat bad input differently. A timebase that is not above 0 is replaced by 1
// s/div and the tooltip says so, whereas a resolution is silently held within 1 to 199, so 0
// becomes 1 and 500 becomes 199.
TEST(ValueReading, TimebaseAndResolutionAsTheSweepTakesThem) {
  EXPECT_EQ(TimebaseReading("10m"), "Reads as 10 ms/div");
  EXPECT_EQ(TimebaseReading("abc"), "Reads as 1 s/div (no time above 0 was found)");
  EXPECT_EQ(TimebaseReading("-5m"), "Reads as 1 s/div (no time above 0 was found)");
  EXPECT_EQ(ResolutionReading("2"), "Reads as 2 iterations per pixel");
  EXPECT_EQ(ResolutionReading("2+"), "Reads as 2 iterations per pixel");
  EXPECT_EQ(ResolutionReading("0"), "Reads as 1 iteration per pixel");
  EXPECT_EQ(ResolutionReading("500"), "Reads as 199 iterations per pixel");
  // The flag picks the unit: false reads the channel in volts, true in amperes. The optional
  // second item is a shift in divisions.
  EXPECT_EQ(ChannelReading("2", false), "Reads as 2 V/div");
  EXPECT_EQ(ChannelReading("500m,1.5", true), "Reads as 500 mA/div, shifted 1.5 div");
  EXPECT_EQ(ChannelReading("1,-2", false), "Reads as 1 V/div, shifted -2 div");
  EXPECT_EQ(ChannelReading("0", false), "Reads as 0 V/div: the sweep refuses it");
  EXPECT_EQ(ChannelReading("abc", false), "Reads as 0 V/div: the sweep refuses it");
  // The step the reading stands for is the one the sweep uses.
  EXPECT_DOUBLE_EQ(CalculationStep("abc", "500"), 1 / (199 * 48.0));
}

// The index selects the field and with it the rule. Field 2 is held within 100 to 1000, so 50
// reads as 100 and 5000 as 1000. A 0 in field 6 gives 6 dB/div, and 200 in field 8 gives 90
// deg/div.
TEST(ValueReading, FrequencyFieldsAsTheSweepTakesThem) {
  struct Case {
    int index;
    const char *text, *reading;
  } cases[] = {
      {0, "10", "Reads as 10 Hz"},
      {1, "5k", "Reads as 5 kHz"},
      {1, "5K", "Reads as 5 Hz"},
      {2, "50", "Reads as 100 intervals"},
      {2, "220", "Reads as 220 intervals"},
      {2, "5000", "Reads as 1000 intervals"},
      {4, "SINE1", ""},
      {6, "0", "Reads as 6 dB/div"},
      {6, "10", "Reads as 10 dB/div"},
      {7, "-90", "Reads as -90 deg in the middle"},
      {8, "200", "Reads as 90 deg/div"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FreqSettingReading(c.index, c.text), c.reading) << c.index << " " << c.text;
}

// Typing into the value box: its tooltip says what was read, above the hint of the kind.
class ValueBoxReadingTest : public EditorTest {};

TEST_F(ValueBoxReadingTest, TheBoxTellsWhatTheTypedValueReadsAs) {
  InsertElement(m, 0, 34, kResistor, 0, "1k");
  Tool(0);
  float x, y;
  FrmMain::ElementCentre(34, x, y);
  Click(x, y);
  w->Text2.Text = "4K7";
  // The handler is called directly after the text is set, as typing would do.
  w->Text2Change();
  EXPECT_EQ(m.ElementText[1], "4K7") << "what is read does not change the text";
  // A search from the end limited to position 0 returns 0 only when the tooltip begins with the
  // reading and its blank line.
  EXPECT_EQ(w->Text2.ToolTip.rfind("Reads as 4 \u03A9\n\n", 0), 0u) << w->Text2.ToolTip;
  EXPECT_NE(w->Text2.ToolTip.find(ValueBoxHintFor(kResistor).ToolTip), std::string::npos);
}

}  // namespace
}  // namespace cirvo::test
