#include "platform/safe_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <streambuf>
#include <utility>
#include <vector>

namespace cirvo {

namespace {

constexpr int kRandomChars = 8;
constexpr size_t kMaxNameInTemp = 200;  // the temporary name must stay within NAME_MAX

std::string Reason(int err) {
  return std::strerror(err);
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x", so the result is never empty.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The cut keeps long names legal: 1 + 200 + 7 bytes here plus 8 random characters make 216, below
// Linux's NAME_MAX of 255. RemoveStaleTemps recognises leftovers by this same prefix.
std::string TempPrefix(const std::string& targetName) {
  return "." + targetName.substr(0, kMaxNameInTemp) + ".cirvo-";
}

bool IsTempChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string RandomChars() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kRandomChars];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy source: O_EXCL still keeps the create safe, the name is only less surprising.
    auto t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    t ^= static_cast<uint64_t>(getpid()) << 32;
    for (unsigned char& b : bytes) {
      t = t * 6364136223846793005ULL + 1442695040888963407ULL;
      b = static_cast<unsigned char>(t >> 56);
    }
  }
  std::string out;
  for (unsigned char b : bytes) out.push_back(kChars[b % 62]);
  return out;
}

mode_t CurrentUmask() {
  // Reading the mask from /proc leaves it unchanged. The fallback below learns it by setting it,
  // which for a moment changes the mask of the whole process, other threads included.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
  }
  mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// --- the temporary files of the saves under way, for the interrupt handler ---

constexpr int kLiveSlots = 64;
struct LiveSlot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 holds a live temporary file
  char path[PATH_MAX];
};
LiveSlot g_live[kLiveSlots];

int RegisterLive(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kLiveSlots; ++i) {
    int expected = 0;
    if (g_live[i].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(g_live[i].path, path.c_str(), path.size() + 1);
      g_live[i].state.store(2);
      return i;
    }
  }
  return -1;  // more saves at once than slots: that one's temporary is left to the next save
}

void UnregisterLive(int& slot) {
  if (slot >= 0) g_live[slot].state.store(0);
  slot = -1;
}

extern "C" void RemoveLiveTemporariesAndDie(int sig) {
  for (LiveSlot& slot : g_live)
    if (slot.state.load() == 2) unlink(slot.path);
  signal(sig, SIG_DFL);
  raise(sig);
}

// --- files this process holds with FileUpdateLock ---

std::mutex g_heldMutex;
std::set<std::pair<dev_t, ino_t>> g_held;

bool HeldHere(dev_t dev, ino_t ino) {
  std::lock_guard<std::mutex> guard(g_heldMutex);
  return g_held.count({dev, ino}) != 0;
}

bool LockWaiting(int fd) {
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  return true;
}

// The kernel's rule for links in shared folders (fs.protected_symlinks): in a sticky folder
// that everyone may write, a link is followed only when it belongs to the follower or to the
// folder's owner. Applied here because the links are followed by hand.
bool MayFollow(const std::string& link, const struct stat& linkStat, const std::string& original,
               std::string& error) {
  struct stat dir;
  if (stat(FolderOf(link).c_str(), &dir) != 0) return true;  // the lstat after will say why
  if (!(dir.st_mode & S_ISVTX) || !(dir.st_mode & S_IWOTH)) return true;
  if (linkStat.st_uid == geteuid() || linkStat.st_uid == dir.st_uid) return true;
  error =
      original + ": not following " + link + ", a link that another user put in a shared folder";
  return false;
}

// The links among the folders of path, each checked where it stands.
bool FoldersMayBeFollowed(const std::string& path, const std::string& original,
                          std::string& error) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    struct stat st;
    if (lstat(prefix.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
        !MayFollow(prefix, st, original, error))
      return false;
  }
  return true;
}

