// Where the program's data lives: beside the program (a build folder, or a copy of the program
// with its data), or, installed, in ../share/cirvo relative to the program file.
#pragma once

#include <string>

namespace cirvo {

// The file that tells a data folder: every data folder has it.
inline constexpr const char* kDataMarkerFile = "Gendata.txt";

// The path of the running program file, read from /proc/self/exe (symbolic links resolved);
// "" when it cannot be read.
std::string ExecutablePath();

// The folder of the running program file; "." when it is not known.
std::string ExecutableFolder();

// The data folder of a program in programFolder: programFolder itself when it holds
// Gendata.txt, else programFolder/../share/cirvo (made absolute, without "..") when that holds
// it, else programFolder, so that the messages about missing data name where it was expected.
std::string DataFolderFor(const std::string& programFolder);

// True for an installed data folder (a folder ".../share/cirvo"). The files of an installed
// program are not the user's to change, even when they could be written.
bool IsInstalledDataFolder(const std::string& folder);

}  // namespace cirvo
