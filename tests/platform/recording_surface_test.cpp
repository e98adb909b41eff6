/*
 * Exercises two test doubles: a surface that paints pixels and records its operations, and a host
 * that answers from a script. Coordinates are twips, 15 to a pixel, and the mode, colours and text
 * position are state that later drawing calls pick up. The host uses queued or preset answers,
 * falls back to a default when none is left, and keeps the requests for inspection.
 */
#include "support/recording_surface.h"

#include <gtest/gtest.h>

#include "support/fake_host.h"

namespace cirvo {
namespace {

using Kind = RecordingSurface::OpKind;

TEST(RecordingSurface, NotXorDrawingTwiceRestoresThePicture) {
  RecordingSurface s(3000, 2000);
  s.Cls();
  s.FilledBox(300, 300, 900, 900, Rgb(10, 200, 30));  // something under the drawing
  Bitmap before = s.Snapshot();
  s.Mode = DrawMode::NotXorPen;
  s.DrawWidth = 2;
  // With D the old pixel and P the pen, the mode stores NOT (D XOR P), and a second pass with the
  // same P gives D again. The shapes overlap on purpose: this holds only if both passes touch the
  // same pixels equally often.
  auto drawAll = [&] {
    s.Line(0, 0, 2900, 1800, kBlack);
    s.Line(150, 1500, 2400, 150, Rgb(255, 0, 0));
    s.Box(150, 150, 1500, 1200, kBlack);
    s.FilledBox(600, 600, 1200, 1500, Rgb(0, 0, 255));
    s.Circle(1500, 1000, 450, kBlack);
    s.PSet(75, 75, kBlack);
  };
  drawAll();
  EXPECT_GT(s.InkPixels(), 0);
  EXPECT_NE(s.Snapshot().Pixels, before.Pixels);
  drawAll();
  EXPECT_EQ(s.Snapshot().Pixels, before.Pixels);
}

TEST(RecordingSurface, SourceInvertPictureTwiceRestores) {
  RecordingSurface s(1500, 1500);
  Bitmap symbol(5, 4, kWhite);
  symbol.At(1, 1) = kBlack;
  symbol.At(3, 2) = Rgb(1, 2, 3);
  Bitmap before = s.Snapshot();
  // Twip 150 is pixel 10, so the symbol's black pixel (1, 1) lands at twip 165. Black is zero
  // under XOR and leaves the white ground as it was.
  s.PaintPicture(symbol, 150, 150, RasterOp::SourceInvert);
  // White XOR white is black: inversion painting makes the picture's white parts show ink.
  EXPECT_EQ(s.Point(150 + 15, 150 + 15), kWhite);
  EXPECT_EQ(s.Point(150, 150), kBlack);
  s.PaintPicture(symbol, 150, 150, RasterOp::SourceInvert);
  EXPECT_EQ(s.Snapshot().Pixels, before.Pixels);
  EXPECT_EQ(s.Count(Kind::PaintPicture), 2);
}

TEST(RecordingSurface, PointReadsBackWhatWasDrawn) {
  RecordingSurface s(1500, 1500);
  const uint32_t red = Rgb(255, 0, 0);
  s.PSet(300, 450, red);
  EXPECT_EQ(s.Point(300, 450), red);
  EXPECT_EQ(s.Point(314, 464), red);  // same 15-twip pixel
  EXPECT_EQ(s.Point(315, 450), kWhite);
  EXPECT_EQ(s.Point(-1, 0), s.BackColour);
  // 1500 twips make 100 pixels, numbered 0 to 99, so this is the first one past the edge.
  EXPECT_EQ(s.Point(1500, 0), s.BackColour);  // outside the picture

  // A horizontal line covers its first point but not its last.
  s.Line(0, 900, 150, 900, kBlack);
  EXPECT_EQ(s.Point(0, 900), kBlack);
  EXPECT_EQ(s.Point(135, 900), kBlack);
  EXPECT_EQ(s.Point(150, 900), kWhite);

  s.Mode = DrawMode::Blackness;
  s.PSet(600, 600, red);
  EXPECT_EQ(s.Point(600, 600), kBlack);
  s.Mode = DrawMode::Invert;
  // The pen colour plays no part in this mode. The result is white only because the step before
  // left this pixel black.
  s.PSet(600, 600, red);
  EXPECT_EQ(s.Point(600, 600), kWhite);
}

TEST(RecordingSurface, DottedLineSkipsPixels) {
  RecordingSurface s(1500, 300);
  s.Style = LineStyle::Dot;
  // The end at 135 twips is pixel 9, which is left out. Pixels 0 to 8 remain, one in three is
  // painted, and including the end would have made four.
  s.Line(0, 0, 15 * 9, 0);
  EXPECT_EQ(s.InkPixels(), 3);  // pixels 0, 3, 6
  EXPECT_EQ(s.Ops.back().Style, LineStyle::Dot);
}

TEST(RecordingSurface, ClsClearsToBackColourAndHomesTheTextPosition) {
  RecordingSurface s(1500, 1500);
  s.ForeColour = Rgb(0, 128, 0);
  s.FilledBox(0, 0, 1499, 1499);
  EXPECT_EQ(s.Point(700, 700), Rgb(0, 128, 0));
  s.CurrentX = 500;
  s.CurrentY = 700;
  s.BackColour = Rgb(255, 255, 0);
  s.Cls();
  EXPECT_EQ(s.Point(700, 700), Rgb(255, 255, 0));
  // Ink is counted against the current back colour, so a picture that is yellow all over has none.
  EXPECT_EQ(s.InkPixels(), 0);
  EXPECT_EQ(s.CurrentX, 0);
  EXPECT_EQ(s.CurrentY, 0);
  EXPECT_EQ(s.Count(Kind::Cls), 1);
}

TEST(RecordingSurface, PrintRecordsTextAndMovesTheTextPosition) {
  RecordingSurface s;
  s.CurrentX = 1000;
  s.CurrentY = 450;
  s.ForeColour = Rgb(0, 0, 255);
  s.Print("Probe ");
  // Each character advances 105 twips whatever the letter, and a line is 195 twips high, so the
  // figures here need no real font.
  EXPECT_EQ(s.CurrentX, 1000 + 6 * 105);
  s.Print("1", true);
  EXPECT_EQ(s.CurrentX, 0);
  EXPECT_EQ(s.CurrentY, 450 + 195);
  // The first piece did not end its line, so both pieces come back as one entry although they are
  // two operations.
  EXPECT_EQ(s.PrintedLines(), std::vector<std::string>{"Probe 1"});
  auto prints = s.OpsOf(Kind::Print);
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0]->X1, 1000);
  EXPECT_EQ(prints[1]->X1, 1000 + 630);
  EXPECT_EQ(prints[1]->Colour, Rgb(0, 0, 255));
  EXPECT_EQ(s.InkPixels(), 0);  // text is not rasterised
  EXPECT_EQ(s.TextHeight("a\nb"), 390);
}

