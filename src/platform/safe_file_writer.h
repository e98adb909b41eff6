// The one way this program replaces a file, and the one way it opens a file to read.
//
// WriteFileSafely puts new content at a path so that the path holds either the old content or
// the whole new content, whatever happens during the write:
// - the target must be a regular file or absent; anything else (folder, FIFO, device, socket)
//   is refused before anything is opened for writing;
// - a symlink is followed: the file it points to is replaced and the link stays;
// - the content goes to a new file in the target's folder with an unpredictable name
//   (".NAME.cirvo-XXXXXXXX", created O_EXCL|O_NOFOLLOW, mode 0600 until complete), is
//   flushed and synced, takes the old file's mode (and owner and group where permitted), and
//   is renamed over the target; the folder is synced;
// - a writable file in a folder that cannot be written, and a file with several hard links,
//   are written in place instead (room is claimed first, so a full disk still leaves the old
//   file alone);
// - a write-protected file is not replaced;
// - on failure the temporary file is removed and the old file is untouched;
// - leftovers of a killed save (regular files of exactly this name pattern) are removed by
//   the next save of the same file.
// The functions return false with a message "<path>: <reason>" on failure.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

namespace cirvo {

bool WriteFileSafely(const std::string& path, const std::string& data, std::string& error);

// For writers that stream: Open checks the target and prepares the new file, the content goes
// to Stream(), Commit puts it in place. Destroying the writer (or Cancel) before Commit leaves
// the target as it was and removes the temporary file.
class SafeFileWriter {
 public:
  SafeFileWriter() = default;
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  bool Open(const std::string& path, std::string& error);
  std::FILE* Stream() const { return stream_; }
  bool Commit(std::string& error);
  void Cancel();

 private:
  std::string path_, target_, folder_, temp_;
  std::FILE* stream_ = nullptr;
  int existingFd_ = -1;
  bool exists_ = false, inPlace_ = false;
  unsigned oldMode_ = 0, oldUid_ = 0, oldGid_ = 0;
  char* memory_ = nullptr;  // in place: the content gathered before the file is touched
  std::size_t memorySize_ = 0;
};

// The content is produced by fill, which writes to the stream and returns false to give up
// (the old file then stays). A failing stream makes the whole write fail.
bool WriteFileSafely(const std::string& path, const std::function<bool(std::ostream&)>& fill,
                     std::string& error);

// Reads a whole file. Only a regular file is opened (a FIFO or a device would block or never
// end); a file larger than maxBytes is refused. Messages: "<path>: file not found",
// "<path>: is a folder, not a file", "<path>: is not a plain file", "<path>: <tooLargeText>
// (<n> bytes)", "<path>: <system reason>".
bool ReadRegularFile(const std::string& path, std::string& data, std::string& error,
                     std::size_t maxBytes = std::size_t(64) << 20,
                     const char* tooLargeText = "file too large");

// True when path names a regular file or nothing (so reading or replacing it cannot block).
bool IsRegularFileOrAbsent(const std::string& path);

// The pattern of the temporary files: ".NAME.cirvo-" followed by 8 letters or digits.
bool IsSafeWriterTempName(const std::string& fileName, const std::string& targetName);

}  // namespace cirvo
