/*
 * Keeps the used entries packed at indexes 0 to RecentCount by shifting captions and paths one
 * place, while Visible stays with the slot.
 */
#include "files/recent_files.h"

#include "model/notation.h"

namespace cirvo {

void RecentFiles::AddRecent(const std::string& path) {
  for (int i = 0; i <= RecentCount; ++i) {
    if (Entries[i].Path != path) continue;
    // Only the entries above the match move down, so those below it keep their places.
    for (int j = i; j >= 1; --j) {
      Entries[j].Caption = Entries[j - 1].Caption;
      Entries[j].Path = Entries[j - 1].Path;
    }
    Entries[0].Caption = CircuitTitle(path);
    Entries[0].Path = path;
    return;
  }
  // With six entries RecentCount stays 5, and the shift below overwrites the oldest.
  if (RecentCount < kMaxEntries - 1) {
    ++RecentCount;
    Entries[RecentCount].Visible = true;
  }
  for (int j = RecentCount; j >= 1; --j) {
    Entries[j].Caption = Entries[j - 1].Caption;
    Entries[j].Path = Entries[j - 1].Path;
  }
  Entries[0].Caption = CircuitTitle(path);
  Entries[0].Path = path;
  Entries[0].Visible = true;
  SeparatorVisible = true;
}

void RecentFiles::RemoveRecent(int i) {
  if (i < 0 || i > RecentCount) return;
  if (RecentCount > 0) {
    for (int j = i; j < RecentCount; ++j) {
      Entries[j].Caption = Entries[j + 1].Caption;
      Entries[j].Path = Entries[j + 1].Path;
    }
    Entries[RecentCount] = RecentEntry{};
  } else {
    Entries[0] = RecentEntry{};
    SeparatorVisible = false;
  }
  // Removing the only entry takes this from 0 to -1, the empty list.
  --RecentCount;
}

void RecentFiles::Clear() {
  Entries.fill(RecentEntry{});
  RecentCount = -1;
  SeparatorVisible = false;
}

}  // namespace cirvo
