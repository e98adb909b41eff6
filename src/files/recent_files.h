// The File menu's list of recently used circuits (up to six, newest first).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace cirvo {

struct RecentEntry {
  std::string Caption;  // CircuitTitle of the path
  std::string Path;
  bool Visible = false;
};

class RecentFiles {
 public:
  static constexpr int kMaxEntries = 6;

  std::array<RecentEntry, kMaxEntries> Entries;
  int16_t RecentCount = -1;  // index of the last entry, -1 = empty list
  bool SeparatorVisible = false;

  // Puts path at the top; an entry with exactly this path moves up instead of being repeated,
  // and a seventh distinct path pushes the oldest out.
  void AddRecent(const std::string& path);
  // Drops entry i; later entries move up.
  void RemoveRecent(int i);
  void Clear();
};

}  // namespace cirvo
