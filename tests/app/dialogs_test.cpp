// The dialog windows on the screen: each opened as the main window opens it, driven through its
// widgets as the user would, with the result checked in the model, the settings store, the
// library file or the pixels.
#include "dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <memory>

#include "calc_view.h"
#include "files/library_file.h"
#include "files/startup.h"
#include "gen2_view.h"
#include "gens_view.h"
#include "info_view.h"
#include "lib_view.h"
#include "model/notation.h"
#include "prefs_view.h"
#include "qt_text.h"
#include "sources/gen_catalogue.h"
#include "spice_export_view.h"
#include "support/fake_host.h"
#include "surface_widget.h"
#include "timer_view.h"

namespace cirvo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Typed characters, as the keyboard delivers them to the focused box.
void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    const int key = c == '\n' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
    const QString typed = c == '\n' ? QString("\r") : QString(c);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
    QApplication::sendEvent(w, &release);
  }
}

// Replaces the text of a field by typing.
void Retype(QLineEdit* field, const QString& text) {
  field->selectAll();
  Type(field, text);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// A point of the widget that clicks it: near its left edge, where a check box has its box.
QPoint ClickPoint(QWidget* w) {
  return {std::min(6, w->width() / 2), w->height() / 2};
}

void Press(QWidget* w, QPoint at = {-1, -1}) {
  if (at.x() < 0) at = ClickPoint(w);
  Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
void Release(QWidget* w, QPoint at = {-1, -1}) {
  if (at.x() < 0) at = ClickPoint(w);
  Mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
void Click(QWidget* w) {
  Press(w);
  Release(w);
}

// Runs fn on the modal dialog of type D once it is open (from inside its exec()).
template <class D>
void WhenOpen(std::function<void(D&)> fn) {
  QTimer::singleShot(0, [fn] {
    auto* dialog = qobject_cast<QWidget*>(QApplication::activeModalWidget());
    auto* d = dynamic_cast<D*>(dialog);
    if (d == nullptr) {
      ADD_FAILURE() << "the dialog is not open";
      if (dialog) dialog->close();
      return;
    }
    fn(*d);
  });
}

// A number written with its unit, such as "1.592 kHz" or "14.15 ohm".
double ValueOf(const QString& text) {
  return double(ParseValue(ToStdString(text)));
}

std::string Key(const Model&, FakeHost& host, const char* key) {
  return host.GetSetting("Cirvo", "Prefs", key, "<missing>");
}

// --- preferences ---

TEST(PrefsDialog, ShowsThePrefsAndWritesEveryKeyWhenClosed) {
  struct Case {
    const char* how;
    bool ok;  // "OK", or the close box
  } cases[] = {{"OK", true}, {"close box", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Model m;
    SetDefaultPrefs(m);  // dots and printer set-up on, the others off
    FakeHost host;
    PrefsView view(m, host);
    EXPECT_EQ(view.windowTitle(), "Preferences");
    const char* captions[7] = {
        "Use Node dots",           "Use US resistorsymbol", "Use NO autoranging", "-",
        "Print Circuit as Bitmap", "Show printer setup",    "Debug mode"};
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(view.Check(i)->text(), captions[i]);
      EXPECT_EQ(view.Check(i)->isChecked(), i == 0 || i == 5) << i;
    }
    view.show();
    Click(view.Check(1));  // US resistors on
    Click(view.Check(0));  // node dots off
    EXPECT_EQ(m.Prefs[1], 0) << "nothing is taken back before the dialog closes";
    if (c.ok) {
      Click(view.Ok());
    } else {
      view.close();
    }
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(m.Prefs[0], 0);
    EXPECT_EQ(m.Prefs[1], 1);
    EXPECT_EQ(m.Prefs[5], 1);
    const char* expected[7] = {"0", "1", "0", "0", "0", "1", "0"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Key(m, host, kPrefKeys[size_t(i)].Key), expected[i]) << i;
  }
}

TEST(PrefsDialog, OpensModallyFromTheEntryPoint) {
  Model m;
  SetDefaultPrefs(m);
  FakeHost host;
  bool acted = false;
  WhenOpen<PrefsView>([&](PrefsView& d) {
    acted = true;
    EXPECT_TRUE(d.isModal());
    Click(d.Check(6));
    EXPECT_TRUE(d.Check(6)->isChecked());
    EXPECT_EQ(d.Core().Check[6].Value, 1);
    Click(d.Ok());
  });
  RunPrefsDialog(nullptr, m, host);
  EXPECT_TRUE(acted);
  EXPECT_EQ(m.Prefs[6], 1);
  EXPECT_EQ(Key(m, host, "DebugMode"), "1");
}

// --- resonance calculator ---

TEST(Calculator, TypingLAndCGivesTheResonanceFrequency) {
  CalcView view;
  view.show();
  EXPECT_EQ(view.windowTitle(), "Resonance calculator");
  EXPECT_EQ(view.InField(0)->text(), "2mH");
  EXPECT_EQ(view.InField(1)->text(), "10uF");
  EXPECT_EQ(view.FreqField()->text(), "1.125 kHz");
  EXPECT_EQ(view.Lblkop()->text(), "F=1/ 2.pi.V(LC)    Click L to get R");

  Retype(view.InField(0), "1m");
  EXPECT_EQ(view.InField(0)->text(), "1m");
  const double f1 = 1 / (2 * kPi * std::sqrt(1e-3 * 10e-6));  // 1591.5 Hz
  EXPECT_TRUE(view.FreqField()->text().endsWith("Hz")) << ToStdString(view.FreqField()->text());
  EXPECT_NEAR(ValueOf(view.FreqField()->text()), f1, f1 * 5e-4);

  Retype(view.InField(1), "100n");
  const double f2 = 1 / (2 * kPi * std::sqrt(1e-3 * 100e-9));  // 15.92 kHz
  EXPECT_NEAR(ValueOf(view.FreqField()->text()), f2, f2 * 5e-4);
  EXPECT_EQ(view.InField(0)->text(), "1m") << "an input is only rewritten when F is typed";

  // F typed with L locked (the start): C follows, L stays.
  Retype(view.FreqField(), "10k");
  const double c = 1 / (1e-3 * std::pow(2 * kPi * 1e4, 2));  // 253.3 nF
  EXPECT_TRUE(view.InField(1)->text().endsWith("F"));
  EXPECT_NEAR(ValueOf(view.InField(1)->text()), c, c * 5e-4);
  EXPECT_EQ(view.InField(0)->text(), "1m");
}

TEST(Calculator, ClickOnLSwitchesToRAndLocksC) {
  CalcView view;
  view.show();
  Click(view.RLlabel());
  EXPECT_EQ(view.RLlabel()->text(), "R");
  EXPECT_EQ(view.Lblkop()->text(), "F=1/ 2.pi.RC    Click R to get L");
  EXPECT_TRUE(view.BtnLock(1)->isChecked());
  EXPECT_FALSE(view.BtnLock(0)->isChecked());
  const double r = 1 / (2 * kPi * 1125 * 10e-6);  // 14.15 ohm
  EXPECT_TRUE(view.InField(0)->text().endsWith(" ohm")) << ToStdString(view.InField(0)->text());
  EXPECT_NEAR(ValueOf(view.InField(0)->text()), r, r * 5e-4);
  // Now F moves R, C stays.
  Retype(view.FreqField(), "100");
  EXPECT_NEAR(ValueOf(view.InField(0)->text()), 1 / (2 * kPi * 100 * 10e-6), 0.2);
  EXPECT_EQ(view.InField(1)->text(), "10uF");
  // Back to L: the lock on the first input can be chosen again.
  Click(view.BtnLock(0));
  EXPECT_TRUE(view.BtnLock(0)->isChecked());
  EXPECT_FALSE(view.BtnLock(1)->isChecked());
}

// Every caption of a fixed-size label fits inside it, also in the platform's wider faces.
void ExpectCaptionsFit(QWidget* dialog) {
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    SCOPED_TRACE(ToStdString(label->text()));
    if (label->wordWrap()) {
      EXPECT_LE(
          metrics.boundingRect(room, Qt::TextWordWrap | int(label->alignment()), label->text())
              .height(),
          room.height());
    } else {
      EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
    }
  }
}

TEST(DialogCaptions, FitTheirLabels) {
  Model m;
  SetSweepDefaults(m);
  CalcView calc;
  ExpectCaptionsFit(&calc);
  Click(calc.RLlabel());  // the other hint text
  ExpectCaptionsFit(&calc);
  TimerView timer(m, 1e-6);
  ExpectCaptionsFit(&timer);
}

// --- library ---

std::string Padded(const std::string& s, size_t n) {
  std::string out = s.substr(0, std::min(n, s.size()));
  out.resize(n, ' ');
  return out;
}

TEST(LibraryDialog, AddThenUseWithATemporaryLibrary) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string lib = ToStdString(dir.path()) + "/" + kLibraryFileName;
  Model m;
  m.SubSize[1] = 2;
  InsertElement(m, 1, 2, 2, 1, "1k");
  InsertElement(m, 1, 3, 3, 0, "10uF");
  InsertElement(m, 0, 37, 26, 0, "Filter");
  // Symbol: the first 15 pixels of row 0 set (a 0 bit is a stroke), the rest blank.
  for (int w = 0; w < kSymbolWords; ++w) m.SubSymbol[1][size_t(w)] = 0x7FFF;
  m.SubSymbol[1][0] = 0;
  m.LibSub = 1;
  m.LibEntryName = Padded("Filter", 44);
  FakeHost host;
  host.ProgramFolderText = ToStdString(dir.path());
  host.UserDataFolderText = ToStdString(dir.path());
  std::vector<int> refreshed;

  {
    LibView view(
        m, host, [&](int k) { refreshed.push_back(k); }, lib);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Library");
    EXPECT_EQ(view.Kop()->text(), "File empty");
    Click(view.CmdAdd());
    EXPECT_TRUE(view.Kop()->text().startsWith("  Filter"));
    EXPECT_EQ(view.LblFout()->text(), "");
    view.close();
  }
  // The back link and the entry's 292 bytes of name and symbol, 50 a row, the final long.
  EXPECT_EQ(std::filesystem::file_size(lib), 296u + 50u * 2 + 4u);

  // A second circuit without the subcircuit uses the entry.
  Model other;
  bool closedByUse = false;
  {
    LibView view(
        other, host, [&](int k) { refreshed.push_back(k); }, lib);
    view.show();
    EXPECT_TRUE(view.Kop()->text().startsWith("  Filter"));
    // The symbol is drawn in the picture: row 0 black for 15 pixels, white after them.
    const QtSurface& small = view.Small()->Surface();
    EXPECT_EQ(small.Point(0, 0), kBlack);
    EXPECT_EQ(small.Point(14 * 15, 0), kBlack);
    EXPECT_EQ(small.Point(15 * 15, 0), kWhite);
    EXPECT_EQ(small.Point(0, 15), kWhite);
    Click(view.CmdUse());
    closedByUse = !view.isVisible() && view.result() == QDialog::Accepted;
  }
  EXPECT_TRUE(closedByUse);
  EXPECT_EQ(other.LibSub, 1);
  EXPECT_EQ(other.SubSize[1], 2);
  EXPECT_EQ(other.SubSymbol[1], m.SubSymbol[1]);
  ASSERT_EQ(refreshed, std::vector<int>{1});
  // The instance in the main circuit carries the entry's name; the rows are in part 1.
  bool instance = false;
  for (int r = other.PartEnd[0] + 1; r <= other.PartEnd[1]; ++r)
    if (other.Elements[size_t(r)].Kind == 26 && other.ElementText[size_t(r)] == "Filter")
      instance = true;
  EXPECT_TRUE(instance);
  EXPECT_EQ(other.PartEnd[2] - other.PartEnd[1], 2);
  EXPECT_EQ(other.ElementText[size_t(other.PartEnd[1] + 1)], "1k");
  EXPECT_EQ(other.ElementText[size_t(other.PartEnd[1] + 2)], "10uF");
}

// --- about box ---

TEST(AboutWindow, EditedDescriptionGoesBackWhenTheWindowCloses) {
  Model m;
  m.CircuitInfo = "A filter";
  m.Unsaved = false;
  InfoView view(m);
  view.ShowModeless();
  EXPECT_TRUE(view.isVisible());
  EXPECT_FALSE(view.isModal());
  EXPECT_EQ(view.InfoField()->toPlainText(), "A filter");
  EXPECT_EQ(view.Vers()->text(), kVersionLine);
  EXPECT_FALSE(view.Picture1()->pixmap().isNull()) << "the logo beside the program";
  view.InfoField()->moveCursor(QTextCursor::End);
  Type(view.InfoField(), "\nsecond line");
  EXPECT_EQ(m.CircuitInfo, "A filter") << "taken back only at closing";
  view.close();
  EXPECT_EQ(m.CircuitInfo, "A filter\nsecond line");
  EXPECT_FALSE(m.Unsaved);
  EXPECT_EQ(view.InfoField()->toPlainText(), "");
}

TEST(AboutWindow, HelpMenuShowsItModally) {
  Model m;
  m.CircuitInfo = "abc";
  InfoView view(m);
  bool acted = false;
  WhenOpen<InfoView>([&](InfoView& d) {
    acted = true;
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.InfoField()->toPlainText(), "abc");
    d.InfoField()->moveCursor(QTextCursor::End);
    Type(d.InfoField(), "d");
    d.close();
  });
  view.ShowModal();
  EXPECT_TRUE(acted);
  EXPECT_EQ(m.CircuitInfo, "abcd");
}

