#include "files/library_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/program_folder.h"

namespace cirvo {

namespace {

void PutInt16(std::string& out, int16_t v) {
  auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

int16_t GetInt16(const std::string& bytes, size_t at) {
  auto lo = static_cast<uint8_t>(bytes[at]);
  auto hi = static_cast<uint8_t>(bytes[at + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

bool CanWriteFolder(const std::string& folder) {
  std::string probe = folder + "/" + kLibraryTempName;
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) return false;
  std::fclose(f);
  std::remove(probe.c_str());
  return true;
}

}  // namespace

std::string FixedText(const std::string& text, size_t n) {
  std::string out = text.substr(0, std::min(n, text.size()));
  out.resize(n, ' ');
  return out;
}

std::string EncodeLong(int32_t value) {
  auto u = static_cast<uint32_t>(value);
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return out;
}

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

bool LibraryFile::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "r+b");
  if (!file_) file_ = std::fopen(path.c_str(), "w+b");
  if (!file_) return false;
  path_ = path;
  if (std::fseek(file_, 0, SEEK_END) != 0) {
    Close();
    return false;
  }
  long end = std::ftell(file_);
  length_ = end < 0 ? 0 : end;
  return true;
}

void LibraryFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  length_ = 0;
}

bool LibraryFile::Seek(int64_t pos) const {
  return file_ && pos >= 1 && std::fseek(file_, static_cast<long>(pos - 1), SEEK_SET) == 0;
}

bool LibraryFile::ReadBytes(int64_t pos, size_t count, std::string& bytes) const {
  if (!file_ || pos < 1 || pos - 1 + static_cast<int64_t>(count) > length_) return false;
  if (!Seek(pos)) return false;
  std::string buffer(count, '\0');
  if (count > 0 && std::fread(buffer.data(), 1, count, file_) != count) return false;
  bytes = std::move(buffer);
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
  if (!Seek(pos)) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    return false;
  length_ = std::max(length_, pos - 1 + static_cast<int64_t>(bytes.size()));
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
  return file_ && std::fflush(file_) == 0;
}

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
  if (entry.Rows < 0 || entry.Rows > kLibMaxRows) return false;
  // The rows and the back link after them must lie inside the file.
  int64_t next = pos + kLibHeaderBytes + int64_t(kLibRowBytes) * entry.Rows;
  if (next + 3 > length_) return false;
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
    int16_t n = 0;
    if (!file.ReadInt(pos + 4, n) || n < 0 || n > kLibMaxRows) break;
    int64_t next = pos + kLibHeaderBytes + int64_t(kLibRowBytes) * n;
    if (next + 3 > file.Length() || next > INT32_MAX) break;
    chain.Starts.push_back(pos);
    pos = next;
  }
  chain.Stop = pos;
  chain.Sound = pos == file.Length() - 3;
  return chain;
}

std::string ChooseLibraryPath(const std::string& programFolder, const std::string& userDataFolder) {
  std::string beside =
      (programFolder.empty() ? std::string(".") : programFolder) + "/" + kLibraryFileName;
  // An installed program's folder is not the user's, even for a user who could write there.
  if (!programFolder.empty() && !IsInstalledDataFolder(programFolder) &&
      CanWriteFolder(programFolder)) {
    std::FILE* f = std::fopen(beside.c_str(), "r+b");
    if (!f) f = std::fopen(beside.c_str(), "ab");
    if (f) {
      std::fclose(f);
      return beside;
    }
  }
  if (userDataFolder.empty()) return beside;
  std::string folder = userDataFolder + "/cirvo";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string own = folder + "/" + kLibraryFileName;
  if (!std::filesystem::exists(own, ec) && std::filesystem::is_regular_file(beside, ec))
    std::filesystem::copy_file(beside, own, ec);
  return own;
}

}  // namespace cirvo
