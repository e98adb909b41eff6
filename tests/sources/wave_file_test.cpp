/*
 * Checks that a wave track survives the trip to text and file and back, and that bad input leaves
 * it alone. The writers turn the curve dots into CR LF text, either with a bare header or with two
 * names and a count, and the parser fills the same dots in a track the caller has already set up.
 * Tests therefore prefill that track with known values, so a dot that was wrongly written or
 * skipped shows up. Cases that touch the disk use a fixture with a folder of its own, while the
 * others work on strings alone.
 */
#include "sources/wave_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "files/files_test_util.h"

namespace cirvo {
namespace {

namespace fs = std::filesystem;

// A track with a different value on every dot, outside the curve too.
WaveTrackDots Ramp(int offset) {
  WaveTrackDots t{};
  // Steps of 37 modulo 321 share no factor, so 321 dots in a row all differ before the values
  // repeat. The result stays within -160 to 160 as long as the offset is not negative.
  for (int d = 0; d < kWaveDots; ++d) t[size_t(d)] = int16_t((d * 37 + offset) % 321 - 160);
  return t;
}

class WaveFileDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name and process id keep parallel runs apart; the removal below clears what an earlier
    // process with the same id may have left.
    dir_ = fs::temp_directory_path() /
           ("cirvo_wave_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST(WaveFile, Version1ByteLayout) {
  WaveTrackDots t{};
  t[4] = -17;
  t[5] = 6;
  t[484] = 32767;
  t[3] = 99;  // outside the curve: not written
  t[485] = 98;
  std::string text = WaveFileText(t);
  // The head shows dots 4, 5 and 6, the tail dots 483 and 484, which pins both ends of the stored
  // range.
  const std::string head = "\"CRVW\",1,0\r\n-17\r\n6\r\n0\r\n";
  const std::string tail = "\r\n0\r\n32767\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // One header line and 481 value lines, every one ended by CR LF.
  size_t lines = 0;
  for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 482u);
  // The same total as the CR LF pairs means no line ends in a bare LF.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 482);
  EXPECT_EQ(text.find("99"), std::string::npos);
  EXPECT_EQ(text.find("98"), std::string::npos);
}

TEST(WaveFile, CountedVersionLayout) {
  WaveTrackDots t = Ramp(0);
  std::string text = WaveFileTextCounted(t, 2, "name", "");
  // The count line holds the index of the last value, not the number of values: 480 announces 481.
  const std::string head = "\"CRVW\",2,0\r\n\"name\",\"\"\r\n480\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(head.size(), 5), "-12\r\n");  // dot 4 of the ramp: 4 * 37 - 160
  WaveTrackDots back{};
  std::string error;
  ASSERT_TRUE(ParseWaveFile(text, back, error)) << error;
  for (int d = kWaveFirstDot; d <= kWaveLastDot; ++d) EXPECT_EQ(back[size_t(d)], t[size_t(d)]);
  // The ramp is not zero at dots 3 and 485, so zeros here show that neither was stored.
  EXPECT_EQ(back[3], 0);
  EXPECT_EQ(back[485], 0);
}

TEST_F(WaveFileDir, ExportThenImportGivesBackTheCurveExactly) {
  WaveTrackDots t = Ramp(5);
  // The extremes of a 16-bit value must survive the text form.
  t[4] = -32768;
  t[100] = 32767;
  std::string error;
  ASSERT_TRUE(WriteWaveFile(Path("a.wav"), t, error)) << error;
  std::ifstream in(Path("a.wav"), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), WaveFileText(t));

  // A different offset from the written ramp, so a curve dot the read missed would not match.
  WaveTrackDots back = Ramp(77);  // dots outside the curve stay as they were
  const WaveTrackDots before = back;
  ASSERT_TRUE(ReadWaveFile(Path("a.wav"), back, error)) << error;
  for (int d = 0; d < kWaveDots; ++d) {
    bool curve = d >= kWaveFirstDot && d <= kWaveLastDot;
    EXPECT_EQ(back[size_t(d)], curve ? t[size_t(d)] : before[size_t(d)]) << d;
  }
}

