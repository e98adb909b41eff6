/*
 * Writes the whole text in binary mode and reports a failure as path and reason.
 */
#include "platform/export_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cirvo {

bool WriteExportFile(const std::string& path, const std::string& data, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = path + ": not a regular file";
    return false;
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  // Saved because fclose may change errno.
  const int writeErrno = errno;
  // Buffered data may fail only at fclose, which runs first so the file is closed either way.
  if (std::fclose(out) != 0 || !written) {
    error = path + ": " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

}  // namespace cirvo
