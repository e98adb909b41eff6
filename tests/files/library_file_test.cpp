// The subcircuit library: the bytes of a written entry, walking, erasing and using entries,
// where the library lives, and damaged libraries that must be refused without harm.
#include "files/library_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/files_test_util.h"
#include "files/frm_lib.h"
#include "model/model.h"
#include "model/notation.h"
#include "support/fake_host.h"

namespace cirvo {
namespace {

using testing::FileSizeLimit;
using testing::ReadAll;
using testing::ScratchFolder;
using testing::WriteAll;

// --- bytes written by hand, independent of the encoder under test ---
void Int16(std::string& out, int v) {
  // Going through int16_t and then uint16_t gives the two's complement bits, so the shift works on
  // an unsigned value. The low byte goes first: -19 becomes 0xFFED and is written as ED FF.
  auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}
// Takes 64 bits because Library counts its positions that way, and keeps the low 32. The low byte
// goes first, so 397 (0x18D) is written as 8D 01 00 00.
void Int32(std::string& out, int64_t v) {
  auto u = static_cast<uint32_t>(static_cast<int32_t>(v));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
// The result is exactly n bytes: longer text is cut, shorter text is filled with blanks on the
// right. Padded("A", 42) + " 2" is therefore a full 44-byte name field whose last character is the
// subcircuit's size.
std::string Padded(const std::string& s, size_t n) {
  std::string out = s.substr(0, std::min(n, s.size()));
  while (out.size() < n) out += ' ';
  return out;
}

// One element row. In the file it takes 50 bytes: three 16-bit numbers (6 bytes) and the text in a
// field of 44.
struct Row {
  int Loc, Kind, Label;
  std::string Text;
};

// The entry body (n, name, symbol, rows) as the file holds it; the back links are added by
// the caller.
std::string Body(const std::string& name44, const std::vector<Row>& rows, int symbolSeed) {
  // The size is fixed by the row count: 2 for n, 44 for the name, 246 for the symbol words and 50
  // for each row. With the back link in front, an entry takes 296 + 50 * n bytes, which is where
  // the 296 in the tests below comes from.
  std::string out;
  Int16(out, static_cast<int>(rows.size()));
  // Appended as it is, so the caller must pass exactly 44 characters; any other length would shift
  // the symbol and all the rows behind it.
  out += name44;
  // Neighbouring words differ, and so do entries with different seeds, so a shifted or mixed-up
  // symbol shows in a comparison. Word 3 with seed 7 is 3 * 37 + 7 = 118.
  for (int w = 0; w < kSymbolWords; ++w) Int16(out, (w * 37 + symbolSeed) & 0x7FFF);
  for (const Row& r : rows) {
    Int16(out, r.Loc);
    Int16(out, r.Kind);
    Int16(out, r.Label);
    out += Padded(r.Text, 44);
  }
  return out;
}

// A whole library of entries with a sound chain.
std::string Library(const std::vector<std::string>& bodies) {
  std::string out;
  // Links hold places counted from 1, so 0 is free to mean "no entry before this one". With bodies
  // of 2 and 5 rows the first entry starts at 1 and the second at 1 + 396 = 397; their links are 0
  // and 1.
  int64_t prev = 0, pos = 1;
  for (const std::string& b : bodies) {
    Int32(out, prev);
    out += b;
    prev = pos;
    pos += 4 + static_cast<int64_t>(b.size());
  }
  // The closing long names the start of the last entry. With no bodies it is 0, so an empty
  // library is just four zero bytes.
  Int32(out, prev);
  return out;
}

// Makes n rows at the places 2, 3, 4 and so on, with the label 1 on the second row only. The texts
// (" 1k ", " 2k ") have blanks around them, so a test can see where blanks are kept and where they
// are trimmed. firstKind changes the kind of the first row alone.
std::vector<Row> RowsOf(int n, int firstKind = 2) {
  std::vector<Row> rows;
  for (int i = 0; i < n; ++i)
    rows.push_back(
        {i + 2, i == 0 ? firstKind : 2, i == 1 ? 1 : 0, " " + std::to_string(i + 1) + "k "});
  return rows;
}

// Stands in for the window: each call is noted as text in the order it came, so a test can check
// both what the dialog asked for and what it asked for last.
struct RecordingLibView : LibraryView {
  std::vector<std::string> Calls;
  void PutPicture(int sub) override { Calls.push_back("PutPicture " + std::to_string(sub)); }
  void ClearSymbol() override { Calls.push_back("ClearSymbol"); }
  void RefreshInstancePicture(int k) override { Calls.push_back("Refresh " + std::to_string(k)); }
  void CloseDialog() override { Calls.push_back("Close"); }
};

// A circuit whose subcircuit 1 has the given rows and whose selected instance hands it to the
// library, as the Circuit menu does.
Model ModelWithSubcircuit(const std::vector<Row>& rows, int size, const std::string& name) {
  // The rows go into part 1 and the instance into part 0, the main circuit. An instance of
  // subcircuit k has the kind 25 + k, hence 26 here and 27 for subcircuit 2 in the tests of "Use".
  Model m;
  m.SubSize[1] = static_cast<int16_t>(size);
  for (const Row& r : rows) InsertElement(m, 1, r.Loc, r.Kind, r.Label, r.Text);
  InsertElement(m, 0, 37, 26, 0, name);
  // The same formula as in Body with the seed 5, so an entry added from this model can be compared
  // with Body(..., 5).
  for (int w = 0; w < kSymbolWords; ++w)
    m.SubSymbol[1][w] = static_cast<int16_t>((w * 37 + 5) & 0x7FFF);
  m.LibSub = 1;
  m.LibEntryName = Padded(name, 44);
  // Cleared after the inserts, so that a test can tell whether the dialog itself marked the
  // circuit as changed.
  m.Unsaved = false;
  return m;
}

// Each test gets its own scratch folder, which the fake host gives out as the program folder, so
// the dialog's Load finds or makes the library there. The host, view and model are members and so
// outlive the FrmLib objects that the tests build on them.
class LibraryTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
  FakeHost host;
  RecordingLibView view;
  Model m;
  std::string Lib() const { return dir.File(kLibraryFileName); }
  void SetUp() override { host.ProgramFolderText = dir.Path(); }
  // Reads the library back through a LibraryFile of its own, apart from the dialog; the tests call
  // it after Unload. It also expects a sound chain, so a comparison of names checks the links as
  // well.
  std::vector<std::string> Names() {
    LibraryFile f;
    EXPECT_TRUE(f.Open(Lib()));
    LibraryChain chain = WalkLibrary(f);
    EXPECT_TRUE(chain.Sound);
    std::vector<std::string> names;
    for (int64_t p : chain.Starts) {
      LibraryEntry e;
      EXPECT_TRUE(f.ReadEntry(p, e));
      // The first 42 characters are the name; the two behind them hold the size. For a name of
      // blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an empty
      // string.
      std::string n = e.Name.substr(0, 42);
      names.push_back(n.substr(0, n.find_last_not_of(' ') + 1));
    }
    return names;
  }
};

// The captions checked before Load are the ones the dialog has from its construction. Load then
// creates the missing file, and Paint replaces the caption with the one for an empty library.
TEST_F(LibraryTest, LoadCreatesAnEmptyLibraryAndShowsItEmpty) {
  FrmLib lib(m, host, &view);
  EXPECT_EQ(lib.Caption, "Library");
  EXPECT_EQ(lib.Kop.Caption, "Lib is empty");
  EXPECT_EQ(lib.LblFout.Caption, "Leeg");
  lib.Load();
  EXPECT_EQ(lib.LibraryPath, Lib());
  EXPECT_EQ(lib.LibraryLocation, "Library: " + Lib());
  EXPECT_EQ(ReadAll(Lib()), std::string(4, '\0'));
  lib.Paint();
  EXPECT_EQ(lib.Kop.Caption, "File empty");
  EXPECT_EQ(view.Calls.back(), "ClearSymbol");
  lib.Command1Click(0);
  EXPECT_EQ(lib.LblFout.Caption, "First item");
}

TEST_F(LibraryTest, OpeningRewritesTheFirstBackLinkAsZero) {
  std::string bytes = Library({Body(Padded("A", 42) + " 2", RowsOf(2), 1)});
  // Changes the lowest and the highest byte of the first link. Nothing comes before the first
  // entry, so 0 is the only right value, and the bytes behind the link must stay as they were.
  bytes[0] = 'x';
  bytes[3] = 'y';
  WriteAll(Lib(), bytes);
  FrmLib lib(m, host, &view);
  lib.Load();
  lib.Unload();
  std::string after = ReadAll(Lib());
  EXPECT_EQ(after.substr(0, 4), std::string(4, '\0'));
  EXPECT_EQ(after.substr(4), bytes.substr(4));
}

TEST_F(LibraryTest, AddWritesTheEntryByteForByte) {
  // The rows cover a negative place, a label, a text with a comma and a text of 50 characters,
  // which is longer than its field.
  std::vector<Row> rows = {
      {2, 2, 0, "1k"}, {-19, 3, 1, "10uF,2"}, {5, 6, 0, "Sine1"}, {6, 12, 0, std::string(50, 'x')}};
  m = ModelWithSubcircuit(rows, 2, "Filter");
  FrmLib lib(m, host, &view);
  lib.Load();
  lib.CmdAddClick();
  EXPECT_EQ(lib.LblFout.Caption, "");
  // The caption is two blanks and then the 44-character name field, the size included.
  EXPECT_EQ(lib.Kop.Caption, "  " + Padded("Filter", 42) + " 2");
  EXPECT_EQ(m.LibEntryName, Padded("Filter", 42) + " 2");
  // After an add LibNext is 1, the start of the first entry, and not a place behind the new one.
  // The random test below leaves entries shown in this state out of its chain check.
  EXPECT_EQ(lib.LibNext, 1);
  EXPECT_EQ(m.SubSymbol[0], m.SubSymbol[1]);
  EXPECT_EQ(view.Calls.back(), "PutPicture 1");
  lib.Unload();

  std::string expected;
  Int32(expected, 0);
  Int16(expected, 4);
  expected += Padded("Filter", 42) + " 2";
  for (int w = 0; w < kSymbolWords; ++w) Int16(expected, (w * 37 + 5) & 0x7FFF);
  for (const Row& r : rows) {
    Int16(expected, r.Loc);
    Int16(expected, r.Kind);
    Int16(expected, r.Label);
    expected += Padded(r.Text, 44);  // cut to 44 as well
  }
  Int32(expected, 1);
  std::string actual = ReadAll(Lib());
  // 296 for the link, count, name and symbol, 200 for four rows and 4 for the closing long: 500
  // bytes.
  EXPECT_EQ(actual.size(), size_t(296 + 50 * 4 + 4));
  EXPECT_EQ(actual, expected);
  EXPECT_FALSE(m.Unsaved);  // the circuit itself did not change
}

TEST_F(LibraryTest, SecondAddLinksBackToTheFirstEntry) {
  m = ModelWithSubcircuit(RowsOf(3), 3, "Six");
  FrmLib lib(m, host, &view);
  lib.Load();
  lib.CmdAddClick();
  lib.CmdAddClick();
  lib.Unload();
  std::string bytes = ReadAll(Lib());
  // An entry of three rows takes 446 bytes, so the second one starts at offset 446, which is place
  // 447. The two entries and the closing long make 896 bytes.
  int first = 296 + 150;
  ASSERT_EQ(bytes.size(), size_t(2 * first + 4));
  std::string link;
  Int32(link, 1);
  EXPECT_EQ(bytes.substr(first, 4), link);  // the second entry's back link
  std::string last;
  // The closing long must have moved on to the second entry: 1 + 446 = 447.
  Int32(last, 1 + first);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), last);
  // Offset 48 skips the link (4), the count (2) and the name (42) and lands on the size
  // characters.
  EXPECT_EQ(bytes.substr(4 + 2 + 42, 2), " 3");
}

