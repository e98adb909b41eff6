#include "platform/safe_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cirvo {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, so a listing of it shows just what that test and the calls
// in it have made.
class SafeFileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/cirvo-safe-writer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // Owner rights are put back first, as a folder without write permission could not be emptied.
    // The error code keeps a failed clean-up from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Put(const std::string& path, const std::string& text) {
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the next step looks at it.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Everything in the folder but the names given.
  std::vector<std::string> Others(std::initializer_list<std::string> known) const {
    std::vector<std::string> out;
    // The iterator leaves out only the dot and dot-dot entries. Hidden names are listed, which
    // matters because the temporary files start with a dot.
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string name = e.path().filename().string();
      if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
    }
    return out;
  }
  std::string dir_;
};

TEST_F(SafeFileWriterTest, CreatesAndReplacesKeepingTheModeAndLeavesNoTemporaryFile) {
  std::string path = Path("a.ckt"), error;
  ASSERT_TRUE(WriteFileSafely(path, std::string("first"), error)) << error;
  EXPECT_EQ(Read(path), "first");
  // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 a new file must get 0666 & ~022 = 0644, not the narrower rights a temporary file is
  // often created with.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0666 & ~mask));

  chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileSafely(path, std::string("second, longer"), error)) << error;
  EXPECT_EQ(Read(path), "second, longer");
  EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0640));
  // A shorter content leaves nothing of the old one behind.
  ASSERT_TRUE(WriteFileSafely(path, std::string("3"), error)) << error;
  EXPECT_EQ(Read(path), "3");
  EXPECT_TRUE(Others({"a.ckt"}).empty());
}

TEST_F(SafeFileWriterTest, StreamsFromAProducerAndKeepsTheOldFileWhenItGivesUp) {
  std::string path = Path("w.txt"), error;
  Put(path, "old");
  std::string big(300000, 'x');
  ASSERT_TRUE(WriteFileSafely(
      path, [&](std::ostream& out) { return bool(out << "head " << big << " tail"); }, error))
      << error;
  EXPECT_EQ(Read(path), "head " + big + " tail");

  Put(path, "old");
  // The producer has already written 300000 bytes when it returns false, so the call must throw
  // away output it has accepted. The return value alone decides this, as the stream itself is
  // still good.
  EXPECT_FALSE(WriteFileSafely(
      path,
      [&](std::ostream& out) {
        out << big;
        return false;
      },
      error));
  EXPECT_EQ(Read(path), "old");
  EXPECT_TRUE(Others({"w.txt"}).empty());
}

