/*
 * Answers the core's requests to the operating system with Qt. Settings calls build a new
 * QSettings each time, while printing, help and the count of unattended messages keep state
 * between calls. A print job runs from BeginPrint, which hands out a surface, to EndPrint, which
 * finishes it and frees the printer. Both help entries find the index first, then make or reuse
 * one window, fill it and raise it. Text crosses over through ToQString and ToStdString; settings
 * paths and the file dialog's names use QFile's encoding instead.
 */
#include "qt_host.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTextBrowser>
#include <QTime>
#include <QUrl>
#include <chrono>
#include <cstdio>

#include "platform/program_folder.h"
#include "platform/safe_file_writer.h"
#include "platform/settings_names.h"
#include "printer_surface.h"
#include "qt_text.h"

namespace cirvo {

// Walks the list in pairs of description and patterns; semicolons become the blanks Qt expects.
// "Pictures|*.bmp;*.png" gives "Pictures (*.bmp *.png)".
std::string QtFileFilter(const std::string& filter) {
  const QStringList parts = ToQString(filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString patterns = QString(parts[i + 1]).replace(';', ' ').trimmed();
    // "Circuits (*.ckt)" already names its patterns; "Circuits" gets them appended.
    if (!description.contains('(')) description += " (" + patterns + ")";
    filters << description;
  }
  // An odd count leaves a last part without patterns; it is passed on as it stands unless blank.
  if (parts.size() % 2 == 1 && !parts.back().trimmed().isEmpty()) filters << parts.back().trimmed();
  return ToStdString(filters.join(";;"));
}

QtHost::QtHost()
    : random_(static_cast<std::mt19937::result_type>(
          std::chrono::system_clock::now().time_since_epoch().count())) {
  clock_.start();
}

// The page goes before the printer because it was built on a raw pointer to it. The help window
// has no parent to delete it, so that is done here; deleting null does nothing.
QtHost::~QtHost() {
  page_.reset();
  printer_.reset();
  delete help_.data();
}

QTextBrowser* QtHost::HelpWindow() const {
  return help_.data();
}

void QtHost::SetParentWindow(QWidget* window) {
  // Held in a QPointer: once the window is destroyed it reads as null, and dialogs open without a
  // parent.
  parent_ = window;
}

// --- settings: application -> QSettings application name, section -> group ---

std::string QtHost::SettingsFile(const std::string& app) {
  // The folder QSettings keeps user files in (its set path, or the configuration folder), as it
  // names a file nobody has, so that nothing but a missing file is read for it.
  const QSettings probe(QSettings::NativeFormat, QSettings::UserScope,
                        "cirvo-settings-folder-probe", "probe");
  // The probe's file lies in an organisation folder inside the settings folder, so the path is cut
  // twice: ".../cirvo-settings-folder-probe/probe.conf" loses the file name, then the
  // organisation.
  const QString folder = QFileInfo(QFileInfo(probe.fileName()).absolutePath()).absolutePath();
  return QFile::encodeName(folder).toStdString() + "/" + kSettingsFolder + "/" + app + ".conf";
}

// Asked anew by each read and save, so a file replaced during the run is noticed. False sends
// GetSetting to its fallback and makes SaveSetting store nothing.
bool QtHost::SettingsFileUsable(const std::string& app) {
  const std::string file = SettingsFile(app);
  if (IsRegularFileOrAbsent(file)) return true;
  WarnSettingsOnce(file + " is not a regular file; settings are neither read nor saved");
  return false;
}

void QtHost::WarnSettingsOnce(const std::string& why) {
  // One flag serves all reasons: after a failed read, a later failure to store is not reported.
  if (settingsWarned_) return;
  settingsWarned_ = true;
  std::fprintf(stderr, "cirvo: %s\n", why.c_str());
  std::string text =
      why + "\nChanged preferences and the recent files last only until the program ends.";
  // The reason began in lower case to follow "cirvo: "; as a message of its own it gets a capital.
  // One that starts with a path, such as "/home", stays as it is.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
  if (unattended_) {
    ++unattendedMessages_;
    std::fprintf(stderr, "Preferences: %s\n", text.c_str());
    return;
  }
  // A message box needs a QApplication; without one the line on stderr has to do.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // Not modal: a preference stored in the middle of some other work must not stop it.
  auto* box = new QMessageBox(QMessageBox::Warning, "Preferences", ToQString(text), QMessageBox::Ok,
                              parent_.data());
  // show returns at once and nothing here keeps the pointer, so closing the box must delete it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

// The one settings file, named outright: QSettings' fallbacks (organisation and system files)
// would be read too, unchecked. Values that are not valid UTF-8 (file names) are kept as bytes.
std::string QtHost::GetSetting(const std::string& app, const std::string& section,
                               const std::string& key, const std::string& fallback) {
  if (!SettingsFileUsable(app)) return fallback;
  QSettings settings(QFile::decodeName(QByteArray::fromStdString(SettingsFile(app))),
                     QSettings::IniFormat);
  settings.beginGroup(ToQString(section));
  const QString k = ToQString(key);
  // Asked separately from the value, so that a stored empty text comes back empty and is not
  // replaced by the fallback.
  const bool found = settings.contains(k);
  if (settings.status() == QSettings::AccessError)
    WarnSettingsOnce(SettingsFile(app) + " cannot be read; the preferences are the defaults");
  if (!found) return fallback;
  const QVariant value = settings.value(k);
  // This is the form SaveSetting gives to bytes that are not valid UTF-8; they go back unchanged.
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray().toStdString();
  return ToStdString(value.toString());
}

void QtHost::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& value) {
  if (!SettingsFileUsable(app)) return;
  QSettings settings(QFile::decodeName(QByteArray::fromStdString(SettingsFile(app))),
                     QSettings::IniFormat);
  settings.beginGroup(ToQString(section));
  const QString text = QString::fromUtf8(value.data(), qsizetype(value.size()));
  // Tests the round trip: a lone byte 0xB5 becomes a replacement character, comes back as three
  // bytes and differs, so the value is stored as a byte array. Valid UTF-8 is stored as text.
  if (text.toStdString() == value)
    settings.setValue(ToQString(key), text);
  else
    settings.setValue(ToQString(key), QByteArray::fromStdString(value));
  // A file or folder that cannot be written (or made) loses the preference: say so once.
  settings.sync();
  // setValue only notes the change in memory; sync does the writing, so the status is asked after
  // it.
  if (settings.status() != QSettings::NoError)
    WarnSettingsOnce("the preferences cannot be stored in " + SettingsFile(app));
}

// --- questions and dialogs ---

MsgResult QtHost::MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                             MsgIcon icon) {
  // These starting values serve MsgButtons::Ok. The other sets replace both, so that the answer
  // for a dismissed box is one of its own buttons.
  QMessageBox::StandardButtons qtButtons = QMessageBox::Ok;
  MsgResult onEscape = MsgResult::Ok;
  switch (buttons) {
    case MsgButtons::Ok:
      break;
    case MsgButtons::OkCancel:
      qtButtons = QMessageBox::Ok | QMessageBox::Cancel;
      onEscape = MsgResult::Cancel;
      break;
    case MsgButtons::YesNo:
      qtButtons = QMessageBox::Yes | QMessageBox::No;
      onEscape = MsgResult::No;
      break;
    case MsgButtons::YesNoCancel:
      qtButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      onEscape = MsgResult::Cancel;
      break;
  }
  QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
  switch (icon) {
    case MsgIcon::None:
      break;
    case MsgIcon::Critical:
      qtIcon = QMessageBox::Critical;
      break;
    case MsgIcon::Question:
      qtIcon = QMessageBox::Question;
      break;
    case MsgIcon::Exclamation:
      qtIcon = QMessageBox::Warning;
      break;
    case MsgIcon::Information:
      qtIcon = QMessageBox::Information;
      break;
  }
  // Texts break their lines with CR, CR LF or LF.
  QString body = ToQString(text);
  // CR LF goes first; the other way round "a\r\nb" would become "a\n\nb", with an empty line
  // between.
  body.replace("\r\n", "\n").replace('\r', '\n');
  if (unattended_) {
    ++unattendedMessages_;
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.toStdString().c_str());
    return onEscape;
  }
  QMessageBox box(qtIcon, ToQString(title), body, qtButtons, parent_.data());
  // exec runs an event loop of its own, so timers and other handlers can run before the answer
  // comes.
  switch (box.exec()) {
    case QMessageBox::Ok:
      return MsgResult::Ok;
    case QMessageBox::Cancel:
      return MsgResult::Cancel;
    case QMessageBox::Yes:
      return MsgResult::Yes;
    case QMessageBox::No:
      return MsgResult::No;
    default:
      return onEscape;
  }
}