// The limits are tried from outside: no subcircuit chosen, one row, which still counts as empty,
// and 26 rows, one more than an entry may have. After each refusal the file must still be the four
// bytes of an empty library.
TEST_F(LibraryTest, AddRefusals) {
  struct Case {
    int libSub;
    int rows;
    const char* message;
  };
  const Case cases[] = {{0, 3, "Nothing selected to add"},
                        {1, 1, "Cannot add empty subckt"},
                        {1, 26, "Subckt too big for Lib (max 25 rows)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Model mm = ModelWithSubcircuit(RowsOf(c.rows), 2, "X");
    mm.LibSub = static_cast<int16_t>(c.libSub);
    FrmLib lib(mm, host, &view);
    lib.Load();
    lib.CmdAddClick();
    EXPECT_EQ(lib.LblFout.Caption, c.message);
    lib.Unload();
    EXPECT_EQ(ReadAll(Lib()).size(), 4u);
  }
}

// Command1Click(1) is the ">" arrow and Command1Click(0) the "<" arrow. The entries have 2, 5 and
// 0 rows, so the walk has to work out each step from the row count, and an entry without rows must
// be shown like the others.
TEST_F(LibraryTest, WalkingWithTheArrows) {
  WriteAll(Lib(), Library({Body(Padded("A", 42) + " 1", RowsOf(2), 1),
                           Body(Padded("B", 42) + " 2", RowsOf(5), 2),
                           Body(Padded("C", 42) + " 3", RowsOf(0), 3)}));
  FrmLib lib(m, host, &view);
  lib.Load();
  lib.Paint();
  EXPECT_EQ(lib.Kop.Caption, "  " + Padded("A", 42) + " 1");
  EXPECT_EQ(lib.LblFout.Caption, "");
  EXPECT_EQ(lib.LibRows, 2);
  // The place right behind A: 1 + 296 + 2 * 50 = 397, where B starts.
  EXPECT_EQ(lib.LibNext, 1 + 296 + 100);
  EXPECT_EQ(m.SubSymbol[0][1], (37 + 1) & 0x7FFF);
  EXPECT_EQ(view.Calls.back(), "PutPicture 0");
  lib.Command1Click(1);
  EXPECT_EQ(lib.Kop.Caption, "  " + Padded("B", 42) + " 2");
  EXPECT_EQ(lib.LibPrev, 1);
  lib.Command1Click(1);
  EXPECT_EQ(lib.Kop.Caption, "  " + Padded("C", 42) + " 3");
  int32_t cPos = lib.LibPos;
  lib.Command1Click(1);  // the last entry: nothing happens
  EXPECT_EQ(lib.LibPos, cPos);
  EXPECT_EQ(lib.Kop.Caption, "  " + Padded("C", 42) + " 3");
  lib.Command1Click(0);
  EXPECT_EQ(lib.Kop.Caption, "  " + Padded("B", 42) + " 2");
  lib.Command1Click(0);
  EXPECT_EQ(lib.Kop.Caption, "  " + Padded("A", 42) + " 1");
  lib.Command1Click(0);
  EXPECT_EQ(lib.LblFout.Caption, "First item");
  // Place 0 means that no entry is shown, although the library is not empty.
  EXPECT_EQ(lib.LibPos, 0);
}

TEST_F(LibraryTest, EraseFirstMiddleAndLast) {
  const std::vector<std::string> bodies = {Body(Padded("A", 42) + " 2", RowsOf(2), 1),
                                           Body(Padded("B", 42) + " 2", RowsOf(4), 2),
                                           Body(Padded("C", 42) + " 2", RowsOf(1), 3)};
  struct Case {
    int steps;  // ">" clicks before the erase
    std::vector<int> kept;
    std::string shownAfter;
  };
  // Erasing the first entry shows the one that followed it; erasing a later one shows the one
  // before it. Without B, the dialog goes back to A.
  const Case cases[] = {{0, {1, 2}, "B"}, {1, {0, 2}, "A"}, {2, {0, 1}, "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    WriteAll(Lib(), Library(bodies));
    FrmLib lib(m, host, &view);
    lib.Load();
    lib.Paint();
    for (int i = 0; i < c.steps; ++i) lib.Command1Click(1);
    // The host is shared by the rounds, so the boxes of the round before must go before this
    // round's single question is counted. With no answer queued, the erase goes ahead.
    host.MessageBoxes.clear();
    lib.CmdEraseClick();
    ASSERT_EQ(host.MessageBoxes.size(), 1u);
    EXPECT_EQ(host.MessageBoxes[0].Text,
              "This will erase the item from the library\nAre you sure to erase it ?");
    EXPECT_EQ(host.MessageBoxes[0].Title,
              "  " + Padded(std::string(1, char('A' + c.steps)), 42) + " 2" + "Erase LibItem");
    EXPECT_EQ(host.MessageBoxes[0].Buttons, MsgButtons::YesNo);
    EXPECT_EQ(host.MessageBoxes[0].Icon, MsgIcon::Exclamation);
    EXPECT_EQ(lib.Kop.Caption, "  " + Padded(c.shownAfter, 42) + " 2");
    EXPECT_EQ(lib.LblFout.Caption, "");
    lib.Unload();
    EXPECT_FALSE(std::filesystem::exists(dir.File(kLibraryTempName)));
    // The library is exactly the kept entries with a sound chain, except that after erasing a
    // middle entry the final long may still name the last entry's old place.
    std::string expected = Library({bodies[c.kept[0]], bodies[c.kept[1]]});
    std::string actual = ReadAll(Lib());
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_EQ(actual.substr(0, actual.size() - 4), expected.substr(0, expected.size() - 4));
    std::vector<std::string> names;
    for (int k : c.kept) names.push_back(std::string(1, char('A' + k)));
    // The closing long was left out of the byte comparison, but Names still expects a sound chain,
    // so the walk must accept the file whichever place that long names.
    EXPECT_EQ(Names(), names);
  }
}

TEST_F(LibraryTest, AddAfterEraseOfAMiddleEntryLinksToTheRealLastEntry) {
  const std::vector<std::string> bodies = {Body(Padded("A", 42) + " 2", RowsOf(2), 1),
                                           Body(Padded("B", 42) + " 2", RowsOf(4), 2),
                                           Body(Padded("C", 42) + " 2", RowsOf(1), 3)};
  WriteAll(Lib(), Library(bodies));
  m = ModelWithSubcircuit(RowsOf(2), 2, "D");
  FrmLib lib(m, host, &view);
  lib.Load();
  lib.Paint();
  lib.Command1Click(1);
  // B takes 496 bytes, so C moves from place 893 to 397. An add that took the old place as its
  // back link would point behind the real C.
  lib.CmdEraseClick();  // B
  lib.CmdAddClick();    // D after C, whose place moved
  lib.Command1Click(0);
  EXPECT_EQ(lib.Kop.Caption, "  " + Padded("C", 42) + " 2");
  lib.Command1Click(0);
  EXPECT_EQ(lib.Kop.Caption, "  " + Padded("A", 42) + " 2");
  lib.Unload();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "D"}));
  // Here the closing long is compared too, because the add has written it anew. D's symbol has the
  // seed 5 that ModelWithSubcircuit uses, and its rows keep the blanks around their texts.
  EXPECT_EQ(ReadAll(Lib()),
            Library({bodies[0], bodies[2], Body(Padded("D", 42) + " 2", RowsOf(2), 5)}));
}

