// The help a new user is pointed at: Help "Getting Started", and the offer to read it that the
// program makes once, at the very first start.
#include "editor/getting_started.h"

#include "editor/frm_main.h"

namespace cirvo {

namespace {
// Keys that any earlier run leaves in the settings store: quitting writes the recent files,
// the preferences dialog the flags, a load or save the circuit folder.
const std::string kEarlierRunKeys[] = {RecentFileKey(0), kPrefKeys[0].Key, kCircuitPathKey,
                                       kWaveFolderKey, kGettingStartedKey};
const char* const kMissing = "\x01 not stored";
}  // namespace

bool FrmMain::IsFirstStart(Host& h) {
  for (const std::string& key : kEarlierRunKeys)
    if (h.GetSetting(kSettingsApp, kSettingsSection, key, kMissing) != kMissing) return false;
  return true;
}

void FrmMain::GettingStartedClick() {
  if (host.ShowHelpPage(kGettingStartedPage)) return;
  host.MessageBox(
      "Unable to display the Getting Started page.\rThe help pages are not there "
      "beside the program.  ",
      "Sorry ...", MsgButtons::Ok, MsgIcon::Information);
}

void FrmMain::OfferGettingStarted() {
  if (!IsFirstStart(host)) return;
  // A message box takes the focus from the window: no analysis for that.
  const bool saved = m.NeedsAnalysis;
  m.NeedsAnalysis = false;
  const MsgResult answer = host.MessageBox(kGettingStartedQuestion, kGettingStartedTitle,
                                           MsgButtons::YesNo, MsgIcon::Question);
  const bool yes = answer == MsgResult::Yes;
  // Kept before the page opens: whatever happens next, the question is not asked again.
  host.SaveSetting(kSettingsApp, kSettingsSection, kGettingStartedKey, yes ? "1" : "0");
  if (yes) GettingStartedClick();
  m.NeedsAnalysis = saved;
}

}  // namespace cirvo