// --- generator setting ---

Model GeneratorModel(const std::string& sourceText, int kind) {
  Model m;
  m.ProgramFolder = CIRVO_SOURCE_DIR "/data";
  for (auto& g : m.Generators) g.Setting[0] = "*";
  int row = InsertElement(m, 0, 19, kind, 0, sourceText);
  m.EditKind = int16_t(kind);
  m.EditGenName = UpperFirst(sourceText, 5);
  m.EditGen = int16_t(WhichGenerator(m, row));
  return m;
}

TEST(GeneratorDialog, SineFieldsAndOkUseThis) {
  Model m = GeneratorModel("Sine1", kCurrentSource);
  ASSERT_GE(m.EditGen, 1);
  const int slot = m.EditGen;
  bool acted = false;
  WhenOpen<GensView>([&](GensView& d) {
    acted = true;
    EXPECT_EQ(d.windowTitle(), "Generator setting");
    EXPECT_EQ(d.Label1(0)->text(), "Sine generator");
    EXPECT_EQ(d.Label1(2)->text(), "Frequency");
    EXPECT_EQ(d.Label1(8)->text(), "A");  // the data file's "u" for a current source
    EXPECT_EQ(d.Text1(1)->text(), "50");
    EXPECT_EQ(d.Text1(3)->text(), "1");
    EXPECT_TRUE(d.Text1(4)->isVisible());
    EXPECT_FALSE(d.Text2()->isVisible());
    EXPECT_EQ(d.Label2()->text(), QString::number(slot));
    EXPECT_EQ(d.CmdOK()->text(), "OK, use this ");
    Retype(d.Text1(1), "1k");
    Retype(d.Text1(3), "2.5");
    d.update();  // a repaint keeps what was typed
    QApplication::processEvents();
    EXPECT_EQ(d.Text1(1)->text(), "1k");
    Click(d.CmdOK());
  });
  EXPECT_TRUE(RunGeneratorDialog(nullptr, m));
  EXPECT_TRUE(acted);
  const GeneratorSlot& g = m.Generators[size_t(slot)];
  EXPECT_EQ(g.Setting[1], "1k");
  EXPECT_EQ(g.Setting[2], "0");
  EXPECT_EQ(g.Setting[3], "2.5");
  EXPECT_EQ(g.Setting[4], "0");
  EXPECT_EQ(g.Fresh, 0);
}

