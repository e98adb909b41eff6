// The help viewer's keyword search: the keywords of the help pages (keywords.txt beside them,
// one "keyword<TAB>page#anchor" a line), found by typing the start of a keyword. "Display" or a
// double-click shows the page of the chosen keyword.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace cirvo {

class HelpSearchView : public QDialog {
 public:
  explicit HelpSearchView(QWidget* parent = nullptr);

  // Reads the keyword list from helpFolder/keywords.txt; false when there is none.
  bool LoadKeywords(const QString& helpFolder);
  // Called with the page (relative to the help folder, with its anchor) to show.
  std::function<void(const QString& target)> OnDisplay;

  QLineEdit* Key() const { return key_; }
  QListWidget* List() const { return list_; }
  QPushButton* Display() const { return display_; }
  // The target of the selected keyword, "" when none.
  QString SelectedTarget() const;

 private:
  // Selects the first keyword that starts with the typed text (case does not matter).
  void FindPartialKey(const QString& text);
  void DisplaySelected();

  QLineEdit* key_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* display_ = nullptr;
  std::vector<std::pair<QString, QString>> keywords_;  // sorted by keyword
};

}  // namespace cirvo