std::optional<std::string> QtHost::FileDialog(const FileDialogRequest& request) {
  // File names are the operating system's bytes: decoded and encoded as Qt does for files.
  auto name = [](const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
  };
  QFileDialog dialog(parent_.data(), ToQString(request.Title), name(request.StartFolder));
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.Filter.empty()) dialog.setNameFilter(ToQString(QtFileFilter(request.Filter)));
  // Leading dots are dropped: ".ckt" and "ckt" both give the suffix "ckt", and dots alone set
  // none.
  std::string ext = request.DefaultExt;
  while (!ext.empty() && ext.front() == '.') ext.erase(ext.begin());
  if (!ext.empty()) dialog.setDefaultSuffix(ToQString(ext));
  if (!request.FileName.empty()) dialog.selectFile(name(request.FileName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen.first()).toStdString();
}

// --- clipboard ---

void QtHost::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(ToQString(text));
}

std::string QtHost::ClipboardText() {
  return ToStdString(QGuiApplication::clipboard()->text());
}

void QtHost::SetClipboardBitmap(const Bitmap& picture) {
  const QImage image = ToQImage(picture);
  // ToQImage gives a null image for a picture without size or with too few pixels; the clipboard
  // then keeps what it had.
  if (!image.isNull()) QGuiApplication::clipboard()->setImage(image);
}

