// Registers the circuit file type with the desktop, the freedesktop way: a shared-mime-info
// package for "*.ckt" (application/x-cirvo-circuit, a kind of text/plain) and a desktop entry
// that opens such files with this program, both under the user's data folder, unless the
// installed package registered them for every user. Runs at every start; every failure is
// ignored.
#pragma once

#include <string>

#include "platform/host.h"

namespace cirvo {

inline constexpr const char* kCircuitMimeType = "application/x-cirvo-circuit";

// Writes <data>/mime/packages/cirvo.xml and <data>/applications/cirvo.desktop, where <data>
// is host.UserDataFolder(), then runs update-mime-database and update-desktop-database on
// those folders when they are installed. When an installed package registered the file type
// system-wide (see SystemWideRegistration) it writes nothing, and removes the per-user files
// that an earlier start wrote (a start from a build folder, say) unless they were changed by
// hand.
void RegisterFileType(Host& host);

// True when one of the ':'-separated absolute folders holds both applications/cirvo.desktop
// and mime/packages/cirvo.xml, as the installed package puts them under share/.
bool SystemWideRegistration(const std::string& systemDataFolders);

// The texts written (for tests). DesktopEntryText is "" when the program path cannot be
// written into a desktop entry (a control character in it).
std::string MimePackageText();
std::string DesktopEntryText(const std::string& programPath, const std::string& iconPath);

// An argument of a desktop entry's Exec key: in double quotes, with the characters the quoting
// and the string escapes need escaped ("%" doubled).
std::string DesktopExecQuote(const std::string& argument);

}  // namespace cirvo
