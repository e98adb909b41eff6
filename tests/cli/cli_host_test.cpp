// cirvo-cli's own host: every question has its fixed answer and is shown on stderr.
#include "cli_host.h"

#include <gtest/gtest.h>

#include <string>

namespace cirvo::cli {
namespace {

// A button set offering Yes is answered Yes and the others Ok, so a run never waits for input. The
// line on stderr is the title, a colon and the text.
TEST(CliHost, AnswersEveryQuestionWithItsFirstButtonAndShowsIt) {
  struct Case {
    MsgButtons buttons;
    MsgResult answer;
  } cases[] = {{MsgButtons::Ok, MsgResult::Ok},
               {MsgButtons::OkCancel, MsgResult::Ok},
               {MsgButtons::YesNo, MsgResult::Yes},
               {MsgButtons::YesNoCancel, MsgResult::Yes}};
  for (const Case& c : cases) {
    CliHost host;
    // Google Test allows one stderr capture at a time. GetCapturedStderr ends it, which lets the
    // next turn of the loop start another.
    testing::internal::CaptureStderr();
    EXPECT_EQ(host.MessageBox("Save the circuit?", "Cirvo", c.buttons, MsgIcon::Question),
              c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cirvo: Save the circuit?\n");
  }
}

TEST(CliHost, ChoosesNoFileAndPrintsNothing) {
  CliHost host;
  FileDialogRequest request;
  request.Title = "Open circuit";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(host.FileDialog(request).has_value());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("\"Open circuit\""), std::string::npos);

  std::string error;
  EXPECT_EQ(host.BeginPrint(true, error), nullptr);
  EXPECT_EQ(error, "cirvo-cli does not print");  // a failure, not a cancel: the error says so
  EXPECT_FALSE(host.EndPrint());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(host.ShowHelp("Scope"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "cirvo-cli: no help viewer for Scope\n");
}

TEST(CliHost, KeepsSettingsAndTextForTheRunOnly) {
  CliHost host;
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "Unit", "none"), "none");
  host.SaveSetting("Cirvo", "Prefs", "Unit", "ms");
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "Unit", "none"), "ms");
  // The temporary host is a second, new one. It gets the default back, which shows that the saved
  // "ms" lives in the first host object and not in a store that both share.
  EXPECT_EQ(CliHost().GetSetting("Cirvo", "Prefs", "Unit", "none"), "none");
  host.SetClipboardText("V1 1.5");
  EXPECT_EQ(host.ClipboardText(), "V1 1.5");
}

// The test repeats the generator's arithmetic, so a changed constant or seed fails at the first
// number. Hosts a and b are drawn in turn, which would also expose a state shared between them.
TEST(CliHost, GivesTheSameRandomNumbersOnEveryRun) {
  CliHost a, b;
  uint64_t state = 1;
  for (int i = 0; i < 1000; ++i) {
    // The unsigned product wraps modulo 2^64, which is part of the sequence. From state 1 the
    // first step gives 7806831264735756412.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Dropping 11 bits leaves 53, as many as a double holds exactly, and the divisor is 2^53. The
    // result is exact and below 1, so comparing with == is sound. The first number is about 0.423.
    const double expected = double(state >> 11) / 9007199254740992.0;
    const double r = a.Random();
    ASSERT_EQ(r, expected) << i;
    ASSERT_EQ(b.Random(), r) << i;
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 1);
  }
}

TEST(CliHost, ReadsTheRealClocks) {
  CliHost host;
  const double t0 = host.MonotonicSeconds();
  // Not "greater than": two readings close together may be equal.
  EXPECT_GE(host.MonotonicSeconds(), t0);
  const double s = host.SecondsSinceMidnight();
  EXPECT_GE(s, 0);
  // A day has 86400 seconds; the bound leaves one second above that.
  EXPECT_LT(s, 86401);
  EXPECT_EQ(host.Date().size(), 10u);  // dd-mm-yyyy
}

}  // namespace
}  // namespace cirvo::cli