// --- printer ---

Surface* QtHost::BeginPrint(bool showSetup, std::string& error) {
  // The destination is the preset PDF file, else a PDF file asked for when no printer is
  // installed, else the printer. Null with an empty error means the user cancelled; null with a
  // message means the start failed. The surface stays owned here and is good until EndPrint or
  // until another document begins.
  error.clear();
  if (page_) EndPrint();  // an unfinished document is closed first
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!printToFile_.empty()) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(ToQString(printToFile_));
  } else if (QPrinterInfo::availablePrinters().isEmpty()) {
    // Without an installed printer the document can still become a PDF file.
    FileDialogRequest request;
    request.Save = true;
    request.StartFolder =
        ToStdString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    request.Filter = "PDF files (*.pdf)|*.pdf";
    request.DefaultExt = "pdf";
    request.Title = "No printer installed: print to PDF file";
    const auto path = FileDialog(request);
    if (!path) return nullptr;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(ToQString(*path));
  } else if (showSetup) {
    // The dialog writes the user's choices into the printer, so the orientation is set after it
    // and overrides the one chosen there.
    QPrintDialog dialog(printer.get(), parent_.data());
    if (dialog.exec() != QDialog::Accepted) return nullptr;
  }
  // Both reports are laid out on an upright page.
  printer->setPageOrientation(QPageLayout::Portrait);
  // Both objects stay in locals until the page has started; on failure the page is destroyed
  // before the printer and the members stay empty.
  auto page = std::make_unique<PrinterSurface>(printer.get());
  if (!page->Started()) {
    error = "The printer could not be started";
    return nullptr;
  }
  printer_ = std::move(printer);
  page_ = std::move(page);
  return page_.get();
}

bool QtHost::EndPrint() {
  if (!page_) return false;
  // Finish needs the printer still alive, and its result must be kept before the page is dropped.
  const bool ok = page_->Finish();
  page_.reset();
  printer_.reset();
  return ok;
}

// --- help ---

std::string QtHost::HelpIndex() {
  // A folder from SetHelpFolder is the only one searched. Otherwise "help" in the data folder
  // comes before "data/help" beside the program, and the first with an index.html wins. An empty
  // result means there is no help.
  QStringList folders;
  if (!helpFolder_.empty()) {
    folders << ToQString(helpFolder_);
  } else {
    const QString program = QCoreApplication::applicationDirPath();
    folders << ToQString(ProgramFolder()) + "/help" << program + "/data/help";
  }
  for (const QString& folder : folders) {
    const QString index = QDir(folder).filePath("index.html");
    if (QFileInfo::exists(index)) return ToStdString(QFileInfo(index).absoluteFilePath());
  }
  return {};
}