TEST(WaveFile, CountedFilesFillAsManyDotsAsTheyHold) {
  struct Case {
    int count;
    int lastDot;  // last dot written (3: none, a count of -1 holds no values)
  } cases[] = {{-1, 3}, {0, 4}, {10, 14}, {480, 484}, {596, 600}, {700, 600}};
  for (const Case& c : cases) {
    std::string text = "\"CRVW\",3,1.5\r\n\"x\",\"y\"\r\n" + std::to_string(c.count) + "\r\n";
    // Runs count + 1 times, so -1 adds nothing and 10 adds 11 values, 1 to 11, for dots 4 to 14.
    // With 700 the values past dot 600 are ignored and the read still succeeds.
    for (int i = 0; i <= c.count; ++i) text += std::to_string(i + 1) + "\r\n";
    WaveTrackDots t{};
    // No value in the file is negative, so -5 marks a dot that was not written.
    t.fill(-5);
    std::string error;
    ASSERT_TRUE(ParseWaveFile(text, t, error)) << c.count << error;
    for (int d = 0; d < kWaveDots; ++d) {
      int expected = (d >= 4 && d <= c.lastDot) ? d - 3 : -5;
      ASSERT_EQ(t[size_t(d)], expected) << "count " << c.count << " dot " << d;
    }
  }
}

TEST(WaveFile, LooseSpellingOfTheSameFileIsRead) {
  // Unquoted magic, blanks, fields on one line: the record syntax ignores line structure.
  std::string text = "  CRVW , 1 , 0\n";
  for (int i = 0; i < kWaveCurveDots; ++i)
    text += std::to_string(i % 7 - 3) + (i % 2 ? "\n" : ", ");
  WaveTrackDots t{};
  std::string error;
  ASSERT_TRUE(ParseWaveFile(text, t, error)) << error;
  EXPECT_EQ(t[4], -3);
  EXPECT_EQ(t[5], -2);
  EXPECT_EQ(t[484], 480 % 7 - 3);
}

