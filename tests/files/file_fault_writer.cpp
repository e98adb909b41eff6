// Writes files through the program's own writers, for tests/files/file_faults.sh:
//   wave OUT N        the wave file export of a ramp starting at N
//   library OUT NAME [GO]  the library dialog's "Add" of a two-row subcircuit NAME to the
//                     library OUT; with GO, the dialog opens the library first and "Add" is
//                     pressed only once the file GO exists (two windows adding in turn)
// Exit 0 when written, 1 with the message on stderr.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "files/frm_lib.h"
#include "model/model.h"
#include "platform/host.h"
#include "sources/wave_file.h"

namespace {

using namespace cirvo;

// The library dialog asks nothing of the host on "Add".
class QuietHost : public Host {
 public:
  // Hands back the caller's own fallback, so a run does not depend on stored preferences.
  std::string GetSetting(const std::string&, const std::string&, const std::string&,
                         const std::string& fallback) override {
    return fallback;
  }
  void SaveSetting(const std::string&, const std::string&, const std::string&,
                   const std::string&) override {}
  MsgResult MessageBox(const std::string&, const std::string&, MsgButtons, MsgIcon) override {
    return MsgResult::Yes;
  }
  std::optional<std::string> FileDialog(const FileDialogRequest&) override { return {}; }
  void SetClipboardText(const std::string&) override {}
  std::string ClipboardText() override { return ""; }
  void SetClipboardBitmap(const Bitmap&) override {}
  Surface* BeginPrint(bool, std::string& error) override {
    error = "no printer";
    return nullptr;
  }
  bool EndPrint() override { return false; }
  bool ShowHelp(const std::string&) override { return false; }
  void DoEvents() override {}
  double SecondsSinceMidnight() override { return 0; }
  double MonotonicSeconds() override { return 0; }
  std::string Date() override { return ""; }
  double Random() override { return 0; }
  void Beep() override {}
  std::string ProgramFolder() override { return ""; }
  std::string ProgramPath() override { return ""; }
  std::string CommandLine() override { return ""; }
  std::string UserDataFolder() override { return ""; }
};

int Wave(const std::string& path, int start) {
  WaveTrackDots track{};
  // Each dot climbs by 37 and wraps within -150..149 for a start of 0 or more: with start 0, dot 0
  // is -150, dot 8 is 146 and dot 9 is 333 % 300 - 150 = -117. A negative start gives negative
  // remainders, down to -449 after the subtraction, which still fits int16_t.
  for (size_t d = 0; d < track.size(); ++d) track[d] = int16_t((start + int(d) * 37) % 300 - 150);
  std::string error;
  if (WriteWaveFile(path, track, error)) return 0;
  std::fprintf(stderr, "%s\n", error.c_str());
  return 1;
}

int AddToLibrary(const std::string& path, const std::string& name, const std::string& go) {
  auto m = std::make_unique<Model>();
  m->SubSize[1] = m->SubSizeSaved[1] = 2;
  InsertElement(*m, 1, 18, kResistor, 0, "1k");
  InsertElement(*m, 1, -18, kCapacitor, 1, "1u");
  m->LibSub = 1;
  m->LibEntryName = name;
  QuietHost host;
  FrmLib lib(*m, host);
  lib.Load(path);
  if (!lib.File().IsOpen()) {
    std::fprintf(stderr, "%s: %s\n", lib.LblFout.Caption.c_str(), lib.File().LastError().c_str());
    return 1;
  }
  lib.LblFout.Caption.clear();
  for (int waited = 0; !go.empty() && access(go.c_str(), F_OK) != 0 && waited < 2000; ++waited)
    usleep(10000);
  lib.CmdAddClick();
  if (!lib.LblFout.Caption.empty()) {
    std::fprintf(stderr, "%s: %s: %s\n", path.c_str(), lib.LblFout.Caption.c_str(),
                 lib.File().LastError().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "wave") return Wave(argv[2], std::atoi(argv[3]));
  if ((argc == 4 || argc == 5) && std::string(argv[1]) == "library")
    return AddToLibrary(argv[2], argv[3], argc == 5 ? argv[4] : "");
  std::fprintf(stderr, "usage: %s wave OUT N | library OUT NAME [GO]\n", argv[0]);
  return 2;
}