// With no entry left the file must shrink to the four zero bytes of a new library, with no trace
// of the old entry and no link to it.
TEST_F(LibraryTest, EraseOfTheOnlyEntryLeavesTheEmptyLibrary) {
  WriteAll(Lib(), Library({Body(Padded("A", 42) + " 2", RowsOf(3), 1)}));
  FrmLib lib(m, host, &view);
  lib.Load();
  lib.Paint();
  lib.CmdEraseClick();
  EXPECT_EQ(lib.Kop.Caption, "File empty");
  lib.Unload();
  EXPECT_EQ(ReadAll(Lib()), std::string(4, '\0'));
}

// Two ways for an erase to come to nothing: the question is answered with No, or "<" has gone past
// the first entry, so that place 0 is shown and there is no entry to erase. The file must stay the
// same in both.
TEST_F(LibraryTest, EraseAnsweredNoOrWithNothingShownChangesNothing) {
  std::string bytes = Library({Body(Padded("A", 42) + " 2", RowsOf(3), 1)});
  WriteAll(Lib(), bytes);
  FrmLib lib(m, host, &view);
  lib.Load();
  lib.Paint();
  host.MessageBoxAnswers.push_back(MsgResult::No);
  lib.CmdEraseClick();
  EXPECT_EQ(lib.LblFout.Caption, "");
  lib.Command1Click(0);  // "First item"
  lib.CmdEraseClick();
  EXPECT_EQ(lib.LblFout.Caption, "File corrupt");
  lib.Unload();
  EXPECT_EQ(ReadAll(Lib()), bytes);
}