TEST(FakeHost, AnswersFromItsScript) {
  FakeHost host;
  host.MessageBoxAnswers.push_back(MsgResult::No);
  EXPECT_EQ(host.MessageBox("Save circuit ?", "CIRVO", MsgButtons::YesNoCancel, MsgIcon::Question),
            MsgResult::No);
  // The one queued answer is used up, so the host falls back to Ok.
  EXPECT_EQ(host.MessageBox("Done", "", MsgButtons::OkCancel, MsgIcon::None), MsgResult::Ok);
  ASSERT_EQ(host.MessageBoxes.size(), 2u);
  EXPECT_EQ(host.MessageBoxes[0].Text, "Save circuit ?");
  EXPECT_EQ(host.MessageBoxes[0].Icon, MsgIcon::Question);

  host.AnswerFile("/tmp/a.ckt");
  FileDialogRequest request;
  request.Title = "Open";
  EXPECT_EQ(host.FileDialog(request), std::optional<std::string>("/tmp/a.ckt"));
  EXPECT_EQ(host.FileDialog(request), std::nullopt);  // nothing scripted: cancelled
  EXPECT_EQ(host.FileDialogs.size(), 2u);

  host.SaveSetting("Cirvo", "Prefs", "Dots", "1");
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "Dots", "0"), "1");
  EXPECT_EQ(host.GetSetting("Cirvo", "Prefs", "USRes", "0"), "0");

  std::string error;
  host.PrintAnswer = FakeHost::PrintScript::Fail;
  EXPECT_EQ(host.BeginPrint(false, error), nullptr);
  EXPECT_FALSE(error.empty());
  // The same error string is passed again: a cancelled print must empty it, since a null surface
  // with no message is how a caller tells cancelling from failing.
  host.PrintAnswer = FakeHost::PrintScript::Cancel;
  EXPECT_EQ(host.BeginPrint(true, error), nullptr);
  EXPECT_TRUE(error.empty());
  host.PrintAnswer = FakeHost::PrintScript::Print;
  EXPECT_EQ(host.BeginPrint(false, error), &host.Printer);
  EXPECT_TRUE(host.EndPrint());
  EXPECT_EQ(host.DocumentsPrinted, 1);

  int clicksAt = 0;
  // The callback gets the running number of the call, which lets a test act at a chosen point in a
  // waiting loop.
  host.OnDoEvents = [&](int n) {
    if (n == 3) clicksAt = n;
  };
  for (int i = 0; i < 5; ++i) host.DoEvents();
  EXPECT_EQ(clicksAt, 3);
  EXPECT_EQ(host.DoEventsCount, 5);

  host.SecondsStep = 0.5;
  // The clock starts at noon, 12 * 3600 = 43200, and moves on by the step only after a reading is
  // given.
  EXPECT_EQ(host.SecondsSinceMidnight(), 43200);
  EXPECT_EQ(host.SecondsSinceMidnight(), 43200.5);
}

TEST(FakeHost, RandomIsUniformAndRepeatable) {
  FakeHost a, b;
  a.SetSeed(42);
  b.SetSeed(42);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    double r = a.Random();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ASSERT_EQ(r, b.Random());
    sum += r;
  }
  // The mean of 20000 uniform values strays by about 0.002, so 0.01 is a wide margin, and the
  // fixed seed makes every run alike.
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

}  // namespace
}  // namespace cirvo
