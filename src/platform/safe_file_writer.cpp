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
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(dirFd, entry->d_name, 0);
  }
  closedir(dir);
}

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

// A stream onto a file descriptor that remembers the first error.
class FdStreamBuf : public std::streambuf {
 public:
  explicit FdStreamBuf(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    if (error_ != 0) return false;
    size_t n = static_cast<size_t>(pptr() - pbase());
    if (n > 0 && !WriteAll(fd_, pbase(), n, 0, false)) {
      error_ = errno ? errno : EIO;
      return false;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return true;
  }
  int fd_;
  int error_ = 0;
  char buffer_[65536];
};

// What goes into the file: a buffer or a producer.
struct Content {
  const std::string* Data = nullptr;
  const std::function<bool(std::ostream&)>* Fill = nullptr;
};

// Writes the content at the current offset of fd; errno-style code in err on failure (0 when
// the producer gave up on its own).
bool WriteContent(int fd, const Content& content, int& err) {
  if (content.Data) {
    if (WriteAll(fd, content.Data->data(), content.Data->size(), 0, false)) return true;
    err = errno;
    return false;
  }
  FdStreamBuf buf(fd);
  std::ostream out(&buf);
  bool produced = (*content.Fill)(out);
  out.flush();
  if (buf.Error() != 0 || !out) {
    err = buf.Error() ? buf.Error() : EIO;
    return false;
  }
  if (!produced) {
    err = 0;
    return false;
  }
  return true;
}

bool Render(const Content& content, std::string& text, int& err) {
  if (content.Data) {
    text = *content.Data;
    return true;
  }
  std::ostringstream out;
  bool produced = (*content.Fill)(out);
  if (!produced || !out) {
    err = produced ? EIO : 0;
    return false;
  }
  text = out.str();
  return true;
}

std::string FailureText(const std::string& path, int err) {
  return path + ": " + (err ? Reason(err) : std::string("nothing was written"));
}

// Writes over the existing file itself (several links, or a folder that cannot be written).
// The room is claimed before the first byte changes, so a full disk leaves the old content.
bool WriteInPlace(int fd, const std::string& path, const Content& content, std::string& error) {
  std::string text;
  int err = 0;
  if (!Render(content, text, err)) {
    error = FailureText(path, err);
    return false;
  }
  if (!text.empty() &&
      fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    error = FailureText(path, errno);
    return false;
  }
  if (!WriteAll(fd, text.data(), text.size(), 0, true) ||
      ftruncate(fd, static_cast<off_t>(text.size())) != 0 || fsync(fd) != 0) {
    error = FailureText(path, errno);
    return false;
  }
  return true;
}

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

bool Replace(const std::string& path, const Content& content, std::string& error) {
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
    if (fstat(existingFd, &old) != 0 || !S_ISREG(old.st_mode)) {
      close(existingFd);
      error = path + ": is not a regular file";
      return false;
    }
    fcntl(existingFd, F_SETFL, fcntl(existingFd, F_GETFL) & ~O_NONBLOCK);
  }
  FdCloser existing(existingFd);
  // Replacing one of several links would split them into two files.
  if (exists && old.st_nlink > 1) return WriteInPlace(existingFd, path, content, error);

  std::string folder = FolderOf(target);
  std::string name = NameOf(target);
  RemoveStaleTemps(folder, name);

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + "/" + TempPrefix(name) + RandomChars();
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    int err = errno;
    // A writable file in a folder that cannot be written: write the file itself.
    if (exists && (err == EACCES || err == EPERM || err == EROFS))
      return WriteInPlace(existingFd, path, content, error);
    error = folder + ": " + Reason(err);
    return false;
  }
  auto giveUp = [&](int err) {
    close(fd);
    unlink(temp.c_str());
    error = FailureText(path, err);
    return false;
  };

  int err = 0;
  if (!WriteContent(fd, content, err)) return giveUp(err);
  mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (exists && fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Not permitted for another owner; keep at least the group where we belong to it.
    if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) mode &= ~static_cast<mode_t>(S_ISGID);
  }
  if (fchmod(fd, mode) != 0) return giveUp(errno);
  if (fsync(fd) != 0) return giveUp(errno);
  if (close(fd) != 0) {
    fd = -1;
    int closeErr = errno;
    unlink(temp.c_str());
    error = FailureText(path, closeErr);
    return false;
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    int renameErr = errno;
    unlink(temp.c_str());
    error = FailureText(path, renameErr);
    return false;
  }
  // The rename itself must reach the disk too.
  int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

}  // namespace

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
  Content content;
  content.Data = &data;
  return Replace(path, content, error);
}

bool WriteFileSafely(const std::string& path, const std::function<bool(std::ostream&)>& fill,
                     std::string& error) {
  Content content;
  content.Fill = &fill;
  return Replace(path, content, error);
}

bool IsRegularFileOrAbsent(const std::string& path) {
  struct stat st;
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