TEST_F(LibraryTest, EraseThatCannotWriteItsCopyKeepsTheLibrary) {
  std::string bytes = Library(
      {Body(Padded("A", 42) + " 2", RowsOf(3), 1), Body(Padded("B", 42) + " 2", RowsOf(1), 2)});
  WriteAll(Lib(), bytes);
  FrmLib lib(m, host, &view);
  lib.Load();
  lib.Paint();
  {
    // The library without A still needs 346 + 4 = 350 bytes, so writing the copy must fail at 100.
    // The limit holds for the whole process, which is why it lives in a block of its own and is
    // gone before the next steps.
    FileSizeLimit full(100);  // a full disk
    lib.CmdEraseClick();
  }
  EXPECT_EQ(lib.LblFout.Caption, "Could not save to disk");
  // The entry can still be used: the library in the dialog is the one on disk.
  lib.Command1Click(1);
  EXPECT_EQ(lib.Kop.Caption, "  " + Padded("B", 42) + " 2");
  lib.Unload();
  EXPECT_EQ(ReadAll(Lib()), bytes);
}

// "Add" on a full disk used to leave the start of the new entry behind the final long; every
// later "Add" then said "File corrupt", for ever, and erasing every entry did not help.
TEST_F(LibraryTest, AnAddThatRunsOutOfRoomKeepsTheLibraryAndLaterAddsWork) {
  const std::vector<std::string> bodies = {Body(Padded("A", 42) + " 2", RowsOf(2), 1),
                                           Body(Padded("B", 42) + " 2", RowsOf(1), 2)};
  const std::string bytes = Library(bodies);
  WriteAll(Lib(), bytes);
  m = ModelWithSubcircuit(RowsOf(3), 2, "New");
  {
    FrmLib lib(m, host, &view);
    lib.Load();
    // The library has 746 bytes and the new entry needs 446 more, so a limit of 846 lets the write
    // start but not finish. The limit is declared after the dialog and is destroyed before it, so
    // the dialog is closed with the normal limit back in force.
    FileSizeLimit full(bytes.size() + 100);
    lib.CmdAddClick();
    EXPECT_EQ(lib.LblFout.Caption, "Could not save to disk");
  }
  EXPECT_EQ(ReadAll(Lib()), bytes);

  // What the former in-place add left: the new entry's start behind the final long.
  struct Case {
    const char* what;
    std::string tail;
  };
  // A body begins with the row count because the old closing long in front of it serves as its
  // back link. This one has 292 + 150 = 442 bytes; a cut at 350 leaves the header, one whole row
  // and 8 bytes of the second.
  std::string cutEntry = Body(Padded("Cut", 42) + " 2", RowsOf(3), 9);
  const Case cases[] = {{"one byte of the row count", cutEntry.substr(0, 1)},
                        {"the header and part of the rows", cutEntry.substr(0, 350)},
                        {"all but the closing long", cutEntry}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(Lib(), bytes + c.tail);
    Model added = ModelWithSubcircuit(RowsOf(3), 2, "New");
    FrmLib lib(added, host, &view);
    lib.Load();
    lib.CmdAddClick();
    EXPECT_EQ(lib.LblFout.Caption, "");
    lib.Unload();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "New"}));
    // Everything in front of the old closing long must be untouched; the new entry may only begin
    // there.
    EXPECT_EQ(ReadAll(Lib()).substr(0, bytes.size() - 4), bytes.substr(0, bytes.size() - 4));

    // Erasing drops such a tail too.
    WriteAll(Lib(), bytes + c.tail);
    FrmLib eraser(m, host, &view);
    eraser.Load();
    eraser.Paint();
    eraser.CmdEraseClick();  // A
    EXPECT_EQ(eraser.LblFout.Caption, "");
    eraser.Unload();
    EXPECT_EQ(Names(), (std::vector<std::string>{"B"}));
  }
}