// Follows symlinks by hand so that a dangling link names the file to create. Returns false
// for a link loop, an unreadable link or a link the shared-folder rule forbids.
bool ResolveTarget(const std::string& path, std::string& resolved, std::string& error) {
  std::string p = path;
  for (int hop = 0; hop < 40; ++hop) {
    if (!FoldersMayBeFollowed(p, path, error)) return false;
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      resolved = p;
      return true;
    }
    if (!MayFollow(p, st, path, error)) return false;
    std::string link(4096, '\0');
    ssize_t n = readlink(p.c_str(), link.data(), link.size());
    if (n < 0) {
      error = path + ": " + Reason(errno);
      return false;
    }
    link.resize(static_cast<size_t>(n));
    p = (link.empty() || link[0] == '/') ? link : FolderOf(p) + "/" + link;
  }
  error = path + ": " + Reason(ELOOP);
  return false;
}

// ".NAME.cirvo-XXXXXXXX" for any NAME.
bool IsAnyTempName(const char* fileName) {
  const size_t size = std::strlen(fileName);
  constexpr size_t kSuffix = 7 + kRandomChars;  // ".cirvo-" and the random letters
  if (size < 2 + kSuffix || fileName[0] != '.') return false;
  if (std::strncmp(fileName + size - kSuffix, ".cirvo-", 7) != 0) return false;
  for (size_t i = size - kRandomChars; i < size; ++i)
    if (!IsTempChar(fileName[i])) return false;
  return true;
}

// Every writer holds a lock on its temporary file for as long as the file lives, so a
// temporary file nobody holds was left by a killed writer. Only the writer's own files are
// touched (another user's are not ours to judge).
void RemoveDeadTemps(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = dirfd(dir);
  const uid_t me = geteuid();
  while (dirent* entry = readdir(dir)) {
    if (!IsAnyTempName(entry->d_name)) continue;
    struct stat st;
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != me)
      continue;
    const int fd =
        openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat held, now;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
        fstatat(dirFd, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_ino == now.st_ino && held.st_dev == now.st_dev)
      unlinkat(dirFd, entry->d_name, 0);
    close(fd);
  }
  closedir(dir);
}

// Creates and locks a new temporary file in folder; -1 with errno on failure.
int CreateTemp(const std::string& folder, const std::string& name, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + "/" + TempPrefix(name) + RandomChars();
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Between the create and the lock a cleaner may have taken the file for a dead one.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      close(fd);
      continue;
    }
    struct stat mine, there;
    if (fstat(fd, &mine) != 0 || lstat(temp.c_str(), &there) != 0 || mine.st_ino != there.st_ino ||
        mine.st_dev != there.st_dev) {
      close(fd);
      continue;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// The names of descriptors: /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N. -1 else.
int DescriptorNamed(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const size_t n = std::strlen(prefix);
    if (path.compare(0, n, prefix) != 0 || path.size() == n || path.size() > n + 9) continue;
    int fd = 0;
    for (size_t i = n; i < path.size(); ++i) {
      if (path[i] < '0' || path[i] > '9') return -1;
      fd = fd * 10 + (path[i] - '0');
    }
    return fd;
  }
  return -1;
}

bool IsStreamKind(mode_t mode) {
  return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISSOCK(mode);
}

// The extended attributes to carry to the new file (the ACL is one). The security namespace
// is the system's to set on a new file; it is not copied.
bool ReadAttributes(int fd, std::vector<std::pair<std::string, std::string>>& attributes) {
  ssize_t size = flistxattr(fd, nullptr, 0);
  if (size < 0) return errno == ENOTSUP || errno == ENOSYS;
  std::string names(static_cast<size_t>(size), '\0');
  size = flistxattr(fd, names.data(), names.size());
  if (size < 0) return false;
  names.resize(static_cast<size_t>(size));
  for (size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.empty() || name.rfind("security.", 0) == 0) continue;
    ssize_t n = fgetxattr(fd, name.c_str(), nullptr, 0);
    if (n < 0) return false;
    std::string value(static_cast<size_t>(n), '\0');
    n = fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (n < 0) return false;
    value.resize(static_cast<size_t>(n));
    attributes.emplace_back(name, value);
  }
  return true;
}

// Repeats until the whole block is out, since one call may write just a part. The offset at
// matters only when positioned is set. On false, errno holds the reason.
bool WriteAll(int fd, const char* data, size_t size, off_t at, bool positioned) {
  while (size > 0) {
    ssize_t n = positioned ? pwrite(fd, data, size, at) : write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    at += n;
  }
  return true;
}

