// A test window's settings and data folders inside the test's own temporary folder, so no test
// reads or leaves preferences, recent files, file-type entries or a first-start answer in the
// user's. Declare it after the folder and before the window: it is set up before the window
// reads its settings and put back after the window is gone.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

namespace cirvo::testing {

class PrivateUserFolders {
 public:
  explicit PrivateUserFolders(const QTemporaryDir& dir)
      : saved_(qgetenv("XDG_DATA_HOME")), wasSet_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("config"));
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
  }
  ~PrivateUserFolders() {
    if (wasSet_) {
      qputenv("XDG_DATA_HOME", saved_);
    } else {
      qunsetenv("XDG_DATA_HOME");
    }
  }
  PrivateUserFolders(const PrivateUserFolders&) = delete;
  PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

 private:
  QByteArray saved_;
  bool wasSet_;
};

}  // namespace cirvo::testing