TEST_F(SafeFileWriterTest, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
  std::string fifo = Path("pipe.ckt"), folder = Path("folder.ckt"), sock = Path("sock.ckt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(folder);
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
  // Binding is what creates the socket's entry in the folder. Closing the descriptor later does
  // not remove it, so the check after the close still finds a socket.
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  struct Case {
    std::string path;
    std::string message;
  };
  for (const Case& c : {Case{fifo, fifo + ": is not a regular file"},
                        Case{folder, folder + ": is a folder, not a file"},
                        Case{sock, sock + ": is not a regular file"}}) {
    std::string error;
    // A FIFO without a reader used to block this call for ever.
    EXPECT_FALSE(WriteFileSafely(c.path, std::string("data"), error)) << c.path;
    EXPECT_EQ(error, c.message);
  }
  close(s);
  EXPECT_TRUE(fs::is_fifo(fifo));
  // An empty folder also shows that no temporary file was left inside it.
  EXPECT_TRUE(fs::is_directory(folder) && fs::is_empty(folder));
  EXPECT_TRUE(fs::is_socket(sock));
  EXPECT_TRUE(Others({"pipe.ckt", "folder.ckt", "sock.ckt"}).empty());
}

TEST_F(SafeFileWriterTest, FollowsSymlinksAndKeepsThemLinks) {
  std::string real = Path("real.ckt"), link = Path("link.ckt"), error;
  Put(real, "old");
  // The target is relative and counts from the link's own folder, not from the working directory.
  // A writer that resolves links itself has to join the two.
  fs::create_symlink("real.ckt", link);
  ASSERT_TRUE(WriteFileSafely(link, std::string("new"), error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(real), "new");

  // A dangling link: the file it names is created.
  std::string dangling = Path("dangling.ckt");
  fs::create_symlink(Path("target.ckt"), dangling);
  ASSERT_TRUE(WriteFileSafely(dangling, std::string("made"), error)) << error;
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(Read(Path("target.ckt")), "made");

  // A link to a link to a FIFO is still a FIFO.
  std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink("fifo", Path("l1"));
  fs::create_symlink("l1", Path("l2"));
  // The type check must look at the end of the chain, l2 to l1 to fifo, and not at the first link.
  EXPECT_FALSE(WriteFileSafely(Path("l2"), std::string("x"), error));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(SafeFileWriterTest, HardLinkedFilesStayOneFile) {
  std::string a = Path("a.ckt"), b = Path("b.ckt"), error;
  Put(a, "a long old content that is longer than the new one");
  fs::create_hard_link(a, b);
  // Renaming a new file over a would give that name a new inode and leave b with the old text. The
  // content therefore has to go into the existing inode, and the longer old text shows that the
  // rest is cut off.
  ASSERT_TRUE(WriteFileSafely(a, std::string("new"), error)) << error;
  EXPECT_EQ(Read(a), "new");
  EXPECT_EQ(Read(b), "new");
  EXPECT_EQ(fs::hard_link_count(a), 2u);
  EXPECT_TRUE(Others({"a.ckt", "b.ckt"}).empty());
}

// A temporary file that no writer holds was left by a killed save, of this file or another one
// in the folder; one that a writer holds (its flock) is live and stays.
TEST_F(SafeFileWriterTest, DeadTemporaryFilesGoLiveOnesStayPlantedLinksAreNotFollowed) {
  std::string path = Path("c.ckt"), victim = Path("victim"), error;
  Put(path, "old");
  Put(victim, "victim");
  Put(Path(".c.ckt.cirvo-Ab3dE6gH"), "left by a killed save");
  Put(Path(".c.ckt.cirvo-short"), "not the pattern");
  Put(Path(".d.ckt.cirvo-Ab3dE6gH"), "another file's, left by a killed save");
  Put(Path(".c.ckt.cirvo-L1veL1ve"), "a save under way");
  const int live = open(Path(".c.ckt.cirvo-L1veL1ve").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  fs::create_symlink(victim, Path(".c.ckt.cirvo-Zz9yY8xX"));
  fs::create_symlink(victim, Path(".c.ckt.cirvo-save"));  // the former fixed name
  ASSERT_TRUE(WriteFileSafely(path, std::string("new"), error)) << error;
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(Read(victim), "victim");
  EXPECT_FALSE(fs::exists(Path(".c.ckt.cirvo-Ab3dE6gH")));
  EXPECT_TRUE(fs::exists(Path(".c.ckt.cirvo-short")));
  EXPECT_FALSE(fs::exists(Path(".d.ckt.cirvo-Ab3dE6gH")));
  EXPECT_TRUE(fs::exists(Path(".c.ckt.cirvo-L1veL1ve")));
  close(live);
  EXPECT_TRUE(fs::is_symlink(Path(".c.ckt.cirvo-Zz9yY8xX")));
  EXPECT_TRUE(fs::is_symlink(Path(".c.ckt.cirvo-save")));
}

TEST_F(SafeFileWriterTest, TempNamePattern) {
  EXPECT_TRUE(IsSafeWriterTempName(".a.ckt.cirvo-abcdEF12", "a.ckt"));
  EXPECT_FALSE(IsSafeWriterTempName(".a.ckt.cirvo-abcdEF1", "a.ckt"));
  // The ending has the right length of eight, but the underscore is neither a letter nor a digit.
  EXPECT_FALSE(IsSafeWriterTempName(".a.ckt.cirvo-abcdEF1_", "a.ckt"));
  EXPECT_FALSE(IsSafeWriterTempName(".b.ckt.cirvo-abcdEF12", "a.ckt"));
  // The target must never match its own pattern, or the clean-up could delete the file being
  // saved.
  EXPECT_FALSE(IsSafeWriterTempName("a.ckt", "a.ckt"));
}

TEST_F(SafeFileWriterTest, LongNamesStillGetATemporaryFile) {
  // The usual pattern would need 1 + 250 + 7 + 8 = 266 characters, above the 255 that common Linux
  // file systems allow, so the temporary name cannot hold the whole target name.
  std::string name(250, 'n'), error;
  ASSERT_TRUE(WriteFileSafely(Path(name), std::string("x"), error)) << error;
  EXPECT_EQ(Read(Path(name)), "x");
}

// A write that runs out of room (here: the file size limit) fails, keeps the old file and
// removes its temporary file.
TEST_F(SafeFileWriterTest, AFailedWriteKeepsTheOldFileAndRemovesTheTemporaryFile) {
  std::string path = Path("full.ckt"), error;
  Put(path, "old content");
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Passing the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an error code instead.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, because a process without privileges could not raise the hard
  // one again.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool bufferOk = WriteFileSafely(path, std::string(100000, 'b'), error);
  // Copied now, since the streaming call below reports through the same string.
  std::string bufferError = error;
  bool streamOk = WriteFileSafely(
      path, [](std::ostream& out) { return bool(out << std::string(100000, 's')); }, error);
  // Limit and handler are restored before the checks, so neither their output nor later tests run
  // under the 4096-byte limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(bufferOk);
  EXPECT_EQ(bufferError, path + ": File too large");
  EXPECT_FALSE(streamOk);
  EXPECT_EQ(Read(path), "old content");
  EXPECT_TRUE(Others({"full.ckt"}).empty());
}

TEST_F(SafeFileWriterTest, ReadsOnlyRegularFiles) {
  std::string fifo = Path("pipe"), file = Path("f"), data, error;
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  Put(file, "content");
  EXPECT_FALSE(ReadRegularFile(fifo, data, error));  // used to block
  EXPECT_EQ(error, fifo + ": is not a plain file");
  EXPECT_FALSE(ReadRegularFile(dir_, data, error));
  EXPECT_EQ(error, dir_ + ": is a folder, not a file");
  EXPECT_FALSE(ReadRegularFile(Path("missing"), data, error));
  EXPECT_EQ(error, Path("missing") + ": file not found");
  // The file has 7 bytes and the limit is 3. The caller supplies the reason, and the size is added
  // to it.
  EXPECT_FALSE(ReadRegularFile(file, data, error, 3, "too large for this"));
  EXPECT_EQ(error, file + ": too large for this (7 bytes)");
  ASSERT_TRUE(ReadRegularFile(file, data, error)) << error;
  EXPECT_EQ(data, "content");
  EXPECT_TRUE(IsRegularFileOrAbsent(file));
  // An absent path counts as acceptable, since a save may create it.
  EXPECT_TRUE(IsRegularFileOrAbsent(Path("missing")));
  EXPECT_FALSE(IsRegularFileOrAbsent(fifo));
  EXPECT_FALSE(IsRegularFileOrAbsent(dir_));
}

}  // namespace
}  // namespace cirvo

namespace cirvo {
namespace {

// The fixture from above can be used here because the unnamed namespace, reopened, is the same one
// within a translation unit.
TEST_F(SafeFileWriterTest, AStreamingWriterLeavesTheOldFileUntilCommit) {
  std::string path = Path("s.csv"), error;
  Put(path, "old");
  {
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(path, error)) << error;
    std::fputs("half of the new", writer.Stream());
    // The new text may still sit in the stream's buffer or the temporary file; either way the
    // target must not show it before the commit.
    EXPECT_EQ(Read(path), "old");
  }  // dropped: an output that failed half-way
  EXPECT_EQ(Read(path), "old");
  EXPECT_TRUE(Others({"s.csv"}).empty());

  // A second writer on the same target also shows that the dropped one left nothing that blocks a
  // new start.
  SafeFileWriter writer;
  ASSERT_TRUE(writer.Open(path, error)) << error;
  std::fputs("all of the new", writer.Stream());
  ASSERT_TRUE(writer.Commit(error)) << error;
  EXPECT_EQ(Read(path), "all of the new");
  // A commit ends the writer's work on the file, so repeating it reports failure and leaves the
  // saved content as it is.
  EXPECT_FALSE(writer.Commit(error));  // nothing open any more
  EXPECT_TRUE(Others({"s.csv"}).empty());
}

}  // namespace
}  // namespace cirvo

namespace cirvo {
namespace {

// A command-line output may be a pipe or a device: written straight into, nothing made
// beside it. The window's saves (the default) keep refusing them.
TEST_F(SafeFileWriterTest, StreamsAreWrittenIntoOnlyWhenAskedFor) {
  std::string fifo = Path("pipe"), error;
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  SafeFileWriter refused;
  EXPECT_FALSE(refused.Open(fifo, error));
  EXPECT_EQ(error, fifo + ": is not a regular file");

  std::string got;
  pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    // The child reads the FIFO to its end and leaves what it read in a file.
    std::ifstream in(fifo, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::ofstream(Path("got"), std::ios::binary) << s.str();
    _exit(0);
  }
  SafeFileWriter writer;
  ASSERT_TRUE(writer.Open(fifo, error, SpecialFiles::WriteInto)) << error;
  EXPECT_TRUE(writer.IsStream());
  std::fputs("through the pipe", writer.Stream());
  EXPECT_TRUE(writer.Commit(error)) << error;
  int status = 0;
  waitpid(reader, &status, 0);
  EXPECT_EQ(Read(Path("got")), "through the pipe");
  EXPECT_TRUE(Others({"pipe", "got"}).empty());

  SafeFileWriter null;
  ASSERT_TRUE(null.Open("/dev/null", error, SpecialFiles::WriteInto)) << error;
  std::fputs("gone", null.Stream());
  EXPECT_TRUE(null.Commit(error)) << error;
  struct stat st {};
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // A descriptor named as a file: /dev/fd/N is written into as it is.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  SafeFileWriter named;
  ASSERT_TRUE(named.Open("/dev/fd/" + std::to_string(fds[1]), error, SpecialFiles::WriteInto))
      << error;
  std::fputs("by number", named.Stream());
  EXPECT_TRUE(named.Commit(error)) << error;
  close(fds[1]);
  char buffer[32] = {};
  EXPECT_EQ(read(fds[0], buffer, sizeof buffer - 1), 9);
  EXPECT_STREQ(buffer, "by number");
  close(fds[0]);
}

TEST_F(SafeFileWriterTest, CommandLineInputsAreReadFromPipesWithinTheLimit) {
  std::string error, data;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "abcdef", 6), 6);
  close(fds[1]);
  const std::string name = "/dev/fd/" + std::to_string(fds[0]);
  EXPECT_FALSE(ReadRegularFile(name, data, error));  // the window reads regular files only
  ASSERT_TRUE(ReadFileOrStream(name, data, error)) << error;
  EXPECT_EQ(data, "abcdef");
  close(fds[0]);
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "abcdef", 6), 6);
  close(fds[1]);
  EXPECT_FALSE(ReadFileOrStream("/dev/fd/" + std::to_string(fds[0]), data, error, 4, "too much"));
  EXPECT_EQ(error, "/dev/fd/" + std::to_string(fds[0]) + ": too much (more than 4 bytes)");
  close(fds[0]);
  // A regular file reads as before.
  Put(Path("f"), "plain");
  ASSERT_TRUE(ReadFileOrStream(Path("f"), data, error)) << error;
  EXPECT_EQ(data, "plain");
}

// Two holders of one file, in two processes, take turns; the lock moves to a file that
// replaced the one locked, and while there is no file the folder stands for it.
TEST_F(SafeFileWriterTest, AnUpdateLockMakesOtherProcessesWait) {
  for (bool exists : {true, false}) {
    std::string path = Path(exists ? "lib" : "absent"), error;
    if (exists) Put(path, "0");
    FileUpdateLock lock;
    ASSERT_TRUE(lock.Lock(path, error)) << error;
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
      lock.Release();  // the child's copy of the descriptor, not the parent's lock
      FileUpdateLock theirs;
      std::string e;
      if (!theirs.Lock(path, e)) _exit(2);
      // Held: what the first holder wrote is there.
      _exit(Read(path) == "written under the first lock" ? 0 : 1);
    }
    usleep(200000);  // the other process is waiting now
    ASSERT_TRUE(WriteFileSafely(path, std::string("written under the first lock"), error)) << error;
    lock.Release();
    int status = 0;
    waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << exists;
  }
}

}  // namespace
}  // namespace cirvo