std::string FailureText(const std::string& path, int err) {
  return path + ": " + (err ? Reason(err) : std::string("nothing was written"));
}

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

// Writes over the existing file itself (several links, a folder that cannot be written, an
// owner the new file could not be given). Nothing changes before the room is claimed, so a
// full disk leaves the old content: fallocate where the file system has it, else the part
// beyond the old end is written and synced first (only bytes past the old content), and the
// rest goes into blocks the file already holds. A file with holes, where that cannot be
// proven, is refused.
bool WriteInPlace(int fd, const std::string& path, const char* data, size_t size,
                  std::string& error) {
  auto fail = [&](int err) {
    error = FailureText(path, err);
    return false;
  };
  if (size > 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0) {
    if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) return fail(errno);
    struct stat st;
    if (fstat(fd, &st) != 0) return fail(errno);
    const off_t oldSize = st.st_size;
    const off_t common = std::min(oldSize, static_cast<off_t>(size));
    const off_t hole = common > 0 ? lseek(fd, 0, SEEK_HOLE) : -1;
    if (hole >= 0 && hole < common) {
      error = path +
              ": the room for writing the file in place cannot be claimed first (the "
              "file has holes); not written";
      return false;
    }
    if (static_cast<off_t>(size) > oldSize) {
      if (!WriteAll(fd, data + oldSize, size - static_cast<size_t>(oldSize), oldSize, true) ||
          fsync(fd) != 0) {
        const int err = errno;
        // Back to the old length: what was added past the old end goes again.
        if (ftruncate(fd, oldSize) == 0) fsync(fd);
        return fail(err);
      }
    }
  }
  if (!WriteAll(fd, data, size, 0, true) || ftruncate(fd, static_cast<off_t>(size)) != 0 ||
      fsync(fd) != 0)
    return fail(errno);
  return true;
}

// A stdio stream onto a descriptor that keeps the reason of its first failed write, so that
// the message names it (a full disk, a file size limit) whatever calls came between.
ssize_t SinkWrite(void* cookie, const char* data, size_t size) {
  auto* sink = static_cast<WriterSink*>(cookie);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(sink->Fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (sink->FirstError == 0) sink->FirstError = n < 0 ? errno : EIO;
    errno = sink->FirstError;
    break;  // stdio takes a short count as the error (a negative one would mislead it)
  }
  return static_cast<ssize_t>(done);
}

// An ostream onto a stdio stream, for producers that write to std::ostream.
class FileStreamBuf : public std::streambuf {
 public:
  explicit FileStreamBuf(std::FILE* f) : f_(f) {}

 protected:
  // The buffer has no put area of its own, so single characters arrive here and buffering is left
  // to stdio. An eof argument carries no character and is answered with success.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(traits_type::to_char_type(c), f_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), f_));
  }

 private:
  std::FILE* f_;
};

std::FILE* SinkStream(WriterSink& sink) {
  cookie_io_functions_t functions{};
  functions.write = SinkWrite;
  return fopencookie(&sink, "wb", functions);
}

}  // namespace

std::FILE* OpenSinkStream(WriterSink& sink) {
  return SinkStream(sink);
}

SafeFileWriter::~SafeFileWriter() {
  Cancel();
}

bool SafeFileWriter::OpenStream(int fd, std::string& error) {
  sink_ = WriterSink{fd, 0};
  stream_ = SinkStream(sink_);
  if (stream_) return true;
  error = FailureText(path_, errno);
  Cancel();
  return false;
}

bool SafeFileWriter::OpenDirect(int fd, std::string& error) {
  direct_ = true;
  return OpenStream(fd, error);
}