TEST(GeneratorDialog, ClosingWithoutOkKeepsTheSlotAndAListGoesBackWithCrLf) {
  Model m = GeneratorModel("Step", kVoltageSource);
  const int slot = m.EditGen;
  {
    GensView view(m);
    view.show();
    EXPECT_TRUE(view.Text2()->isVisible());
    EXPECT_FALSE(view.Text1(4)->isVisible());
    EXPECT_EQ(view.Text2()->toPlainText(), "0\n1,4\n0,5");
    view.Text2()->moveCursor(QTextCursor::End);
    Type(view.Text2(), "\n2,6");
    Retype(view.Text1(1), "5m");
    view.close();
  }
  EXPECT_EQ(m.Generators[size_t(slot)].Setting[4], "0\r\n1,4\r\n0,5");
  EXPECT_EQ(m.Generators[size_t(slot)].Setting[1], "10m");
  {
    GensView view(m);
    view.show();
    view.Text2()->moveCursor(QTextCursor::End);
    Type(view.Text2(), "\n2,6");
    Click(view.CmdOK());
  }
  EXPECT_EQ(m.Generators[size_t(slot)].Setting[4], "0\r\n1,4\r\n0,5\r\n2,6");
}

// --- waveform editor ---

TEST(WaveEditor, DrawingWithTheMouseFillsTheLineAndPlotsIt) {
  Model m;
  m.WaveTrack = 1;
  m.EditGen = 1;
  m.Generators[1].Fresh = -1;
  FakeHost host;
  Gen2View view(m, host);
  view.show();
  EXPECT_EQ(view.TxtYdiv()->text(), "1");
  EXPECT_EQ(view.TxtPeriod()->text(), "0");
  SurfaceWidget* plot = view.WavePlot();
  ASSERT_EQ(plot->width(), 495);  // 7425 twips
  // From pixel (100, 100) to (200, 150): dots 100..200, falling from 65 by half a unit a dot.
  Press(plot, {100, 100});
  Mouse(plot, QEvent::MouseMove, {150, 125}, Qt::NoButton, Qt::LeftButton);
  Mouse(plot, QEvent::MouseMove, {200, 150}, Qt::NoButton, Qt::LeftButton);
  Release(plot, {200, 150});
  const auto& dots = m.WaveData[1];
  EXPECT_EQ(dots[99], 0);
  EXPECT_EQ(dots[100], 65);
  EXPECT_EQ(dots[150], 40);
  EXPECT_EQ(dots[200], 15);
  EXPECT_EQ(dots[201], 0);
  // The curve on the plot: value v at y = 2475 - 15 v twips.
  const QtSurface& s = plot->Surface();
  EXPECT_EQ(s.Point(15 * 150, 2475 - 15 * 40), kBlack);
  EXPECT_EQ(s.Point(15 * 300, 2475), kBlack);
  EXPECT_NE(s.Point(15 * 150, 2475), kBlack) << "the zero line has gone where the curve moved";
  // The value under the mouse, with 2 per division: 40 units are one division.
  Retype(view.TxtYdiv(), "2");
  Mouse(plot, QEvent::MouseMove, {150, 10}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(view.LblY()->text(), "2");
  // "Undo" takes the line back.
  view.ManipulateAction(0)->trigger();
  EXPECT_EQ(dots[150], 0);
  // The close box stores the axis texts as "Close" does.
  view.close();
  EXPECT_EQ(m.Generators[1].Setting[1], "2");
  EXPECT_EQ(m.Generators[1].Setting[2], "0");
  EXPECT_FALSE(view.Core().Visible);
}

TEST(WaveEditor, HeldButtonRepeatsOnTheTimerUntilReleased) {
  Model m;
  m.WaveTrack = 2;
  m.EditGen = 2;
  m.Generators[2].Fresh = 0;  // the slot's own axis texts are shown
  m.Generators[2].Setting[1] = "5";
  m.Generators[2].Setting[2] = "0";
  for (int d = 4; d <= 484; ++d) m.WaveData[2][size_t(d)] = int16_t(d);
  FakeHost host;
  Gen2View view(m, host);
  view.show();
  QPushButton* up = view.Command1(FrmGen2::kRotateUp);
  EXPECT_EQ(up->text(), ">");
  EXPECT_EQ(view.Command1(FrmGen2::kShiftUp)->text(), QString(QChar(0x039B)));
  Press(up);  // the first action at once
  EXPECT_EQ(m.WaveData[2][10], 8);
  EXPECT_TRUE(view.Tmr().isActive());
  EXPECT_EQ(view.Tmr().interval(), 300);
  QElapsedTimer clock;
  clock.start();
  while (view.Core().RepeatCount < 2 && clock.elapsed() < 5000) QApplication::processEvents();
  ASSERT_EQ(view.Core().RepeatCount, 2) << "one tick of the repeat timer";
  Release(up);
  EXPECT_FALSE(view.Tmr().isActive());
  EXPECT_EQ(m.WaveData[2][10], 6);
  EXPECT_EQ(m.WaveData[2][4], 4) << "dot 4 does not move";
  EXPECT_EQ(m.WaveData[2][5], 481);
  // "Close" stores the axis texts in the slot and closes the editor.
  Retype(view.TxtPeriod(), "1m");
  EXPECT_TRUE(view.LblFreq()->text().startsWith("Freq:"));
  EXPECT_NEAR(ValueOf(view.LblFreq()->text().mid(5)), 100, 0.01);
  Press(view.Command1(FrmGen2::kClose));
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(m.Generators[2].Setting[2], "1m");
  EXPECT_EQ(m.Generators[2].Setting[1], "5");
}

TEST(WaveEditor, OpensModallyAndTheCaptionNamesTheWave) {
  Model m;
  m.WaveTrack = 1;
  m.EditGen = 1;
  m.WaveFiles[1] = "Untitled";
  FakeHost host;
  bool acted = false;
  WhenOpen<Gen2View>([&](Gen2View& d) {
    acted = true;
    EXPECT_EQ(d.windowTitle(), "Waveform Editor Untitled");
    d.FileAction(2)->trigger();  // "Get Last Sweep, track 1"
    EXPECT_EQ(d.windowTitle(), "Waveform Editor Track 1 last sweep");
    d.FileAction(5)->trigger();  // "Close Window"
  });
  RunWaveEditor(nullptr, m, host);
  EXPECT_TRUE(acted);
}

// --- switch timers ---

TEST(TimerDialog, FieldsShowTheSettingsAndAreStoredHoweverItCloses) {
  Model m;
  SetSweepDefaults(m);
  {
    TimerView view(m, 2e-6);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Switch Timer");
    EXPECT_EQ(view.ST(0)->text(), "0");
    EXPECT_EQ(view.ST(1)->text(), "");
    EXPECT_EQ(view.LblDelta()->text(), QString::fromStdString(FormatValue(2e-6) + "s"));
    Type(view.ST(1), "12, -18, 45, -78 us");
    Retype(view.ST(0), "1m");
    view.close();  // the close box
  }
  EXPECT_EQ(m.SweepSettings[22], "12, -18, 45, -78 us");
  EXPECT_EQ(m.SweepSettings[21], "1m");
  bool acted = false;
  WhenOpen<TimerView>([&](TimerView& d) {
    acted = true;
    EXPECT_EQ(d.ST(1)->text(), "12, -18, 45, -78 us");
    Type(d.ST(3), "1,-2,VAR ms");
    Click(d.CmdOK());
  });
  RunSwitchTimerDialog(nullptr, m, 1e-6);
  EXPECT_TRUE(acted);
  EXPECT_EQ(m.SweepSettings[24], "1,-2,VAR ms");
  EXPECT_EQ(m.SweepSettings[22], "12, -18, 45, -78 us");
}

// --- SPICE export ---

TEST(SpiceExportDialog, AsksTransientOrAcHeldOrNotAndThePasses) {
  FakeHost host;
  Model m;
  m.AnalysisMode = 2;  // the frequency window was used last: AC proposed
  FrmSpiceExport core;
  core.Load(m);
  {
    SpiceExportView view(core, host);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Export SPICE Netlist");
    EXPECT_TRUE(view.OptAc()->isChecked());
    EXPECT_FALSE(view.OptTransient()->isChecked());
    EXPECT_FALSE(view.ChkHeld()->isEnabled());
    EXPECT_FALSE(view.TxtPasses()->isEnabled());
    view.OptTransient()->click();
    EXPECT_TRUE(view.OptTransient()->isChecked());
    EXPECT_FALSE(view.OptAc()->isChecked());
    EXPECT_TRUE(view.ChkHeld()->isEnabled());
    EXPECT_TRUE(view.TxtPasses()->isEnabled());
    EXPECT_EQ(view.TxtPasses()->text(), "1");
    view.ChkHeld()->click();
    Retype(view.TxtPasses(), "0");
    view.CmdOK()->click();  // refused: the dialog stays open
    EXPECT_TRUE(view.isVisible());
    ASSERT_EQ(host.MessageBoxes.size(), 1u);
    EXPECT_EQ(host.MessageBoxes[0].Text, "Passes: a whole number from 1 to 100000");
    Retype(view.TxtPasses(), "100");
    view.CmdOK()->click();
    EXPECT_FALSE(view.isVisible());
  }
  EXPECT_TRUE(core.Accepted);
  EXPECT_EQ(core.Analysis(), SpiceAnalysis::Transient);
  EXPECT_TRUE(core.Held());
  EXPECT_EQ(core.Passes(), 100);

  // Cancel exports nothing.
  core.Load(m);
  WhenOpen<SpiceExportView>([&](SpiceExportView& d) { d.CmdCancel()->click(); });
  EXPECT_FALSE(RunSpiceExportDialog(nullptr, core, host));
  WhenOpen<SpiceExportView>([&](SpiceExportView& d) { d.CmdOK()->click(); });
  EXPECT_TRUE(RunSpiceExportDialog(nullptr, core, host));
  EXPECT_EQ(core.Analysis(), SpiceAnalysis::Ac);
}

}  // namespace
}  // namespace cirvo
