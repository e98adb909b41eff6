// The one way this program replaces a file, and the one way it opens a file to read.
//
// WriteFileSafely puts new content at a path so that the path holds either the old content or
// the whole new content, whatever happens during the write:
// - the target must be a regular file or absent; anything else (folder, FIFO, device, socket)
//   is refused before anything is opened for writing (a command-line output may instead ask
//   for streams to be written straight into: SpecialFiles::WriteInto);
// - a symlink is followed: the file it points to is replaced and the link stays; a link in a
//   sticky folder that everyone may write is followed only when it belongs to the writer or to
//   the folder's owner (the rule the kernel applies to its own opens);
// - the content goes to a new file in the target's folder with an unpredictable name
//   (".NAME.cirvo-XXXXXXXX", created O_EXCL|O_NOFOLLOW, mode 0600 until complete, locked with
//   flock for as long as it lives), is flushed and synced, takes the old file's mode, owner,
//   group and extended attributes (the ACL among them), and is renamed over the target; the
//   folder is synced;
// - a writable file in a folder that cannot be written, a file with several hard links and a
//   file whose owner or group the writer could not give the new file are written in place
//   instead: the room is claimed first (fallocate, or else the new length written past the old
//   end and synced), so a full disk still leaves the old bytes; writers in place of one file
//   take turns (flock on the file);
// - a write-protected file is not replaced;
// - on failure the temporary file is removed and the old file is untouched;
// - temporary files that no process holds any more (their writer was killed) are removed by
//   the next save into the same folder, whatever file they were for; live ones are left alone.
// The functions return false with a message "<path>: <reason>" on failure.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace cirvo {

bool WriteFileSafely(const std::string& path, const std::string& data, std::string& error);

// What Open does with a target that is not a regular file.
enum class SpecialFiles {
  Refuse,     // the window's saves: a FIFO would hang the window, a device is no document
  WriteInto,  // a command-line output: a pipe, a terminal or a character device, and the
              // names of open descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N), are
              // written straight into, with no temporary file and no rename
};

// Where a writer's stream goes: the descriptor and the reason of the first write that failed.
struct WriterSink {
  int Fd = -1;
  int FirstError = 0;
};

// A stdio stream onto sink.Fd that keeps the reason of its first failed write in the sink
// (cirvo-cli's standard output); nullptr when it cannot be made.
std::FILE* OpenSinkStream(WriterSink& sink);

// For writers that stream: Open checks the target and prepares the new file, the content goes
// to Stream(), Commit puts it in place. Destroying the writer (or Cancel) before Commit leaves
// the target as it was and removes the temporary file (what went into a stream is gone).
class SafeFileWriter {
 public:
  SafeFileWriter() = default;
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  bool Open(const std::string& path, std::string& error,
            SpecialFiles special = SpecialFiles::Refuse);
  std::FILE* Stream() const { return stream_; }
  // True when Open found a stream to write into (SpecialFiles::WriteInto).
  bool IsStream() const { return direct_; }
  bool Commit(std::string& error);
  void Cancel();

 private:
  bool OpenStream(int fd, std::string& error);
  bool OpenDirect(int fd, std::string& error);
  bool CommitInPlace(std::string& error);
  std::string path_, target_, folder_, temp_;
  std::FILE* stream_ = nullptr;
  WriterSink sink_;  // the temporary file or the stream written into
  int existingFd_ = -1;
  int liveSlot_ = -1;  // where an interrupt finds the temporary file
  bool exists_ = false, inPlace_ = false, direct_ = false;
  unsigned oldMode_ = 0;
  std::vector<std::pair<std::string, std::string>> attributes_;  // extended attributes
  char* memory_ = nullptr;  // in place: the content gathered before the file is touched
  std::size_t memorySize_ = 0;
};

// The content is produced by fill, which writes to the stream and returns false to give up
// (the old file then stays). A failing stream makes the whole write fail.
bool WriteFileSafely(const std::string& path, const std::function<bool(std::ostream&)>& fill,
                     std::string& error);

// Holds a file for a read-change-write (the library dialog's "Add"): other holders of the
// same path, in this or another process, wait until it is released. The lock is on the file
// itself (taken again when it was replaced meanwhile) or, while the file does not exist yet,
// on its folder. Saves of this process to the held file do not wait for it.
class FileUpdateLock {
 public:
  FileUpdateLock() = default;
  ~FileUpdateLock() { Release(); }
  FileUpdateLock(const FileUpdateLock&) = delete;
  FileUpdateLock& operator=(const FileUpdateLock&) = delete;
  // False with a message when the file cannot be locked (a folder that cannot be read, a
  // file system without locks): the caller goes on without the lock or gives up.
  bool Lock(const std::string& path, std::string& error);
  void Release();

 private:
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

// Reads a whole file. Only a regular file is opened (a FIFO or a device would block or never
// end); a file larger than maxBytes is refused. Messages: "<path>: file not found",
// "<path>: is a folder, not a file", "<path>: is not a plain file", "<path>: <tooLargeText>
// (<n> bytes)", "<path>: <system reason>".
bool ReadRegularFile(const std::string& path, std::string& data, std::string& error,
                     std::size_t maxBytes = std::size_t(64) << 20,
                     const char* tooLargeText = "file too large");

// As ReadRegularFile, and also reads "-" (standard input), a pipe, a socket or a character
// device to its end, within the same maxBytes: for command-line inputs only.
bool ReadFileOrStream(const std::string& path, std::string& data, std::string& error,
                      std::size_t maxBytes = std::size_t(64) << 20,
                      const char* tooLargeText = "file too large");

// True when path names a regular file or nothing (so reading or replacing it cannot block).
bool IsRegularFileOrAbsent(const std::string& path);

// The pattern of the temporary files: ".NAME.cirvo-" followed by 8 letters or digits.
bool IsSafeWriterTempName(const std::string& fileName, const std::string& targetName);

// Makes a write beyond the file size limit (ulimit -f) fail with EFBIG instead of killing the
// process with SIGXFSZ; every Open does this too.
void IgnoreFileSizeSignal();

// From now on SIGINT, SIGTERM and SIGHUP first remove the temporary files of the saves under
// way, then end the process as the signal would have (status 130, 143, 129). A signal that was
// ignored stays ignored. For programs that run long writes (cirvo-cli, the window).
void RemoveTemporariesOnInterrupt();

}  // namespace cirvo