// Follows one entry from the file into the model: the next free subcircuit takes its size, symbol
// and rows, the main circuit gets an instance at a free place, and the dialog closes. Subcircuit 1
// and the place -21 are taken beforehand, so the choice must fall on subcircuit 2 and the place
// -22.
TEST_F(LibraryTest, UseMakesANewSubcircuitAndPlacesAnInstance) {
  std::vector<Row> rows = {{2, 2, 1, "  1k  "}, {3, 6, 0, " Sine1 "}, {-19, 3, 2, "10uF"}};
  WriteAll(Lib(), Library({Body(Padded("  Amp", 42) + " 3", rows, 7)}));
  m.SubSize[1] = 2;  // subcircuit 1 is taken
  InsertElement(m, 1, 2, 2, 1, "1k");
  InsertElement(m, 1, 3, 2, 2, "2k");
  InsertElement(m, 0, -21, 2, 0, "10");  // the first free place is taken
  m.Unsaved = false;
  FrmLib lib(m, host, &view);
  lib.Load();
  lib.Paint();
  lib.CmdUseClick();
  EXPECT_EQ(m.LibSub, 2);
  EXPECT_EQ(m.SubSize[2], 3);
  EXPECT_EQ(m.SubSizeSaved[2], 3);
  EXPECT_EQ(m.SubSymbol[2], m.SubSymbol[0]);
  EXPECT_EQ(m.SubSymbol[2][3], (3 * 37 + 7) & 0x7FFF);
  // The name is handed on without the two size characters but with its blanks; only the instance's
  // own text below is trimmed to "Amp".
  EXPECT_EQ(m.LibEntryName, Padded("  Amp", 42));
  // Main circuit: the old row and the instance (3 rows); subcircuit 1 unchanged; subcircuit 2
  // the entry's rows with their blanks trimmed.
  EXPECT_EQ(m.PartEnd[1], 4);
  EXPECT_EQ(m.Elements[2].Kind, 27);
  EXPECT_EQ(m.Elements[2].Loc, -22);
  EXPECT_EQ(m.ElementText[2], "Amp");
  EXPECT_EQ(m.Elements[3].Kind, kContinuation);
  EXPECT_EQ(m.Elements[3].Loc, -22 - 16);
  EXPECT_EQ(m.Elements[4].Loc, -22 + 16);
  // PartEnd holds the last row of each part, counted through from 1: the main circuit has rows 1
  // to 4, subcircuit 1 has 5 and 6, and subcircuit 2 has 7 to 9.
  EXPECT_EQ(m.PartEnd[2], 6);
  EXPECT_EQ(m.ElementText[5], "1k");
  EXPECT_EQ(m.PartEnd[3], 9);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.Elements[7 + i].Loc, rows[i].Loc);
    EXPECT_EQ(m.Elements[7 + i].Kind, rows[i].Kind);
    EXPECT_EQ(m.Elements[7 + i].Label, rows[i].Label);
  }
  EXPECT_EQ(m.ElementText[7], "1k");
  EXPECT_EQ(m.ElementText[8], "Sine1");
  EXPECT_EQ(m.PartEnd[7], 9);
  // The inserted source, at the row it has after the instance moved it down.
  ASSERT_EQ(m.LibInsertedRow, 8);
  EXPECT_EQ(m.Elements[m.LibInsertedRow].Kind, kVoltageSource);
  EXPECT_TRUE(m.Unsaved);
  EXPECT_EQ(m.StatusCode, 0);
  EXPECT_TRUE(lib.Closed);
  EXPECT_FALSE(lib.File().IsOpen());
  ASSERT_GE(view.Calls.size(), 2u);
  // The picture of the new subcircuit must be refreshed before the dialog closes.
  EXPECT_EQ(view.Calls[view.Calls.size() - 2], "Refresh 2");
  EXPECT_EQ(view.Calls.back(), "Close");
}

TEST_F(LibraryTest, UseTakesTheSizeFromTheLastNameCharacter) {
  struct Case {
    std::string sizeChars;
    int size;
  };
  // Only 1, 2 and 3 are taken as sizes; a blank, another digit or a letter gives 2.
  const Case cases[] = {{" 1", 1}, {" 2", 2}, {" 3", 3}, {"  ", 2}, {" 7", 2}, {" x", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeChars);
    WriteAll(Lib(), Library({Body(Padded("S", 42) + c.sizeChars, RowsOf(2), 1)}));
    Model mm;
    FrmLib lib(mm, host, &view);
    lib.Load();
    lib.Paint();
    lib.CmdUseClick();
    EXPECT_EQ(mm.SubSize[1], c.size);
    // The main circuit was empty, so its end is the number of rows the instance takes, which
    // equals the size. The entry holds no voltage source, so LibInsertedRow stays 0.
    EXPECT_EQ(mm.PartEnd[1], c.size);  // the instance's rows
    EXPECT_EQ(mm.LibInsertedRow, 0);
  }
}

