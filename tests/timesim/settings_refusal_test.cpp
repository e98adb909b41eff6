// A refused setting's field and message: the window says what to do and marks the field, the
// command line says what was refused; a computed probe (7..9) has no field to mark.
#include "timesim/settings_refusal.h"

#include <gtest/gtest.h>

#include <string>

namespace cirvo {
namespace {

struct RefusalCase {
  SettingsRefusal Why;
  int Channel;
  int Field;
  const char* Window;
  const char* CommandLine;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, MarksItsFieldAndSaysWhy) {
  const RefusalCase& c = GetParam();
  EXPECT_EQ(RefusedField(c.Why, c.Channel), c.Field);
  EXPECT_EQ(RefusalMessage(c.Why, c.Channel, RefusalAudience::Window), c.Window);
  EXPECT_EQ(RefusalMessage(c.Why, c.Channel, RefusalAudience::CommandLine), c.CommandLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{SettingsRefusal::None, 0, 0, "", ""},
        RefusalCase{SettingsRefusal::TimebaseTooLong, 0, 7,
                    "Timebase too long for this circuit: choose fewer seconds per division or "
                    "more iterations.",
                    "timebase rejected: the calculation step is too long for the circuit"},
        RefusalCase{SettingsRefusal::ZeroYPerDiv, 1, 1,
                    "Y/div of channel 1 is zero: enter a size per division such as 1V or 200m.",
                    "a channel's Y/div is zero"},
        RefusalCase{SettingsRefusal::ZeroYPerDiv, 6, 6,
                    "Y/div of channel 6 is zero: enter a size per division such as 1V or 200m.",
                    "a channel's Y/div is zero"},
        RefusalCase{SettingsRefusal::ZeroYPerDiv, 9, 0, "", "a channel's Y/div is zero"}));

}  // namespace
}  // namespace cirvo
