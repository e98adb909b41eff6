// The host the main window's core talks to. Everything goes to the program's host, except:
// - the help viewer's keyword search, which the core asks for as the contents (the same call
//   for "Index" and "Search"); while KeywordSearch is set, the contents open with the keyword
//   list in front of them;
// - the picture of the circuit for the clipboard, which is cut to the part of the canvas that
//   is shown (the canvas picture is kept larger so that growing the window loses nothing).
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "view_host.h"

namespace cirvo {

class MainWindowHost : public ViewHost {
 public:
  explicit MainWindowHost(Host& inner) : ViewHost(inner) {}

  bool KeywordSearch = false;
  // Opens the keyword list once the help viewer shows the contents.
  std::function<void()> OpenKeywordSearch;
  // Width and height in pixels of the canvas as shown.
  std::function<void(int& width, int& height)> ShownCanvasSize;

  bool ShowHelp(const std::string& keyword) override {
    if (!Inner().ShowHelp(keyword)) return false;
    if (KeywordSearch && keyword.empty() && OpenKeywordSearch) OpenKeywordSearch();
    return true;
  }

  void SetClipboardBitmap(const Bitmap& picture) override {
    int w = picture.Width, h = picture.Height;
    if (ShownCanvasSize) ShownCanvasSize(w, h);
    w = std::clamp(w, 0, picture.Width);
    h = std::clamp(h, 0, picture.Height);
    if (w == picture.Width && h == picture.Height) {
      Inner().SetClipboardBitmap(picture);
      return;
    }
    Bitmap cut(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) cut.At(x, y) = picture.At(x, y);
    Inner().SetClipboardBitmap(cut);
  }
};

}  // namespace cirvo