TEST_F(LibraryTest, UseRefusals) {
  WriteAll(Lib(), Library({Body(Padded("Ten", 42) + " 2", RowsOf(10), 1)}));
  struct Case {
    int rowsInUse;
    int defined;
    const char* message;
  };
  // 190 rows + 10 + the instance's 2 rows do not fit either.
  const Case cases[] = {
      {195, 0, "Netlist full"}, {189, 0, "Netlist full"}, {0, 6, " 6 subckts placed"}};
  // The second case sits on the edge: 189 + 10 = 199 rows, and only the instance's two rows make
  // it 201. In the third there is room enough, but all six subcircuits are taken.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Model mm;
    // Spreads the elements over different places and skips the multiples of 16: i = 14 gives 15
    // and i = 15 gives 17.
    for (int i = 0; i < c.rowsInUse; ++i)
      InsertElement(mm, 0, 1 + i % 15 + 16 * (i / 15), 2, 0, "1");
    for (int k = 1; k <= c.defined; ++k) mm.SubSize[k] = 1;
    // An old choice, which a refused "Use" must set back to 0 while the rest of the tables stays
    // as it was.
    mm.LibSub = 4;
    Model before = mm;
    FrmLib lib(mm, host, &view);
    lib.Load();
    lib.Paint();
    lib.CmdUseClick();
    EXPECT_EQ(lib.LblFout.Caption, c.message);
    EXPECT_EQ(mm.LibSub, 0);
    EXPECT_EQ(mm.PartEnd, before.PartEnd);
    EXPECT_EQ(mm.SubSize, before.SubSize);
    EXPECT_FALSE(lib.Closed);
  }
}

// No Paint comes between the two clicks, so "Use" must work from the entry that the add has just
// shown. The subcircuit that was added is number 1, so its copy becomes number 2.
TEST_F(LibraryTest, UseRightAfterAddUsesTheAddedEntry) {
  m = ModelWithSubcircuit(RowsOf(3), 2, "Fresh");
  FrmLib lib(m, host, &view);
  lib.Load();
  lib.CmdAddClick();
  lib.CmdUseClick();
  EXPECT_EQ(m.LibSub, 2);
  EXPECT_EQ(m.PartEnd[3] - m.PartEnd[2], 3);
  EXPECT_EQ(m.ElementText[m.PartEnd[2] + 1], "1k");
}

TEST_F(LibraryTest, DamagedEntriesAreRefusedWithTheirRowCount) {
  struct Case {
    int rows;  // n stored in the second entry
    const char* message;
  };
  // (An entry whose rows run past the end is a cut tail, which "Add" drops: see below.)
  const Case cases[] = {{26, "File end corrupt  26"}, {-3, "File end corrupt -3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string bytes = Library(
        {Body(Padded("A", 42) + " 2", RowsOf(2), 1), Body(Padded("B", 42) + " 2", RowsOf(3), 2)});
    // A with two rows takes 396 bytes, so B's link is at offset 396 and its row count 4 bytes
    // further on.
    size_t second = 296 + 100;
    std::string n;
    Int16(n, c.rows);
    bytes.replace(second + 4, 2, n);
    WriteAll(Lib(), bytes);
    Model mm;
    FrmLib lib(mm, host, &view);
    lib.Load();
    lib.Paint();
    lib.Command1Click(1);
    // The name can still be shown, since it comes before the rows; only the row count is out of
    // range. The complaint must stay when "Use" is tried.
    EXPECT_EQ(lib.Kop.Caption, "  " + Padded("B", 42) + " 2");
    EXPECT_EQ(lib.LblFout.Caption, c.message);
    lib.CmdUseClick();
    EXPECT_EQ(lib.LblFout.Caption, c.message);
    EXPECT_EQ(mm.PartEnd[7], 0);
    lib.CmdEraseClick();
    EXPECT_EQ(lib.LblFout.Caption, "File corrupt");
    Model withSub = ModelWithSubcircuit(RowsOf(2), 2, "New");
    // A second dialog opens the same file while the first still has it open. Its add must not
    // write either, as the byte comparison at the end shows.
    FrmLib adder(withSub, host, &view);
    adder.Load();
    adder.CmdAddClick();  // never hidden behind the damaged entry
    EXPECT_EQ(adder.LblFout.Caption, "File corrupt");
    adder.Unload();
    lib.Command1Click(0);
    EXPECT_EQ(lib.Kop.Caption, "  " + Padded("A", 42) + " 2");
    lib.Unload();
    std::string after = ReadAll(Lib());
    EXPECT_EQ(after, bytes);
  }
}

TEST_F(LibraryTest, CyclicBackLinksCannotTrapTheWalk) {
  std::string bytes = Library({Body(Padded("A", 42) + " 2", RowsOf(1), 1),
                               Body(Padded("B", 42) + " 2", RowsOf(1), 2),
                               Body(Padded("C", 42) + " 2", RowsOf(1), 3)});
  // The back links of B and C point forwards and at C itself; C is reached without walking
  // forwards (as after an "Add"), so "<" has only those links to go by.
  std::string forward;
  // With one row each, the entries take 346 bytes and start at 1, 347 and 693. Both links are set
  // to 693, so following them from C would stay at C.
  Int32(forward, 1 + 2 * 346);
  bytes.replace(346, 4, forward);
  bytes.replace(2 * 346, 4, forward);
  WriteAll(Lib(), bytes);
  FrmLib lib(m, host, &view);
  lib.Load();
  // Set by hand so that C is shown without a step forwards.
  lib.LibPos = 1 + 2 * 346;
  lib.ShowEntry();
  EXPECT_EQ(lib.Kop.Caption, "  " + Padded("C", 42) + " 2");
  // LibPrev must be 347, where B really starts, and not the 693 stored in C's link.
  EXPECT_EQ(lib.LibPrev, 1 + 346);
  int steps = 0;
  // The count of 10 ends the loop if the walk goes round in circles. The right way takes three
  // clicks: to B, to A and to "First item".
  while (lib.LblFout.Caption != "First item" && steps < 10) {
    lib.Command1Click(0);
    ++steps;
  }
  EXPECT_EQ(steps, 3);
  lib.Unload();
  // At the end the bent links in the file are right again as well.
  EXPECT_EQ(ReadAll(Lib()), Library({Body(Padded("A", 42) + " 2", RowsOf(1), 1),
                                     Body(Padded("B", 42) + " 2", RowsOf(1), 2),
                                     Body(Padded("C", 42) + " 2", RowsOf(1), 3)}));
}

