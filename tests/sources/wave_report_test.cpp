// The printed wave report's plot never covers the data rows, whatever the printer's line height.
#include <gtest/gtest.h>

#include "files/startup.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "sources/frm_gen2.h"

namespace cirvo {
namespace {

TEST(WaveReport, PlotStartsAt7000OrBelowTheLastLine) {
  struct Case {
    double lineHeight;  // twips per printed line
    double plotTop;
  } cases[] = {{195, 7000}, {200, 7000}, {210, 35 * 210}, {240, 35 * 240}};
  for (const Case& c : cases) {
    Model m;
    ApplyStartDefaults(m);
    m.WaveTrack = 1;
    m.EditGen = 1;
    FakeHost host;
    RecordingSurface plot(7425, 4995);
    FrmGen2 editor(m, host, plot);
    editor.Load();
    host.Printer.LineHeight = c.lineHeight;
    editor.MnuPrintClick();
    ASSERT_EQ(host.DocumentsPrinted, 1);
    // 35 lines: three empty ones, three of texts, 20 data rows and 9 division lines.
    ASSERT_EQ(host.Printer.PrintedLines().size(), 35u);
    const auto pictures = host.Printer.OpsOf(RecordingSurface::OpKind::PaintPicture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->X1, 1000);
    EXPECT_EQ(pictures[0]->Y1, c.plotTop) << c.lineHeight;
    EXPECT_EQ(pictures[0]->PictureWidth * 15, 9000);
    EXPECT_EQ(pictures[0]->PictureHeight * 15, 6000);
  }
}

}  // namespace
}  // namespace cirvo
