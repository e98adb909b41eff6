// The resonance calculator: its texts, the guard between the fields, both modes and the locks,
// with every result checked against the closed forms f = 1/(2.pi.sqrt(LC)) and 1/(2.pi.RC).
#include "tools/frm_calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "model/notation.h"

namespace cirvo {
namespace {

constexpr double kPi = std::numbers::pi;

// Four significant digits are shown, so a value read back lies within half a unit of the
// fourth digit (plus single precision).
void ExpectShown(const std::string& text, double exact) {
  double shown = ParseValue(text);
  EXPECT_NEAR(shown, exact, std::fabs(exact) * 6e-4) << text;
}

FrmCalc Loaded() {
  FrmCalc calc;
  calc.Load();
  return calc;
}

void TypeIn(FrmCalc& calc, int index, const std::string& text) {
  calc.InField[index].Text = text;
  calc.InFieldChange(index);
}

void TypeF(FrmCalc& calc, const std::string& text) {
  calc.FreqField.Text = text;
  calc.FreqFieldChange();
}

TEST(FrmCalc, StartTextsAndValues) {
  FrmCalc calc = Loaded();
  EXPECT_EQ(calc.Caption, "Resonance calculator");
  EXPECT_EQ(calc.Lblkop.Caption, "F=1/ 2.pi.V(LC)    Click L to get R");
  EXPECT_EQ(calc.RLlabel.Caption, "L");
  EXPECT_EQ(calc.Clabel.Caption, "C");
  EXPECT_EQ(calc.Flabel.Caption, "F");
  EXPECT_EQ(calc.InField[0].Text, "2mH");
  EXPECT_EQ(calc.InField[1].Text, "10uF");
  EXPECT_EQ(calc.FreqField.Text, "1.125 kHz");
  EXPECT_EQ(calc.InField[0].MaxLength, 12);
  EXPECT_EQ(calc.FreqField.MaxLength, 15);
  EXPECT_EQ(calc.BtnLock[0].Caption, "Lock");
  EXPECT_TRUE(calc.BtnLock[0].Value);
  EXPECT_FALSE(calc.BtnLock[1].Value);
  EXPECT_EQ(calc.CalcValues[0], double(ParseValue("2mH")));
  EXPECT_EQ(calc.CalcValues[1], double(ParseValue("10uF")));
  EXPECT_EQ(calc.CalcUnit, "H");
  EXPECT_TRUE(calc.CalcLcMode);
  EXPECT_EQ(calc.CalcGuard, 0);
  // The default texts agree with each other.
  TypeIn(calc, 0, "2mH");
  EXPECT_EQ(calc.FreqField.Text, " 1.125 kHz");
}

TEST(FrmCalc, InputsGiveTheResonanceFrequency) {
  struct Case {
    const char* l;
    const char* c;
    const char* f;
  };
  const Case cases[] = {
      {"1m", "10uF", " 1.592 kHz"},   {"2mH", "10uF", " 1.125 kHz"},   {"1u", "1n", " 5.033 MHz"},
      {"10", "1", " 50.33 mHz"},      {"100nH", "100p", " 50.33 MHz"}, {"-4m", "1u", " 2.516 kHz"},
      {"47u", "2.2 n", " 494.9 kHz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.l) + " " + c.c);
    FrmCalc calc = Loaded();
    TypeIn(calc, 1, c.c);
    TypeIn(calc, 0, c.l);
    EXPECT_EQ(calc.FreqField.Text, c.f);
    double exact = 1 / (2 * kPi * std::sqrt(std::fabs(double(ParseValue(c.l)) * ParseValue(c.c))));
    ExpectShown(calc.FreqField.Text, exact);
    EXPECT_EQ(calc.CalcGuard, 0);
    // The inputs keep what was typed.
    EXPECT_EQ(calc.InField[0].Text, c.l);
    EXPECT_EQ(calc.InField[1].Text, c.c);
  }
}

TEST(FrmCalc, FrequencyChangesOnlyTheInputThatIsNotLocked) {
  struct Case {
    int lock;
    const char* f;
  };
  const Case cases[] = {{0, "1k"}, {1, "1k"}, {0, "50Hz"}, {1, "2.5 MHz"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lock) + " " + c.f);
    FrmCalc calc = Loaded();
    calc.BtnLockClick(c.lock);
    EXPECT_TRUE(calc.BtnLock[c.lock].Value);
    EXPECT_FALSE(calc.BtnLock[1 - c.lock].Value);
    TypeF(calc, c.f);
    double w = 2 * kPi * ParseValue(c.f);
    if (c.lock == 0) {  // L kept, C = 1/(w^2 L)
      EXPECT_EQ(calc.InField[0].Text, "2mH");
      ExpectShown(calc.InField[1].Text, 1 / (w * w * 2e-3));
      EXPECT_EQ(calc.InField[1].Text.back(), 'F');
    } else {  // C kept, L = 1/(w^2 C)
      EXPECT_EQ(calc.InField[1].Text, "10uF");
      ExpectShown(calc.InField[0].Text, 1 / (w * w * 1e-5));
      EXPECT_EQ(calc.InField[0].Text.back(), 'H');
    }
    EXPECT_EQ(calc.FreqField.Text, c.f);
    EXPECT_EQ(calc.CalcGuard, 0);
  }
  FrmCalc calc = Loaded();
  TypeF(calc, "1k");
  EXPECT_EQ(calc.InField[1].Text, " 12.67 uF");
}

TEST(FrmCalc, RcModeAndBack) {
  FrmCalc calc = Loaded();
  calc.RLlabelClick();
  EXPECT_EQ(calc.RLlabel.Caption, "R");
  EXPECT_EQ(calc.CalcUnit, " ohm");
  EXPECT_EQ(calc.Lblkop.Caption, "F=1/ 2.pi.RC    Click R to get L");
  EXPECT_FALSE(calc.CalcLcMode);
  EXPECT_TRUE(calc.BtnLock[1].Value);
  EXPECT_FALSE(calc.BtnLock[0].Value);
  // R = 1/(2.pi.F.C) from F = 1.125 kHz and C = 10 uF.
  EXPECT_EQ(calc.InField[0].Text, " 14.15  ohm");
  ExpectShown(calc.InField[0].Text, 1 / (2 * kPi * 1125 * 1e-5));
  EXPECT_EQ(calc.InField[1].Text, "10uF");

  // Typing R or C now gives the corner frequency.
  TypeIn(calc, 0, "1k");
  EXPECT_EQ(calc.FreqField.Text, " 15.92 Hz");
  ExpectShown(calc.FreqField.Text, 1 / (2 * kPi * 1000 * 1e-5));
  TypeIn(calc, 1, "47n");
  ExpectShown(calc.FreqField.Text, 1 / (2 * kPi * 1000 * double(ParseValue("47n"))));
  // With C locked, F gives R.
  TypeF(calc, "50Hz");
  ExpectShown(calc.InField[0].Text, 1 / (2 * kPi * 50 * double(ParseValue("47n"))));
  EXPECT_EQ(calc.InField[0].Text.substr(calc.InField[0].Text.size() - 4), " ohm");

  calc.RLlabelClick();
  EXPECT_EQ(calc.RLlabel.Caption, "L");
  EXPECT_EQ(calc.CalcUnit, "H");
  EXPECT_EQ(calc.Lblkop.Caption, "F=1/ 2.pi.V(LC)   Click L to get R");
  EXPECT_TRUE(calc.CalcLcMode);
  double w = 2 * kPi * 50;
  ExpectShown(calc.InField[0].Text, 1 / (w * w * double(ParseValue("47n"))));
  EXPECT_EQ(calc.InField[0].Text.back(), 'H');
  EXPECT_EQ(calc.CalcGuard, 0);
}

TEST(FrmCalc, ZeroLeavesTheOtherFieldsAndTheNextKeystrokeCounts) {
  FrmCalc calc = Loaded();
  TypeIn(calc, 1, "0");
  EXPECT_EQ(calc.FreqField.Text, "1.125 kHz");
  EXPECT_EQ(calc.CalcGuard, 0);
  TypeIn(calc, 1, "abc");  // not a number: 0 as well
  EXPECT_EQ(calc.FreqField.Text, "1.125 kHz");
  TypeF(calc, "1k");  // L locked: C from F
  ExpectShown(calc.InField[1].Text, 1 / (std::pow(2 * kPi * 1000, 2) * 2e-3));

  FrmCalc zeroF = Loaded();
  TypeF(zeroF, "0");
  TypeF(zeroF, "x");
  EXPECT_EQ(zeroF.InField[0].Text, "2mH");
  EXPECT_EQ(zeroF.InField[1].Text, "10uF");
  TypeIn(zeroF, 0, "1m");
  EXPECT_EQ(zeroF.FreqField.Text, " 1.592 kHz");
}

TEST(FrmCalc, ARewriteWithTheSameTextDoesNotSwallowTheNextKeystroke) {
  FrmCalc calc = Loaded();
  TypeF(calc, "1k");
  EXPECT_EQ(calc.InField[1].Text, " 12.67 uF");
  TypeF(calc, "1k");  // C is written again with the text it already has
  EXPECT_EQ(calc.CalcGuard, 0);
  TypeIn(calc, 0, "1m");
  ExpectShown(calc.FreqField.Text,
              1 / (2 * kPi * std::sqrt(double(ParseValue("1m")) * calc.CalcValues[1])));
  EXPECT_NE(calc.FreqField.Text, "1k");
}

}  // namespace
}  // namespace cirvo