TEST_F(LibraryTest, UseRefusesRowsNoSubcircuitCanHold) {
  // The second row has the kind of an instance of subcircuit 2, and a subcircuit cannot hold an
  // instance. Subcircuit 2 is defined in the model, so it is the nesting that is refused and not a
  // missing subcircuit.
  std::vector<Row> rows = {{2, 2, 0, "1k"}, {3, 27, 0, "nested"}};
  WriteAll(Lib(), Library({Body(Padded("Bad", 42) + " 2", rows, 1)}));
  m.SubSize[2] = 2;
  FrmLib lib(m, host, &view);
  lib.Load();
  lib.Paint();
  lib.CmdUseClick();
  EXPECT_EQ(lib.LblFout.Caption, "File corrupt");
  // The check must come before the first change: no row in any part, and subcircuit 1, the next
  // free one, still without a size.
  EXPECT_EQ(m.PartEnd[7], 0);
  EXPECT_EQ(m.SubSize[1], 0);
  EXPECT_EQ(m.StatusCode, 0);
}

// Thousands of damaged libraries: bytes changed, cut off, links bent, counts changed. Every
// one is opened and walked, used, erased and added to; nothing may crash, read or write out
// of place, set a status code or break the tables.
TEST_F(LibraryTest, RandomlyDamagedLibrariesEndCleanly) {
  const std::string sound = Library(
      {Body(Padded("A", 42) + " 2", RowsOf(2), 1), Body(Padded("B", 42) + " 3", RowsOf(5, 6), 2),
       Body(Padded("C", 42) + " 1", RowsOf(0), 3), Body(Padded("D", 42) + " 2", RowsOf(1), 4)});
  // A fixed seed, so the same program repeats the same rounds and the round number in a failure
  // message leads back to its library.
  std::mt19937 rng(12345);
  // A number from 0 to n - 1, and 0 for n = 0, which would otherwise divide by zero.
  auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
  int refused = 0, used = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = sound;
    int mutations = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < mutations && !bytes.empty(); ++i) {
      switch (rng() % 6) {
        case 0:  // a random byte
          bytes[pick(bytes.size())] = static_cast<char>(rng());
          break;
        case 1:  // cut off
          bytes.resize(pick(bytes.size() + 1));
          break;
        case 2: {  // a back link bent anywhere
          // The offset can be anywhere, so the four bytes may also hit a count, a name or a row.
          // Near the end they are clipped, so this change never makes the file longer.
          size_t at = pick(bytes.size());
          std::string link;
          // One time in three the value is any 32-bit number, negative ones included. Otherwise it
          // lies from 0 to 1599, close to the 1588 bytes of the sound library, so that many links
          // point into the file.
          Int32(link,
                static_cast<int32_t>(rng() % 3) == 0 ? int32_t(rng()) : int32_t(rng() % 1600));
          bytes.replace(at, std::min<size_t>(4, bytes.size() - at),
                        link.substr(0, bytes.size() - at));
          break;
        }
        case 3: {  // a row count changed
          size_t at = 4 + 346 * pick(4);
          if (at + 2 <= bytes.size()) {
            std::string n;
            // From -10 to 49, so negative counts, allowed ones and counts above 25 all come up.
            Int16(n, static_cast<int>(rng() % 60) - 10);
            bytes.replace(at, 2, n);
          }
          break;
        }
        case 4:  // stray bytes at the end
          bytes += std::string(pick(400), static_cast<char>(rng()));
          break;
        default:  // a row kind or label changed
          if (bytes.size() > 400) {
            size_t at = 4 + 296 + 2 + 2 * pick(60);
            if (at + 1 < bytes.size()) bytes[at] = static_cast<char>(rng());
          }
          break;
      }
    }
    WriteAll(Lib(), bytes);
    Model mm = ModelWithSubcircuit(RowsOf(3), 2, "Add");
    mm.StatusCode = 0;
    FrmLib lib(mm, host, &view);
    lib.Load();
    lib.Paint();
    int64_t length = lib.File().Length();
    // At most 12 random clicks, fewer once a "Use" has gone through, because that closes the
    // dialog and its file. Moving forwards is the likeliest choice, so the entries further back
    // are reached as well.
    for (int action = 0; action < 12 && !lib.Closed; ++action) {
      switch (rng() % 8) {
        case 0:
        case 1:
        case 2:
          lib.Command1Click(1);
          break;
        case 3:
        case 4:
          lib.Command1Click(0);
          break;
        case 5:
          lib.CmdEraseClick();
          break;
        case 6:
          lib.CmdAddClick();
          // An add that went through leaves a sound library, whatever was behind its end.
          if (lib.LblFout.Caption.empty()) {
            EXPECT_TRUE(WalkLibrary(lib.File()).Sound) << round;
          }
          break;
        default:
          lib.CmdUseClick();
          if (lib.Closed) ++used;
          break;
      }
      // Counts the clicks after which this message stands, so one damaged entry can count more
      // than once.
      if (lib.LblFout.Caption.rfind("File end corrupt", 0) == 0) ++refused;
      // Only "Add" makes the file longer, by at most one entry of the 3-row subcircuit (less
      // when it drops a cut tail).
      if (lib.File().IsOpen()) {
        // Measured again after each click, so the limit holds for a single click and not for the
        // round as a whole.
        int64_t now = lib.File().Length();
        EXPECT_LE(now, length + 296 + 150) << round;
        length = now;
      }
      // An entry shown without complaint lies whole on the chain.
      if (lib.LblFout.Caption.empty() && lib.LibPos > 0 && lib.File().IsOpen() &&
          lib.Kop.Caption != "File empty" && lib.LibNext != 1) {
        EXPECT_TRUE(WalkLibrary(lib.File()).Holds(lib.LibPos)) << round;
      }
    }
    // What must hold for the model whatever the file held: no status code, part ends that never go
    // down or beyond the last row, sizes from 0 to 3, and no negative word in the shown symbol,
    // even where a damaged byte has set the sign bit.
    EXPECT_EQ(mm.StatusCode, 0) << round;
    EXPECT_LE(mm.PartEnd[7], kMaxRows);
    for (int p = 0; p < 7; ++p) EXPECT_LE(mm.PartEnd[p], mm.PartEnd[p + 1]) << round;
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(mm.SubSize[k] >= 0 && mm.SubSize[k] <= 3);
    for (int w = 0; w < kSymbolWords; ++w) EXPECT_GE(mm.SubSymbol[0][w], 0);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File(kLibraryTempName)));
  // The rounds did reach both outcomes.
  EXPECT_GT(refused, 100);
  EXPECT_GT(used, 100);
}

