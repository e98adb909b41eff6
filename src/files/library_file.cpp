/*
 * Keeps the library as one byte string and translates 1-based positions into offsets in it. Edits
 * mark the string dirty, and a second copy of what the disk last held lets Flush notice that
 * another program changed the file. Update instead reads the file afresh under a lock, lets a
 * callback edit it, and goes back to what it read if the edit or the write fails. WalkLibrary
 * finds the entries from their row counts alone, and DropCutTail relies on where and why that walk
 * stopped. ChooseLibraryPath picks the path to open and may create or copy a library there.
 */
#include "files/library_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/program_folder.h"
#include "platform/safe_file_writer.h"

namespace cirvo {

namespace {

void PutInt16(std::string& out, int16_t v) {
  auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

int16_t GetInt16(const std::string& bytes, size_t at) {
  // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended and spoiling the
  // other half.
  auto lo = static_cast<uint8_t>(bytes[at]);
  auto hi = static_cast<uint8_t>(bytes[at + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

// A new file can be made there. O_EXCL|O_NOFOLLOW: whatever is in the way (a planted link
// among others) is never opened; the folder then counts as not writable.
bool CanWriteFolder(const std::string& folder) {
  std::string probe = folder + "/" + kLibraryTempName;
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  // The probe has to go, since O_EXCL would make the next check fail on a leftover.
  unlink(probe.c_str());
  return true;
}

// A library is read whole; positions are longs, so more than this cannot be a library.
constexpr size_t kMaxLibraryBytes = size_t(256) << 20;

}  // namespace

std::string FixedText(const std::string& text, size_t n) {
  std::string out = text.substr(0, std::min(n, text.size()));
  out.resize(n, ' ');
  return out;
}

std::string EncodeLong(int32_t value) {
  auto u = static_cast<uint32_t>(value);
  std::string out(4, '\0');
  // Low byte first whatever the machine's own order: 258 becomes 02 01 00 00.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return out;
}

// Yields 292 + 50 bytes per row, so 392 for two rows. The count comes from Rows but the rows from
// RowData, so the caller must keep the two equal or the chain breaks after this entry.
std::string EncodeLibraryEntry(const LibraryEntry& entry) {
  std::string out;
  PutInt16(out, entry.Rows);
  out += FixedText(entry.Name, kLibNameBytes);
  for (int16_t w : entry.Symbol) PutInt16(out, w);
  for (const LibraryRow& row : entry.RowData) {
    PutInt16(out, row.Loc);
    PutInt16(out, row.Kind);
    PutInt16(out, row.Label);
    out += FixedText(row.Text, kLibNameBytes);
  }
  return out;
}

bool LibraryFile::ReadFromDisk(std::string& content, bool& missing) {
  std::error_code ec;
  content.clear();
  // symlink_status does not follow links, so the second half is needed to count a link whose
  // target is gone as missing too.
  missing = !std::filesystem::exists(std::filesystem::symlink_status(path_, ec)) ||
            (std::filesystem::is_symlink(std::filesystem::symlink_status(path_, ec)) &&
             !std::filesystem::exists(path_, ec));
  if (missing) return true;
  std::string error;
  if (ReadRegularFile(path_, content, error, kMaxLibraryBytes)) return true;
  error_ = error;
  return false;
}

bool LibraryFile::Open(const std::string& path) {
  Close();
  path_ = path;
  if (!ReadFromDisk(data_, diskMissing_)) return false;
  disk_ = data_;
  dirty_ = diskMissing_;  // a missing library is made by the first Flush
  open_ = true;
  return true;
}

void LibraryFile::Close() {
  open_ = dirty_ = false;
  data_.clear();
  disk_.clear();
}

bool LibraryFile::ReadBytes(int64_t pos, size_t count, std::string& bytes) const {
  // The last long that fits starts at Length() - 3: in a 4-byte library position 1 passes (0 + 4)
  // and position 2 fails (1 + 4).
  if (!open_ || pos < 1 || pos - 1 + static_cast<int64_t>(count) > Length()) return false;
  bytes = data_.substr(static_cast<size_t>(pos - 1), count);
  return true;
}

bool LibraryFile::ReadLong(int64_t pos, int32_t& value) const {
  std::string b;
  if (!ReadBytes(pos, 4, b)) return false;
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(b[i]);
  value = static_cast<int32_t>(u);
  return true;
}

bool LibraryFile::ReadInt(int64_t pos, int16_t& value) const {
  std::string b;
  if (!ReadBytes(pos, 2, b)) return false;
  value = GetInt16(b, 0);
  return true;
}

bool LibraryFile::WriteBytes(int64_t pos, const std::string& bytes) {
  if (!open_ || pos < 1 || pos - 1 > int64_t(kMaxLibraryBytes)) return false;
  auto at = static_cast<size_t>(pos - 1);
  // Leaving dirty_ alone here means that storing a back link that is already right does not make
  // Flush rewrite the file.
  if (at + bytes.size() <= data_.size() && data_.compare(at, bytes.size(), bytes) == 0)
    return true;  // nothing changes: nothing to write
  // A gap between the old end and the new bytes is filled with zeros.
  if (data_.size() < at + bytes.size()) data_.resize(at + bytes.size(), '\0');
  data_.replace(at, bytes.size(), bytes);
  dirty_ = true;
  return true;
}

bool LibraryFile::WriteLong(int64_t pos, int32_t value) {
  return WriteBytes(pos, EncodeLong(value));
}

bool LibraryFile::WriteInt(int64_t pos, int16_t value) {
  std::string b;
  PutInt16(b, value);
  return WriteBytes(pos, b);
}

bool LibraryFile::Flush() {
  if (!open_) return false;
  if (!dirty_) return true;
  FileUpdateLock lock;
  std::string ignored;
  lock.Lock(path_, ignored);  // without a lock (a folder that cannot be read) as before
  std::string now;
  bool missing = false;
  if (!ReadFromDisk(now, missing)) return false;
  // The whole content is compared, and a file that appeared or vanished counts as a change as
  // well.
  if (missing != diskMissing_ || now != disk_) {
    error_ = path_ + ": changed by another program since it was read; not written";
    return false;
  }
  if (!WriteFileSafely(path_, data_, error_)) return false;
  // The snapshot moves on only after a successful write; after a failure dirty_ stays set and a
  // later Flush can try again.
  disk_ = data_;
  diskMissing_ = false;
  dirty_ = false;
  return true;
}

bool LibraryFile::Update(const std::function<bool()>& change, bool& reread) {
  reread = false;
  if (!open_) return false;
  FileUpdateLock lock;
  std::string ignored;
  lock.Lock(path_, ignored);
  std::string now;
  bool missing = false;
  if (!ReadFromDisk(now, missing)) return false;
  reread = true;
  // Edits not yet flushed are lost here, so change must build on the fresh content and not on
  // positions or lengths taken earlier.
  data_ = disk_ = now;
  diskMissing_ = missing;
  // A missing library counts as dirty, so it is created even when change succeeds without editing
  // anything.
  dirty_ = missing;
  if (!change()) {
    // Undoes whatever change had already edited before it gave up.
    data_ = disk_;
    dirty_ = missing;
    return false;
  }
  if (!dirty_) return true;
  if (!WriteFileSafely(path_, data_, error_)) {
    data_ = disk_;
    dirty_ = missing;
    return false;
  }
  disk_ = data_;
  diskMissing_ = false;
  dirty_ = false;
  return true;
}

void LibraryFile::Edit(std::string content) {
  data_ = std::move(content);
  dirty_ = true;
}

void LibraryFile::Revert(std::string content) {
  data_ = std::move(content);
  dirty_ = false;
}

// Damaged and cut chains are told apart by WalkLibrary; only a cut one is shortened here.
bool LibraryFile::DropCutTail() {
  LibraryChain chain = WalkLibrary(*this);
  if (chain.Sound || chain.Damaged) return false;
  int32_t last = static_cast<int32_t>(chain.Starts.empty() ? 0 : chain.Starts.back());
  // Keeps the bytes before Stop and puts the final long at Stop. With one two-row entry Stop is
  // 397, so 396 bytes stay and the length becomes 400, which makes the chain sound again (400 - 3
  // = 397).
  data_.resize(static_cast<size_t>(chain.Stop - 1));
  data_ += EncodeLong(last);
  dirty_ = true;
  return true;
}

// The row count is passed on unchecked; ReadEntry is the one that tests its range.
bool LibraryFile::ReadHeader(int64_t pos, LibraryEntry& entry) const {
  std::string b;
  if (!ReadBytes(pos, kLibHeaderBytes, b)) return false;
  uint32_t link = 0;
  for (int i = 3; i >= 0; --i) link = (link << 8) | static_cast<uint8_t>(b[i]);
  entry.BackLink = static_cast<int32_t>(link);
  entry.Rows = GetInt16(b, 4);
  entry.Name = b.substr(6, kLibNameBytes);
  for (int w = 0; w < kSymbolWords; ++w) entry.Symbol[w] = GetInt16(b, 50 + 2 * w);
  entry.RowData.clear();
  return true;
}

bool LibraryFile::ReadEntry(int64_t pos, LibraryEntry& entry) const {
  if (!ReadHeader(pos, entry)) return false;
  // Must come before the sizes below, where a negative count would turn into a huge size_t.
  if (entry.Rows < 0 || entry.Rows > kLibMaxRows) return false;
  // The rows and the back link after them must lie inside the file.
  int64_t next = pos + kLibHeaderBytes + int64_t(kLibRowBytes) * entry.Rows;
  // next + 3 is the last byte of the following back link.
  if (next + 3 > Length()) return false;
  std::string b;
  if (!ReadBytes(pos + kLibHeaderBytes, size_t(kLibRowBytes) * entry.Rows, b)) return false;
  entry.RowData.resize(entry.Rows);
  for (int r = 0; r < entry.Rows; ++r) {
    size_t at = size_t(kLibRowBytes) * r;
    LibraryRow& row = entry.RowData[r];
    row.Loc = GetInt16(b, at);
    row.Kind = GetInt16(b, at + 2);
    row.Label = GetInt16(b, at + 4);
    row.Text = b.substr(at + 6, kLibNameBytes);
  }
  return true;
}

// Relies on Starts being ascending; pos need not be a start itself. With starts 1 and 397, 397
// gives 1, 500 gives 397 and 1 gives 0.
int64_t LibraryChain::Before(int64_t pos) const {
  int64_t before = 0;
  for (int64_t s : Starts) {
    if (s >= pos) break;
    before = s;
  }
  return before;
}

bool LibraryChain::Holds(int64_t pos) const {
  return std::binary_search(Starts.begin(), Starts.end(), pos);
}

LibraryChain WalkLibrary(const LibraryFile& file) {
  LibraryChain chain;
  int64_t pos = 1;
  // Every step moves on by at least 296 bytes and stops at the end of the file.
  while (file.Length() - pos > kLibHeaderBytes - 2) {
    // The loop condition leaves at least 296 bytes from pos on, so this read lies inside the file.
    int16_t n = 0;
    file.ReadInt(pos + 4, n);
    int64_t next = pos + kLibHeaderBytes + int64_t(kLibRowBytes) * n;
    // Tested before the cut-off check, so that an impossible count is reported as damage and its
    // bytes are not dropped as a cut tail.
    if (n < 0 || n > kLibMaxRows || next > INT32_MAX) {
      chain.Damaged = true;
      break;
    }
    if (next + 3 > file.Length()) break;  // cut off
    chain.Starts.push_back(pos);
    pos = next;
  }
  chain.Stop = pos;
  // An empty library has length 4 and stops at 1, so it is sound; an empty file is not.
  chain.Sound = pos == file.Length() - 3;
  return chain;
}

std::string ChooseLibraryPath(const std::string& programFolder, const std::string& userDataFolder) {
  std::string beside =
      (programFolder.empty() ? std::string(".") : programFolder) + "/" + kLibraryFileName;
  std::string error;
  // An installed program's folder is not the user's, even for a user who could write there.
  if (!programFolder.empty() && !IsInstalledDataFolder(programFolder) &&
      CanWriteFolder(programFolder) && IsRegularFileOrAbsent(beside)) {
    std::error_code ec;
    // An existing library must itself be writable; an absent one is made at once as an empty
    // library, and if that fails the user's folder is tried.
    if (std::filesystem::exists(beside, ec) ? access(beside.c_str(), W_OK) == 0
                                            : WriteFileSafely(beside, EncodeLong(0), error))
      return beside;
  }
  if (userDataFolder.empty()) return beside;
  std::string folder = userDataFolder + "/cirvo";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string own = folder + "/" + kLibraryFileName;
  std::string shipped;
  // Copies only when nothing stands at the user's path, not even a dangling link, so the user's
  // own library is not replaced. A failed copy is ignored and the path is returned all the same.
  if (!std::filesystem::exists(std::filesystem::symlink_status(own, ec)) &&
      ReadRegularFile(beside, shipped, error, kMaxLibraryBytes))
    WriteFileSafely(own, shipped, error);
  return own;
}

}  // namespace cirvo