bool SafeFileWriter::Open(const std::string& path, std::string& error, SpecialFiles special) {
  Cancel();
  IgnoreFileSizeSignal();
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  path_ = path;
  if (special == SpecialFiles::WriteInto) {
    // A descriptor named as a file is written into as it is (a shell's pipe, >(...)).
    if (const int named = DescriptorNamed(path); named >= 0) {
      struct stat st;
      if (fstat(named, &st) != 0) {
        error = FailureText(path, errno);
        return false;
      }
      if (S_ISDIR(st.st_mode)) {
        error = path + ": is a folder, not a file";
        return false;
      }
      const int fd = fcntl(named, F_DUPFD_CLOEXEC, 3);
      if (fd < 0) {
        error = FailureText(path, errno);
        return false;
      }
      return OpenDirect(fd, error);
    }
  }
  std::string target;
  if (!ResolveTarget(path, target, error)) return false;

  struct stat old;
  bool exists = lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    error = FailureText(path, errno);
    return false;
  }
  if (exists && special == SpecialFiles::WriteInto && IsStreamKind(old.st_mode)) {
    // A pipe, a terminal or a device takes the bytes as they come; there is nothing to replace.
    const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      error = FailureText(path, errno);
      return false;
    }
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !IsStreamKind(opened.st_mode)) {
      close(fd);
      error = path + ": changed while it was opened; not written";
      return false;
    }
    return OpenDirect(fd, error);
  }
  int existingFd = -1;
  if (exists) {
    if (S_ISDIR(old.st_mode)) {
      error = path + ": is a folder, not a file";
      return false;
    }
    if (!S_ISREG(old.st_mode)) {
      error = path + ": is not a regular file";
      return false;
    }
    // Renaming would replace even a write-protected file; saving must not. O_NONBLOCK keeps
    // a FIFO swapped in since the check from blocking the open.
    existingFd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (existingFd < 0) {
      error = FailureText(path, errno);
      return false;
    }
    if (fstat(existingFd, &old) != 0 || !S_ISREG(old.st_mode)) {
      close(existingFd);
      error = path + ": is not a regular file";
      return false;
    }
    fcntl(existingFd, F_SETFL, fcntl(existingFd, F_GETFL) & ~O_NONBLOCK);
  }
  target_ = target;
  folder_ = FolderOf(target);
  existingFd_ = existingFd;
  exists_ = exists;
  if (exists) oldMode_ = old.st_mode & 07777;

  // Replacing one of several links would split them into two files.
  bool inPlace = exists && old.st_nlink > 1;
  // Attributes that cannot be read cannot be carried: the file is then written in place.
  if (exists && !inPlace && !ReadAttributes(existingFd_, attributes_)) inPlace = true;
  int fd = -1;
  if (!inPlace) {
    RemoveDeadTemps(folder_);
    fd = CreateTemp(folder_, NameOf(target), temp_);
    if (fd < 0) {
      int err = errno;
      temp_.clear();
      // A writable file in a folder that cannot be written: write the file itself.
      if (exists && (err == EACCES || err == EPERM || err == EROFS)) {
        inPlace = true;
      } else {
        error = FailureText(path, err);
        Cancel();
        return false;
      }
    } else {
      liveSlot_ = RegisterLive(temp_);
      // A file that cannot keep its owner and group (a group member's save) is written in
      // place rather than handed to the writer.
      if (exists && fchown(fd, old.st_uid, old.st_gid) != 0) {
        close(fd);
        unlink(temp_.c_str());
        UnregisterLive(liveSlot_);
        temp_.clear();
        fd = -1;
        inPlace = true;
      }
    }
  }
  inPlace_ = inPlace;
  if (!inPlace) return OpenStream(fd, error);
  // In place, the content is gathered first, so that nothing changes before it is complete.
  stream_ = open_memstream(&memory_, &memorySize_);
  if (stream_) return true;
  error = FailureText(path, errno);
  Cancel();
  return false;
}

void SafeFileWriter::Cancel() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (sink_.Fd >= 0) close(sink_.Fd);
  sink_ = WriterSink{};
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  UnregisterLive(liveSlot_);
  std::free(memory_);
  memory_ = nullptr;
  memorySize_ = 0;
  if (existingFd_ >= 0) close(existingFd_);
  existingFd_ = -1;
  attributes_.clear();
  inPlace_ = exists_ = direct_ = false;
}