TEST(WaveFile, BadFilesAreRefusedAndTheTrackStays) {
  std::string good = WaveFileText(Ramp(1));
  // Searching from before the final CR LF finds the one ahead of the last value; keeping those two
  // bytes drops exactly one value line.
  std::string truncated = good.substr(0, good.rfind("\r\n", good.size() - 3) + 2);
  std::string counted = "\"CRVW\",2,0\r\n\"\",\"\"\r\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"other magic", "\"CRVX\",1,0\r\n1\r\n"},
      {"a circuit file", "\"CRV\",6\r\n"},
      {"lower-case magic", "\"crvw\",1,0\r\n1\r\n"},
      {"no version", "\"CRVW\""},
      {"version not a number", "\"CRVW\",one,0\r\n"},
      {"version too large", "\"CRVW\",70000,0\r\n"},
      {"one value short", truncated},
      {"value too large", "\"CRVW\",1,0\r\n40000\r\n" + good.substr(14)},
      {"value not a number", "\"CRVW\",1,0\r\nx\r\n" + good.substr(14)},
      {"count missing", counted},
      {"negative count", counted + "-2\r\n1\r\n"},
      {"count larger than the values", counted + "5\r\n1\r\n2\r\n3\r\n"},
      {"binary rubbish", std::string("\x00\xff\x01CRVW", 7)},
  };
  // The cases that append good.substr(14) lose the 12-byte header and the first two characters of
  // -11, leaving a 1. Enough values still follow the bad one, so a shortage cannot be the reason
  // for the refusal.
  for (const Case& c : cases) {
    WaveTrackDots t = Ramp(9);
    const WaveTrackDots before = t;
    std::string error;
    EXPECT_FALSE(ParseWaveFile(c.text, t, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(t, before) << c.what;
  }
}

TEST_F(WaveFileDir, FilesThatCannotBeReadOrWritten) {
  WaveTrackDots t = Ramp(2);
  const WaveTrackDots before = t;
  std::string error;
  EXPECT_FALSE(ReadWaveFile(Path("missing.wav"), t, error));
  EXPECT_FALSE(ReadWaveFile(dir_.string(), t, error));  // a folder
  {
    std::ofstream big(Path("big.wav"), std::ios::binary);
    // The text in front is a complete wave file; the blanks alone use up the size limit, so the
    // total exceeds it. The block closes the stream so that everything is on disk before the read.
    big << WaveFileText(t) << std::string(kMaxWaveFileBytes, ' ');
  }
  EXPECT_FALSE(ReadWaveFile(Path("big.wav"), t, error));
  EXPECT_EQ(t, before);
  EXPECT_FALSE(WriteWaveFile(Path("no/such/folder/x.wav"), t, error));
  EXPECT_FALSE(error.empty());
}

// The export used to truncate the file and write in place: a cut write left half a file.
TEST_F(WaveFileDir, AnExportThatRunsOutOfRoomKeepsTheOldFile) {
  std::string error;
  ASSERT_TRUE(WriteWaveFile(Path("keep.wav"), Ramp(1), error)) << error;
  std::ifstream in(Path("keep.wav"), std::ios::binary);
  std::ostringstream old;
  old << in.rdbuf();
  {
    // Half the old size makes the write fail partway; the limit ends with this block.
    testing::FileSizeLimit full(old.str().size() / 2);
    EXPECT_FALSE(WriteWaveFile(Path("keep.wav"), Ramp(5), error));
  }
  EXPECT_EQ(error, Path("keep.wav") + ": File too large");
  WaveTrackDots back = Ramp(1);  // dots before the first stored one stay as they are
  // Clears the curve so that the comparison below can only succeed with values read from the file.
  for (int d = kWaveFirstDot; d <= kWaveLastDot; ++d) back[size_t(d)] = 0;
  ASSERT_TRUE(ReadWaveFile(Path("keep.wav"), back, error)) << error;
  EXPECT_EQ(back, Ramp(1));
  // Only keep.wav remains, so the failed export left no partial file beside it. This has to be
  // counted before the FIFO is added.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);

  // A FIFO is refused at once instead of blocking the export (and the read).
  ASSERT_EQ(mkfifo(Path("pipe.wav").c_str(), 0644), 0);
  EXPECT_FALSE(WriteWaveFile(Path("pipe.wav"), Ramp(5), error));
  EXPECT_EQ(error, Path("pipe.wav") + ": is not a regular file");
  EXPECT_FALSE(ReadWaveFile(Path("pipe.wav"), back, error));
}

// Thousands of damaged copies of good files: each is either read completely or refused without
// touching the track; never a crash (the sanitizer build checks the memory side).
TEST(WaveFile, RandomlyDamagedFilesNeverHarmTheTrack) {
  // The fixed seed repeats the same damage on every run, so a reported mutation number can be
  // reproduced.
  std::mt19937 rng(20261221);
  const std::string sources[] = {WaveFileText(Ramp(3)), WaveFileTextCounted(Ramp(4), 2, "a", "b")};
  // Mostly characters the format uses, so many edits stay close to valid text. The size minus one
  // below leaves out the terminator but keeps the embedded zero byte.
  const char alphabet[] = "0123456789-+.,\"\r\n eECRVW\t\x00\xff";
  int refused = 0, read = 0;
  for (int n = 0; n < 6000; ++n) {
    std::string text = sources[n % 2];
    int edits = 1 + int(rng() % 4);
    // A cut at position 0 empties the text, and the modulo by its size would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      size_t pos = rng() % text.size();
      switch (rng() % 5) {
        case 0:
          text[pos] = alphabet[rng() % (sizeof alphabet - 1)];
          break;
        case 1:
          text.erase(pos, 1 + rng() % 8);
          break;
        case 2:
          text.insert(pos, 1 + rng() % 4, alphabet[rng() % (sizeof alphabet - 1)]);
          break;
        case 3:
          text.resize(pos);
          break;
        case 4:
          text[pos] = char(rng() % 256);
          break;
      }
    }
    WaveTrackDots t = Ramp(n);
    const WaveTrackDots before = t;
    std::string error;
    if (ParseWaveFile(text, t, error)) {
      ++read;
      EXPECT_TRUE(error.empty());
      // Damage may alter the count and with it how many dots are filled, so only the dots before
      // the curve are certain to be unchanged.
      for (int d = 0; d < kWaveFirstDot; ++d) ASSERT_EQ(t[size_t(d)], before[size_t(d)]);
    } else {
      ++refused;
      ASSERT_EQ(t, before) << "mutation " << n;
      ASSERT_FALSE(error.empty());
    }
  }
  // Both outcomes occur, so the test exercises both paths.
  EXPECT_GT(refused, 1000);
  EXPECT_GT(read, 100);
}

}  // namespace
}  // namespace cirvo