// False means that no index was found; a search without hits still shows its page and returns
// true.
bool QtHost::ShowHelp(const std::string& keyword) {
  const std::string index = HelpIndex();
  if (index.empty()) return false;
  const QString indexPath = ToQString(index);
  MakeHelpWindow(indexPath);
  const QString word = ToQString(keyword).trimmed();
  if (word.isEmpty()) {
    help_->setSource(QUrl::fromLocalFile(indexPath));
  } else {
    // The keyword search: every help page that mentions the word.
    QString page = "<h2>Help topics with \"" + word.toHtmlEscaped() + "\"</h2><ul>";
    int found = 0;
    QDirIterator it(QFileInfo(indexPath).absolutePath(), {"*.html", "*.htm"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString html = QString::fromUtf8(file.readAll());
      if (!html.contains(word, Qt::CaseInsensitive)) continue;
      QString title = QFileInfo(path).completeBaseName();
      const int t0 = html.indexOf("<title>", 0, Qt::CaseInsensitive);
      const int t1 = html.indexOf("</title>", 0, Qt::CaseInsensitive);
      // 7 is the length of "<title>": with t0 = 10 and t1 = 22 the title is the 5 characters from
      // 17 on. Without such a pair of tags the file's base name stays.
      if (t0 >= 0 && t1 > t0) title = html.mid(t0 + 7, t1 - t0 - 7).trimmed();
      page += "<li><a href=\"" + QUrl::fromLocalFile(path).toString() + "\">" +
              title.toHtmlEscaped() + "</a></li>";
      ++found;
    }
    page += "</ul>";
    if (found == 0) page += "<p>No help topic mentions this word.</p>";
    page += "<p><a href=\"" + QUrl::fromLocalFile(indexPath).toString() + "\">Contents</a></p>";
    help_->setHtml(page);
  }
  RaiseHelpWindow();
  return true;
}

void QtHost::MakeHelpWindow(const QString& indexPath) {
  if (!help_) {
    help_ = new QTextBrowser();
    // Closing only hides the window, so the next request reuses it.
    help_->setAttribute(Qt::WA_DeleteOnClose, false);
    help_->setWindowTitle("CIRVO Help");
    help_->setOpenExternalLinks(true);
    help_->resize(640, 480);
    // The pages are written for white paper (their headings and table heads have colours of
    // their own): the page stays white with black text under a dark desktop theme.
    QPalette paper = help_->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    help_->setPalette(paper);
  }
  // Set on each call, since SetHelpFolder can change the folder after the window was made.
  help_->setSearchPaths({QFileInfo(indexPath).absolutePath()});
}

void QtHost::RaiseHelpWindow() {
  help_->show();
  help_->raise();
  help_->activateWindow();
}

bool QtHost::ShowHelpPage(const std::string& page) {
  const std::string index = HelpIndex();
  if (index.empty()) return false;
  const QString indexPath = ToQString(index);
  const QString path = QFileInfo(indexPath).absoluteDir().filePath(ToQString(page));
  // Only a page of the help folder itself.
  if (ToQString(page).contains('/') || !QFileInfo(path).isFile()) return false;
  // Reached after the checks, so a refused page leaves an open help window as it was.
  MakeHelpWindow(indexPath);
  help_->setSource(QUrl::fromLocalFile(path));
  RaiseHelpWindow();
  return true;
}

// --- event loop, clocks, odds and ends ---

void QtHost::DoEvents() {
  // Handlers run inside this call, so the caller's state may have changed when it returns.
  QCoreApplication::processEvents();
}

double QtHost::SecondsSinceMidnight() {
  // Starts again at 0 at midnight, so a difference taken across it is negative; MonotonicSeconds
  // suits durations.
  return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

double QtHost::MonotonicSeconds() {
  return clock_.nsecsElapsed() / 1e9;
}

std::string QtHost::Date() {
  return ToStdString(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

double QtHost::Random() {
  // Some library versions can round up to exactly 1; the value must stay below it.
  double r;
  do {
    r = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
  } while (r >= 1.0);
  return r;
}

void QtHost::Beep() {
  QApplication::beep();
}

std::string QtHost::ProgramFolder() {
  // The data beside the program, or the installed data in ../share/cirvo.
  return DataFolderFor(ToStdString(QCoreApplication::applicationDirPath()));
}

std::string QtHost::ProgramPath() {
  return ToStdString(QCoreApplication::applicationFilePath());
}

std::string QtHost::CommandLine() {
  // A text from SetCommandLine wins even when empty; next come the arguments from SetArguments,
  // then Qt's list.
  if (commandLine_) return *commandLine_;
  std::vector<std::string> args = arguments_;
  if (args.empty()) {
    QStringList decoded = QCoreApplication::arguments();
    // Qt's list begins with the program's name, which is dropped; a list from SetArguments is used
    // whole.
    if (!decoded.isEmpty()) decoded.removeFirst();
    for (const QString& a : decoded) args.push_back(QFile::encodeName(a).toStdString());
  }
  std::string line;
  for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
  return line;
}

std::string QtHost::UserDataFolder() {
  const QByteArray xdg = qgetenv("XDG_DATA_HOME");
  if (!xdg.isEmpty()) return xdg.toStdString();
  return ToStdString(QDir::homePath() + "/.local/share");
}

std::string QtHost::SystemDataFolders() {
  // The result is a list of folders separated by colons, not one folder; an empty variable counts
  // as unset.
  const QByteArray xdg = qgetenv("XDG_DATA_DIRS");
  if (!xdg.isEmpty()) return xdg.toStdString();
  return "/usr/local/share/:/usr/share/";
}

}  // namespace cirvo
