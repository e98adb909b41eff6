// The circuit file type on the desktop: the mime package, the desktop entry and its quoting,
// the icon, and that failures are ignored.
#include "files/file_type.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/files_test_util.h"
#include "support/fake_host.h"

namespace cirvo {
namespace {

using testing::ReadAll;
using testing::ScratchFolder;
using testing::WriteAll;

// Checks how the program announces its circuit files to a Linux desktop: the text of the desktop
// entry and of the MIME package, and when RegisterFileType writes, rewrites or removes them. The
// text builders are checked on their own first, because later tests use their output as the
// expected file content. The registration tests point a FakeHost at folders inside a
// ScratchFolder, call RegisterFileType and read the result back from disk. InstalledHost adds a
// list of system folders, which decides between writing the per-user files and withdrawing them.
// The files shipped in packaging/ and the icon are compared with what the code produces or points
// to.
TEST(FileType, ExecArgumentsAreQuotedForTheDesktopEntry) {
  struct Case {
    const char* path;
    const char* quoted;
  } cases[] = {
      {"/usr/bin/cirvo", R"("/usr/bin/cirvo")"},
      {"/home/me/my programs/cirvo", R"("/home/me/my programs/cirvo")"},
      {"/a\"b", R"("/a\\"b")"},
      {"/cost$HOME", R"("/cost\\$HOME")"},
      {"/back`tick", R"("/back\\`tick")"},
      {"/back\\slash", R"("/back\\\\slash")"},
      {"/100%/cirvo", R"("/100%%/cirvo")"},
      {"/semi;colon&amp'", R"("/semi;colon&amp'")"},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopExecQuote(c.path), c.quoted) << c.path;
}

TEST(FileType, DesktopEntryOpensCircuitFilesWithTheProgram) {
  std::string entry = DesktopEntryText("/opt/my cirvo/cirvo", "/opt/my cirvo/icons/cirvo.png");
  // rfind with position 0 can match at index 0 and nowhere else, so this means "starts with". The
  // searches below have a line break at both ends, so each key must fill a whole line.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
  // The path is quoted because of its space, while %f stays outside the quotes: inside them it
  // would be part of the program's name instead of a field the desktop fills in.
  EXPECT_NE(entry.find("\nExec=\"/opt/my cirvo/cirvo\" %f\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=/opt/my cirvo/icons/cirvo.png\n"), std::string::npos);
  EXPECT_NE(entry.find("\nMimeType=application/x-cirvo-circuit;\n"), std::string::npos);
  // A line break in the path cannot be written safely: no entry at all.
  EXPECT_EQ(DesktopEntryText("/opt/a\nExec=evil", "/i.png"), "");
  // An empty program path gives no entry either, the same result as for the line break.
  EXPECT_EQ(DesktopEntryText("", "/i.png"), "");

  std::string mime = MimePackageText();
  EXPECT_NE(mime.find("<mime-type type=\"application/x-cirvo-circuit\">"), std::string::npos);
  EXPECT_NE(mime.find("<glob pattern=\"*.ckt\"/>"), std::string::npos);
}

TEST(FileType, RegisterWritesBothFilesUnderTheUserDataFolder) {
  ScratchFolder dir;
  FakeHost host;
  host.UserDataFolderText = dir.File("share");
  // The two host values feed different keys: the icon path is built from the program folder, the
  // Exec line from the program path.
  host.ProgramFolderText = "/opt/cirvo";
  host.ProgramPathText = "/opt/cirvo/cirvo";
  RegisterFileType(host);
  std::string entry = ReadAll(dir.File("share/applications/cirvo.desktop"));
  EXPECT_EQ(entry, DesktopEntryText("/opt/cirvo/cirvo", "/opt/cirvo/icons/cirvo.png"));
  EXPECT_EQ(ReadAll(dir.File("share/mime/packages/cirvo.xml")), MimePackageText());
  // Written again at every start, whatever was there.
  WriteAll(dir.File("share/mime/packages/cirvo.xml"), "old");
  RegisterFileType(host);
  EXPECT_EQ(ReadAll(dir.File("share/mime/packages/cirvo.xml")), MimePackageText());
  // No file with the .new suffix may stay behind in the packages folder after a rewrite.
  EXPECT_FALSE(std::filesystem::exists(dir.File("share/mime/packages/cirvo.xml.new")));

  // A program started through a symbolic link is entered with its real path.
  WriteAll(dir.File("cirvo-real"), "");
  std::filesystem::create_symlink(dir.File("cirvo-real"), dir.File("cirvo-link"));
  host.ProgramPathText = dir.File("cirvo-link");
  RegisterFileType(host);
  EXPECT_NE(ReadAll(dir.File("share/applications/cirvo.desktop"))
                .find("\nExec=\"" + dir.File("cirvo-real") + "\" %f\n"),
            std::string::npos);
}

// A host on a machine where the package put its entries under share/.
class InstalledHost : public FakeHost {
 public:
  // Folders separated by colons, searched for a registration. Left empty it names none, so
  // RegisterFileType writes the per-user files.
  std::string SystemFolders;
  std::string SystemDataFolders() override { return SystemFolders; }
};

// A folder counts when it holds both the desktop entry and the MIME package. "usr" has both and
// "half" has the entry alone, so half followed by usr is registered through usr, while half by
// itself is not.
TEST(FileType, ASystemWideRegistrationIsNotDuplicatedPerUser) {
  ScratchFolder dir;
  std::filesystem::create_directories(dir.File("usr/share/applications"));
  std::filesystem::create_directories(dir.File("usr/share/mime/packages"));
  std::filesystem::create_directories(dir.File("half/share/applications"));
  WriteAll(dir.File("usr/share/applications/cirvo.desktop"), "x");
  WriteAll(dir.File("usr/share/mime/packages/cirvo.xml"), "x");
  WriteAll(dir.File("half/share/applications/cirvo.desktop"), "x");  // no mime type beside it
  const std::string usr = dir.File("usr/share");
  const std::string half = dir.File("half/share");
  // The rows also cover the shape of the list: a trailing slash, a folder that does not exist
  // before a good one, and the empty items that a trailing or lone colon produces. None of these
  // may hide a good folder or count as one.
  struct Case {
    std::string folders;
    bool systemWide;
  } cases[] = {
      {usr, true},
      {usr + "/", true},
      {"/nonexistent:" + usr, true},
      {half + ":" + usr + ":", true},
      {half, false},
      {"", false},
      {":", false},
      {"/nonexistent", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SystemWideRegistration(c.folders), c.systemWide) << c.folders;
  // A relative folder is not a system folder, whatever the working folder holds.
  const std::filesystem::path kept = std::filesystem::current_path();
  // From here "usr/share" would lead to the complete registration made above, so a false result
  // can come only from the path being relative.
  std::filesystem::current_path(dir.Path());
  EXPECT_FALSE(SystemWideRegistration("usr/share"));
  // The working folder belongs to the whole process. It is put back before the scratch folder is
  // removed and before other tests run.
  std::filesystem::current_path(kept);

  InstalledHost host;
  host.UserDataFolderText = dir.File("home");
  host.ProgramPathText = "/usr/bin/cirvo";
  // Half a registration is not enough, so the per-user entry must be written.
  host.SystemFolders = half;
  RegisterFileType(host);
  EXPECT_TRUE(std::filesystem::exists(dir.File("home/applications/cirvo.desktop")));
  // Start from nothing again: the files missing below then show that the second call wrote none.
  std::filesystem::remove_all(dir.File("home"));
  host.SystemFolders = half + ":" + usr;
  RegisterFileType(host);
  EXPECT_FALSE(std::filesystem::exists(dir.File("home/applications/cirvo.desktop")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("home/mime/packages/cirvo.xml")));
}

TEST(FileType, OwnPerUserEntriesGoOnceThePackageRegistersTheType) {
  ScratchFolder dir;
  std::filesystem::create_directories(dir.File("usr/share/applications"));
  std::filesystem::create_directories(dir.File("usr/share/mime/packages"));
  WriteAll(dir.File("usr/share/applications/cirvo.desktop"), "x");
  WriteAll(dir.File("usr/share/mime/packages/cirvo.xml"), "x");
  const std::string entry = dir.File("home/applications/cirvo.desktop");
  const std::string mime = dir.File("home/mime/packages/cirvo.xml");
  // What an earlier version wrote from a build folder: other categories, no keywords, a MIME
  // type without its parent and icon.
  const std::string oldEntry =
      "[Desktop Entry]\nType=Application\nVersion=1.0\nName=CIRVO\nGenericName=Circuit "
      "analysis\nComment=Draw small electronic circuits and analyse them in time and "
      "frequency\nExec=\"/home/me/src/cirvo/build/cirvo\" %f\nIcon=/home/me/src/cirvo/build/"
      "icons/cirvo.png\nTerminal=false\nMimeType=application/x-cirvo-circuit;\n"
      "Categories=Education;Science;Electronics;\n";
  const std::string oldMime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mime-info "
      "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n  <mime-type "
      "type=\"application/x-cirvo-circuit\">\n    <comment>CIRVO circuit</comment>\n    <glob "
      "pattern=\"*.ckt\"/>\n    <magic priority=\"50\">\n      <match type=\"string\" "
      "offset=\"0\" value=\"&quot;CRV&quot;\"/>\n    </magic>\n  </mime-type>\n</mime-info>\n";
  // The paths differ from those in the old entry above, and the test never sets the host's program
  // path: an entry counts as the program's own whichever folder it names.
  const std::string ownEntry = DesktopEntryText("/opt/build/cirvo", "/opt/build/icons/cirvo.png");
  // The two files are judged separately, as the last row shows: its entry has an extra key and
  // stays, its MIME package is untouched and goes. In the row renamed by hand, substr(16) cuts off
  // "[Desktop Entry]" and its line break, 15 + 1 characters, so that the user's Name line can
  // stand right below the heading.
  struct Case {
    const char* what;
    std::string entry, mime;
    bool entryRemoved, mimeRemoved;
  } cases[] = {
      {"this version's", ownEntry, MimePackageText(), true, true},
      {"an earlier version's", oldEntry, oldMime, true, true},
      {"renamed by hand", "[Desktop Entry]\nName=My CIRVO\n" + ownEntry.substr(16),
       MimePackageText() + "<!-- mine -->\n", false, false},
      {"an entry naming the program on the PATH", DesktopEntryText("cirvo", "cirvo"),
       "<mime-info/>\n", false, false},
      {"an extra key", ownEntry + "NoDisplay=true\n", MimePackageText(), false, true},
  };
  // WriteAll creates no folders, so they have to exist before the loop writes into them.
  std::filesystem::create_directories(dir.File("home/applications"));
  std::filesystem::create_directories(dir.File("home/mime/packages"));
  InstalledHost host;
  host.UserDataFolderText = dir.File("home");
  host.SystemFolders = dir.File("usr/share");
  for (const Case& c : cases) {
    WriteAll(entry, c.entry);
    WriteAll(mime, c.mime);
    // WriteAll does not report a failed write. Without this check a file that was never written
    // would pass for one that was removed.
    ASSERT_TRUE(std::filesystem::exists(entry) && std::filesystem::exists(mime));
    RegisterFileType(host);
    EXPECT_EQ(!std::filesystem::exists(entry), c.entryRemoved) << c.what;
    EXPECT_EQ(!std::filesystem::exists(mime), c.mimeRemoved) << c.what;
    // An entry that stays must also keep the user's text unchanged.
    if (!c.entryRemoved) {
      EXPECT_EQ(ReadAll(entry), c.entry) << c.what;
    }
  }
  // Without the package's entries the program's own come back.
  host.SystemFolders = dir.File("nonexistent");
  // The last row ended with the MIME package removed, so the text read below was written by this
  // call.
  RegisterFileType(host);
  EXPECT_EQ(ReadAll(mime), MimePackageText());
}

TEST(FileType, TheInstalledEntriesAreTheProgramsOwnTexts) {
  // The package's entries name the program and its icon theme name, not a path.
  EXPECT_EQ(ReadAll(std::string(CIRVO_SOURCE_DIR) + "/packaging/cirvo.desktop"),
            DesktopEntryText("cirvo", "cirvo"));
  // A change to either text builder has to be made in packaging/ as well, or this test fails.
  EXPECT_EQ(ReadAll(std::string(CIRVO_SOURCE_DIR) + "/packaging/cirvo.xml"), MimePackageText());
}

TEST(FileType, TheMimeDatabaseLearnsTheGlobWhenTheToolIsInstalled) {
  const char* tool = "/usr/bin/update-mime-database";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " is not installed";
  ScratchFolder dir;
  FakeHost host;
  host.UserDataFolderText = dir.File("share");
  RegisterFileType(host);
  // The database is read as soon as RegisterFileType returns, so the tool must have finished by
  // then. Its lines begin with a weight, which the search leaves out.
  std::string globs = ReadAll(dir.File("share/mime/globs2"));
  EXPECT_NE(globs.find("application/x-cirvo-circuit:*.ckt"), std::string::npos) << globs;
  // A kind of text file, with its own icon.
  std::string parents = ReadAll(dir.File("share/mime/subclasses"));
  EXPECT_NE(parents.find("application/x-cirvo-circuit text/plain\n"), std::string::npos) << parents;
  std::string icons = ReadAll(dir.File("share/mime/icons"));
  EXPECT_NE(icons.find("application/x-cirvo-circuit:application-x-cirvo-circuit\n"),
            std::string::npos)
      << icons;

  // Once the package's entries exist the user's own go, and the user's database forgets them.
  std::filesystem::create_directories(dir.File("usr/share/applications"));
  std::filesystem::create_directories(dir.File("usr/share/mime/packages"));
  WriteAll(dir.File("usr/share/applications/cirvo.desktop"), "x");
  WriteAll(dir.File("usr/share/mime/packages/cirvo.xml"), "x");
  InstalledHost installed;
  installed.UserDataFolderText = dir.File("share");
  installed.SystemFolders = dir.File("usr/share");
  RegisterFileType(installed);
  // ReadAll gives an empty text for a missing file, so this holds whether the tool rewrites the
  // list without the type or drops the file.
  EXPECT_EQ(ReadAll(dir.File("share/mime/globs2")).find("cirvo"), std::string::npos);
}

TEST(FileType, FailuresAreIgnored) {
  ScratchFolder dir;
  FakeHost host;
  // The data folder is a file: nothing can be written below it.
  WriteAll(dir.File("blocked"), "x");
  host.UserDataFolderText = dir.File("blocked");
  RegisterFileType(host);
  // The plain file must not have been replaced by a folder to make room for the entries.
  EXPECT_FALSE(std::filesystem::is_directory(dir.File("blocked")));
  // With no data folder at all the call just has to return; an exception would fail the test.
  host.UserDataFolderText = "";
  RegisterFileType(host);
}

TEST(FileType, TheIconIsAPngBesideTheProgram) {
  std::string png = ReadAll(std::string(CIRVO_SOURCE_DIR) + "/data/icons/cirvo.png");
  // 33 bytes are the 8 of the signature and the 25 of the IHDR chunk: length 4, type 4, data 13,
  // checksum 4. The ASSERT keeps the fixed offsets below inside the string.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // PNG numbers have their highest byte first: 00 00 00 40 gives 64. Each char goes through
  // uint8_t first, since a signed char of 0x80 or more would otherwise fill the upper bits with
  // ones.
  auto be32 = [&](size_t at) {
    return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
           (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
  };
  // The width follows the signature, the chunk length and the chunk type, 8 + 4 + 4 = 16; the
  // height comes four bytes later.
  EXPECT_EQ(be32(16), 64u);
  EXPECT_EQ(be32(20), 64u);
  // The build copies it beside the program, where the desktop entry points.
  EXPECT_TRUE(std::filesystem::exists(std::string(CIRVO_BINARY_DIR) + "/icons/cirvo.png"));
}

}  // namespace
}  // namespace cirvo
