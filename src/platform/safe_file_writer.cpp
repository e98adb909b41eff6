/*
 * Replaces a file by writing a temporary file beside it, syncing that and renaming it over the
 * target, and reads regular files up to a size limit. A SafeFileWriter goes through Open, writes
 * to Stream() and Commit; Open chooses between renaming and writing in place, and its fields carry
 * that choice to Commit and Cancel. Cancel is the shared clean-up for failures, for the destructor
 * and for the end of Commit, so it has to work at any stage. Both WriteFileSafely forms drive this
 * sequence and leave the discarding to the destructor when they return early.
 */
#include "platform/safe_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <streambuf>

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

// Follows symlinks by hand so that a dangling link names the file to create. Returns false
// only for a link loop or an unreadable link.
bool ResolveTarget(const std::string& path, std::string& resolved, std::string& error) {
  std::string p = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    // A path that lstat cannot read also ends the walk as success; Open repeats the lstat and
    // reports anything but a missing file.
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      resolved = p;
      return true;
    }
    std::string link(4096, '\0');
    ssize_t n = readlink(p.c_str(), link.data(), link.size());
    if (n < 0) {
      error = path + ": " + Reason(errno);
      return false;
    }
    link.resize(static_cast<size_t>(n));
    // A relative link counts from the folder that holds it: /a/b pointing to c/d gives /a/c/d.
    p = (link.empty() || link[0] == '/') ? link : FolderOf(p) + "/" + link;
  }
  error = path + ": " + Reason(ELOOP);
  return false;
}

void RemoveStaleTemps(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  int dirFd = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    if (!IsSafeWriterTempName(entry->d_name, name)) continue;
    struct stat st;
    // Links are not followed, so a symlink that matches the pattern is kept. Going through dirFd
    // stays in the folder that was listed.
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(dirFd, entry->d_name, 0);
  }
  closedir(dir);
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

// Writes over the existing file itself (several links, or a folder that cannot be written).
// The room is claimed before the first byte changes, so a full disk leaves the old content.
bool WriteInPlace(int fd, const std::string& path, const char* data, size_t size,
                  std::string& error) {
  // KEEP_SIZE reserves blocks without changing the visible length. With one of the three tolerated
  // errors the write goes ahead without a reservation. Size 0 is skipped because fallocate rejects
  // an empty range.
  if (size > 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    error = FailureText(path, errno);
    return false;
  }
  // Truncating comes after writing: with 100 old bytes and 60 new ones, bytes 0 to 59 are
  // overwritten and the cut then drops the old tail, 60 to 99.
  if (!WriteAll(fd, data, size, 0, true) || ftruncate(fd, static_cast<off_t>(size)) != 0 ||
      fsync(fd) != 0) {
    error = FailureText(path, errno);
    return false;
  }
  return true;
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

}  // namespace

SafeFileWriter::~SafeFileWriter() {
  Cancel();
}

bool SafeFileWriter::Open(const std::string& path, std::string& error) {
  Cancel();
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  std::string target;
  if (!ResolveTarget(path, target, error)) return false;

  struct stat old;
  bool exists = lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    error = FailureText(path, errno);
    return false;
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
    // The path may have been replaced since lstat, so the type is checked again on the open
    // descriptor. This also refreshes old, so that the mode, owner and link count used below
    // belong to the file really opened.
    if (fstat(existingFd, &old) != 0 || !S_ISREG(old.st_mode)) {
      close(existingFd);
      error = path + ": is not a regular file";
      return false;
    }
    fcntl(existingFd, F_SETFL, fcntl(existingFd, F_GETFL) & ~O_NONBLOCK);
  }
  path_ = path;
  target_ = target;
  folder_ = FolderOf(target);
  existingFd_ = existingFd;
  exists_ = exists;
  if (exists) {
    oldMode_ = old.st_mode & 07777;
    oldUid_ = old.st_uid;
    oldGid_ = old.st_gid;
  }

  // Replacing one of several links would split them into two files.
  bool inPlace = exists && old.st_nlink > 1;
  int fd = -1;
  if (!inPlace) {
    std::string name = NameOf(target);
    RemoveStaleTemps(folder_, name);
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temp_ = folder_ + "/" + TempPrefix(name) + RandomChars();
      fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      int err = errno;
      // Cleared before any Cancel, which would otherwise unlink a name this writer did not create.
      temp_.clear();
      // A writable file in a folder that cannot be written: write the file itself.
      if (exists && (err == EACCES || err == EPERM || err == EROFS)) {
        inPlace = true;
      } else {
        error = folder_ + ": " + Reason(err);
        Cancel();
        return false;
      }
    }
  }
  inPlace_ = inPlace;
  // In place, the content is gathered first, so that nothing changes before it is complete.
  stream_ = inPlace ? open_memstream(&memory_, &memorySize_) : fdopen(fd, "wb");
  if (!stream_) {
    int err = errno;
    if (fd >= 0) close(fd);
    error = FailureText(path, err);
    Cancel();
    return false;
  }
  return true;
}

// Can be called at any stage and repeatedly, since each resource is reset once released. The
// stream is closed before memory_ is freed, because a memory stream still uses that buffer and
// sets the final pointer on closing. path_ stays, so a later Commit can still name the file.
void SafeFileWriter::Cancel() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  std::free(memory_);
  memory_ = nullptr;
  memorySize_ = 0;
  if (existingFd_ >= 0) close(existingFd_);
  existingFd_ = -1;
  inPlace_ = exists_ = false;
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
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) return giveUp(errno ? errno : EIO);
  if (inPlace_) {
    std::fclose(stream_);  // sets memory_ and memorySize_
    stream_ = nullptr;
    bool ok = WriteInPlace(existingFd_, path_, memory_ ? memory_ : "", memorySize_, error);
    Cancel();
    return ok;
  }
  int fd = fileno(stream_);
  // The temporary file was created with 0600, so the final mode has to be set: a new file under
  // umask 022 gets 0644.
  mode_t mode = exists_ ? static_cast<mode_t>(oldMode_) : (0666 & ~CurrentUmask());
  // Owner comes before mode, because changing the owner may clear the set-user and set-group bits,
  // which fchmod then sets again.
  if (exists_ && fchown(fd, static_cast<uid_t>(oldUid_), static_cast<gid_t>(oldGid_)) != 0) {
    // Not permitted for another owner; keep at least the group where we belong to it.
    if (fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(oldGid_)) != 0)
      mode &= ~static_cast<mode_t>(S_ISGID);
  }
  if (fchmod(fd, mode) != 0) return giveUp(errno);
  // The data must be on disk before the rename; otherwise a crash could leave the target's name on
  // an empty or partial file.
  if (fsync(fd) != 0) return giveUp(errno);
  int closed = std::fclose(stream_);
  // Reset before giveUp, because fclose releases the stream even when it fails and Cancel would
  // close it a second time.
  stream_ = nullptr;
  if (closed != 0) return giveUp(errno);
  if (rename(temp_.c_str(), target_.c_str()) != 0) return giveUp(errno);
  temp_.clear();
  // The rename itself must reach the disk too.
  int dirFd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  Cancel();
  return true;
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
  // stat follows links, so a dangling link counts as absent, while a path that cannot be examined
  // for another reason gives false.
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT;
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

}  // namespace cirvo
