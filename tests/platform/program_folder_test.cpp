// Finding the program's data: beside the program (the build folder) or in an installed tree.
#include "platform/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/files_test_util.h"

namespace cirvo {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using testing::WriteAll;

TEST(ProgramFolder, DataBesideTheProgramOrInTheInstalledShareFolder) {
  ScratchFolder dir;
  // A build folder: the data beside the program.
  fs::create_directories(dir.File("build"));
  WriteAll(dir.File("build/Gendata.txt"), "1\n");
  // An installed tree: the program in bin, the data in share/cirvo.
  fs::create_directories(dir.File("usr/bin"));
  fs::create_directories(dir.File("usr/share/cirvo"));
  WriteAll(dir.File("usr/share/cirvo/Gendata.txt"), "1\n");
  // Both: what is beside the program wins (a build folder inside a prefix).
  fs::create_directories(dir.File("usr/both"));
  WriteAll(dir.File("usr/both/Gendata.txt"), "1\n");
  // Neither: the program's folder, so the message about the missing file names it.
  fs::create_directories(dir.File("lost/bin"));
  // A folder named like a data folder that lacks the file does not count.
  fs::create_directories(dir.File("empty/bin"));
  fs::create_directories(dir.File("empty/share/cirvo"));

  struct Case {
    std::string program, data;
  } cases[] = {
      {dir.File("build"), dir.File("build")},
      {dir.File("usr/bin"), dir.File("usr/share/cirvo")},
      {dir.File("usr/bin/"), dir.File("usr/share/cirvo")},
      {dir.File("usr/bin/../bin"), dir.File("usr/share/cirvo")},
      {dir.File("usr/both"), dir.File("usr/both")},
      {dir.File("lost/bin"), dir.File("lost/bin")},
      {dir.File("empty/bin"), dir.File("empty/bin")},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DataFolderFor(c.program), c.data) << c.program;

  // A relative program folder finds the installed data as an absolute folder.
  const fs::path kept = fs::current_path();
  fs::current_path(dir.Path());
  EXPECT_EQ(DataFolderFor("usr/bin"), dir.File("usr/share/cirvo"));
  EXPECT_EQ(DataFolderFor("build"), "build");
  fs::current_path(kept);
}

TEST(ProgramFolder, InstalledDataFoldersAreTheShareCirvoOnes) {
  struct Case {
    const char* folder;
    bool installed;
  } cases[] = {
      {"/usr/share/cirvo", true},      {"/usr/local/share/cirvo/", true},
      {"/opt/x/share/cirvo", true},    {"/usr/share/cirvo/help", false},
      {"/home/me/cirvo/build", false}, {"/home/me/share", false},
      {"/usr/share/cirvo-old", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInstalledDataFolder(c.folder), c.installed) << c.folder;
}

TEST(ProgramFolder, TheRunningProgramIsFoundThroughProc) {
  // The test program lives in the build folder, which holds the data.
  const std::string exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(fs::is_regular_file(exe));
  EXPECT_EQ(fs::weakly_canonical(ExecutableFolder()), fs::weakly_canonical(CIRVO_BINARY_DIR));
  EXPECT_EQ(fs::weakly_canonical(DataFolderFor(ExecutableFolder())),
            fs::weakly_canonical(CIRVO_BINARY_DIR));
}

}  // namespace
}  // namespace cirvo