bool SafeFileWriter::CommitInPlace(std::string& error) {
  std::fclose(stream_);  // sets memory_ and memorySize_
  stream_ = nullptr;
  // Writers in place of one file take turns, or their bytes would mix.
  struct stat st;
  bool ok = fstat(existingFd_, &st) == 0;
  if (ok && !HeldHere(st.st_dev, st.st_ino) && !LockWaiting(existingFd_)) ok = false;
  if (!ok) {
    error = FailureText(path_, errno);
    Cancel();
    return false;
  }
  ok = WriteInPlace(existingFd_, path_, memory_ ? memory_ : "", memorySize_, error);
  Cancel();  // closing the file releases the lock
  return ok;
}

bool SafeFileWriter::Commit(std::string& error) {
  if (!stream_) {
    error = path_.empty() ? std::string("no file name") : path_ + ": not open";
    return false;
  }
  auto giveUp = [&](int err) {
    error = FailureText(path_, err);
    Cancel();
    return false;
  };
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_))
    return giveUp(sink_.FirstError ? sink_.FirstError : errno ? errno : EIO);
  if (inPlace_) return CommitInPlace(error);
  const int fd = sink_.Fd;
  if (direct_) {
    std::fclose(stream_);
    stream_ = nullptr;
    sink_.Fd = -1;
    if (close(fd) != 0) return giveUp(errno);
    Cancel();
    return true;
  }
  mode_t mode = exists_ ? static_cast<mode_t>(oldMode_) : (0666 & ~CurrentUmask());
  if (exists_) {
    // A folder's default ACL gives the new file one that the old file did not have.
    bool hadAcl = false;
    for (const auto& attribute : attributes_)
      if (attribute.first == "system.posix_acl_access") hadAcl = true;
    if (!hadAcl) fremovexattr(fd, "system.posix_acl_access");
  }
  if (fchmod(fd, mode) != 0) return giveUp(errno);
  // After the mode, so that the ACL's mask is the old file's again.
  for (const auto& [name, value] : attributes_)
    if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return giveUp(errno);
  if (fsync(fd) != 0) return giveUp(errno);
  // Renamed while still open: the lock on the file tells other writers it is live until it
  // has its name.
  if (rename(temp_.c_str(), target_.c_str()) != 0) return giveUp(errno);
  temp_.clear();
  UnregisterLive(liveSlot_);
  std::fclose(stream_);
  stream_ = nullptr;
  sink_.Fd = -1;
  close(fd);  // the content reached the disk with the fsync above
  // The rename itself must reach the disk too.
  int dirFd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  Cancel();
  return true;
}

bool FileUpdateLock::Lock(const std::string& path, std::string& error) {
  Release();
  std::string target;
  if (!ResolveTarget(path, target, error)) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct stat st;
    const bool exists = lstat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
      error = FailureText(path, errno);
      return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
      error = path + ": is not a regular file";
      return false;
    }
    // While the file does not exist, its folder stands for it.
    const int fd =
        exists ? open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)
               : open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) != 0 || !LockWaiting(fd)) {
      error = FailureText(path, errno);
      if (fd >= 0) close(fd);
      return false;
    }
    // Another writer may have replaced (or made) the file while this one waited.
    struct stat now;
    const bool still = exists ? lstat(target.c_str(), &now) == 0 && now.st_ino == st.st_ino &&
                                    now.st_dev == st.st_dev
                              : lstat(target.c_str(), &now) != 0 && errno == ENOENT;
    if (still) {
      fd_ = fd;
      dev_ = st.st_dev;
      ino_ = st.st_ino;
      std::lock_guard<std::mutex> guard(g_heldMutex);
      g_held.insert({dev_, ino_});
      return true;
    }
    close(fd);
  }
  error = path + ": " + Reason(EAGAIN);
  return false;
}

void FileUpdateLock::Release() {
  if (fd_ < 0) return;
  {
    std::lock_guard<std::mutex> guard(g_heldMutex);
    g_held.erase({dev_, ino_});
  }
  close(fd_);
  fd_ = -1;
}