// The program folder is taken when a file can be made there, and the temporary file used on the
// way must be gone afterwards. A missing folder leads to cirvo/ under the user's data folder,
// which is created. The dialog must come to the same choice as the direct call.
TEST(LibraryLocation, ProgramFolderWhenWritableElseUserDataFolder) {
  ScratchFolder dir;
  std::string beside = ChooseLibraryPath(dir.Path(), dir.File("user"));
  EXPECT_EQ(beside, dir.File(kLibraryFileName));
  EXPECT_FALSE(std::filesystem::exists(dir.File(kLibraryTempName)));

  std::string missing = dir.File("no-such-folder");
  std::string own = ChooseLibraryPath(missing, dir.File("user"));
  EXPECT_EQ(own, dir.File("user") + "/cirvo/" + kLibraryFileName);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("user") + "/cirvo"));

  FakeHost host;
  host.ProgramFolderText = missing;
  host.UserDataFolderText = dir.File("user");
  Model m;
  FrmLib lib(m, host);
  lib.Load();
  EXPECT_EQ(lib.LibraryPath, own);
  EXPECT_EQ(lib.LibraryLocation, "Library: " + own);
  EXPECT_TRUE(lib.File().IsOpen());
  EXPECT_EQ(lib.File().Length(), 4);
}

TEST(LibraryLocation, AnInstalledDataFolderIsNotWrittenEvenWhenItCouldBe) {
  ScratchFolder dir;
  // The scratch folder can be written, so a test of writing alone would choose it; it is the
  // share/cirvo at the end of the path that must rule it out. Not even the temporary file may be
  // left there.
  const std::string installed = dir.File("usr/share/cirvo");
  std::filesystem::create_directories(installed);
  const std::string own = ChooseLibraryPath(installed, dir.File("user"));
  EXPECT_EQ(own, dir.File("user") + "/cirvo/" + kLibraryFileName);
  EXPECT_FALSE(std::filesystem::exists(installed + "/" + kLibraryFileName));
  EXPECT_FALSE(std::filesystem::exists(installed + "/" + kLibraryTempName));
}

TEST(LibraryLocation, ALibraryBesideAProgramThatCannotWriteThereIsCopiedOnce) {
  ScratchFolder dir;
  std::string shipped = Library({Body(Padded("Shipped", 42) + " 2", RowsOf(2), 1)});
  WriteAll(dir.File(kLibraryFileName), shipped);
  // The temporary file cannot be made in the program's folder: it counts as read-only.
  std::filesystem::create_directory(dir.File(kLibraryTempName));
  std::string own = ChooseLibraryPath(dir.Path(), dir.File("user"));
  EXPECT_EQ(own, dir.File("user") + "/cirvo/" + kLibraryFileName);
  EXPECT_EQ(ReadAll(own), shipped);
  // Emptying the user's copy makes a second copying visible: the next call would bring the shipped
  // entry back.
  WriteAll(own, std::string(4, '\0'));  // the user's own library is kept from now on
  EXPECT_EQ(ChooseLibraryPath(dir.Path(), dir.File("user")), own);
  EXPECT_EQ(ReadAll(own), std::string(4, '\0'));
  EXPECT_EQ(ReadAll(dir.File(kLibraryFileName)), shipped);
}

TEST(LibraryFileIo, ReadsNeverGoBeyondTheFile) {
  ScratchFolder dir;
  WriteAll(dir.File("f"), std::string("\x01\x02\x03\x04\x05", 5));
  LibraryFile f;
  ASSERT_TRUE(f.Open(dir.File("f")));
  int32_t v = 77;
  // Places count from 1, so a long at 2 covers the bytes 2 to 5, the last four of the file, with
  // the lowest byte first: 02 03 04 05 gives 0x05040302.
  EXPECT_TRUE(f.ReadLong(2, v));
  EXPECT_EQ(v, 0x05040302);
  v = 77;
  // A long at 3 would need a sixth byte. The read fails as a whole and leaves the variable at 77
  // instead of filling it in part.
  EXPECT_FALSE(f.ReadLong(3, v));
  EXPECT_EQ(v, 77);
  int16_t s = 5;
  // Place 0 lies before the first byte, and at 5 only one of the two bytes is there; 4 is the last
  // place where a 16-bit number fits.
  EXPECT_FALSE(f.ReadInt(0, s));
  EXPECT_FALSE(f.ReadInt(5, s));
  EXPECT_TRUE(f.ReadInt(4, s));
  EXPECT_EQ(s, 0x0504);
  LibraryEntry e;
  EXPECT_FALSE(f.ReadHeader(1, e));
  // Place 6 is right behind the fifth byte, so a write may begin at the end and make the file
  // longer: 5 + 4 = 9 bytes.
  EXPECT_TRUE(f.WriteLong(6, -2));
  EXPECT_EQ(f.Length(), 9);
  EXPECT_TRUE(f.ReadLong(6, v));
  EXPECT_EQ(v, -2);
}

}  // namespace
}  // namespace cirvo