void IgnoreFileSizeSignal() {
  struct sigaction now;
  if (sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
}

void RemoveTemporariesOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = RemoveLiveTemporariesAndDie;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now;
    if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

// For target a.txt the prefix .a.txt.cirvo- has 13 characters, so a match has exactly 21. The
// length and character tests keep RemoveStaleTemps from deleting files that merely begin alike.
bool IsSafeWriterTempName(const std::string& fileName, const std::string& targetName) {
  std::string prefix = TempPrefix(targetName);
  if (fileName.size() != prefix.size() + kRandomChars ||
      fileName.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < fileName.size(); ++i)
    if (!IsTempChar(fileName[i])) return false;
  return true;
}

bool WriteFileSafely(const std::string& path, const std::string& data, std::string& error) {
  SafeFileWriter writer;
  if (!writer.Open(path, error)) return false;
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), writer.Stream()) != data.size()) {
    error = FailureText(path, errno ? errno : EIO);
    return false;
  }
  return writer.Commit(error);
}

bool WriteFileSafely(const std::string& path, const std::function<bool(std::ostream&)>& fill,
                     std::string& error) {
  SafeFileWriter writer;
  if (!writer.Open(path, error)) return false;
  FileStreamBuf buf(writer.Stream());
  std::ostream out(&buf);
  errno = 0;
  bool produced = fill(out);
  out.flush();
  // Tested before produced, so that a system reason such as a full disk wins over the plain
  // "nothing was written".
  if (!out || std::ferror(writer.Stream())) {
    error = FailureText(path, errno ? errno : EIO);
    return false;
  }
  if (!produced) {
    error = FailureText(path, 0);
    return false;
  }
  return writer.Commit(error);
}

bool IsRegularFileOrAbsent(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  return S_ISREG(st.st_mode);
}

bool ReadRegularFile(const std::string& path, std::string& data, std::string& error,
                     std::size_t maxBytes, const char* tooLargeText) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    error = path + (errno == ENOENT || errno == ENOTDIR ? std::string(": file not found")
                                                        : ": " + Reason(errno));
    return false;
  }
  auto kindError = [&](const struct stat& s) {
    if (S_ISDIR(s.st_mode)) {
      error = path + ": is a folder, not a file";
      return true;
    }
    if (!S_ISREG(s.st_mode)) {
      // A device or a pipe could block or be read for ever.
      error = path + ": is not a plain file";
      return true;
    }
    return false;
  };
  // The kind is tested before opening, as opening a device can have effects of its own, and once
  // more on the descriptor in case the path was replaced in between.
  if (kindError(st)) return false;
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = path + ": " + Reason(errno);
    return false;
  }
  FdCloser closer(fd);
  if (fstat(fd, &st) != 0) {
    error = path + ": " + Reason(errno);
    return false;
  }
  if (kindError(st)) return false;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Refuses early, without reading. After this the size is just a hint: the loop reads to the end
  // of the file and checks the limit after each chunk, and data is assigned only on success.
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    error = path + ": " + tooLargeText + " (" + std::to_string(st.st_size) + " bytes)";
    return false;
  }
  std::string buffer;
  buffer.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = path + ": " + Reason(errno);
      return false;
    }
    if (n == 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    // The file may grow while it is read.
    if (buffer.size() > maxBytes) {
      error = path + ": " + tooLargeText + " (" + std::to_string(buffer.size()) + " bytes)";
      return false;
    }
  }
  data = std::move(buffer);
  return true;
}

bool ReadFileOrStream(const std::string& path, std::string& data, std::string& error,
                      std::size_t maxBytes, const char* tooLargeText) {
  int fd = 0;  // "-": standard input, left open
  if (path != "-") {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !IsStreamKind(st.st_mode))
      return ReadRegularFile(path, data, error, maxBytes, tooLargeText);
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      error = path + ": " + Reason(errno);
      return false;
    }
  }
  std::string buffer;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = path + ": " + Reason(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    if (buffer.size() > maxBytes) {
      error = path + ": " + tooLargeText + " (more than " + std::to_string(maxBytes) + " bytes)";
      ok = false;
      break;
    }
  }
  if (fd != 0) close(fd);
  if (ok) data = std::move(buffer);
  return ok;
}

}  // namespace cirvo
