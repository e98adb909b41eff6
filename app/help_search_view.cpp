/*
 * Loads a keyword index, narrows it by typed prefix and hands the chosen target to OnDisplay.
 * LoadKeywords fills keywords_ and list_ in the same order, so a list row is also the index into
 * keywords_; SelectedTarget relies on that. Typing moves the selection through FindPartialKey, and
 * DisplaySelected acts on whatever row is then current.
 */
#include "help_search_view.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>

namespace cirvo {

HelpSearchView::HelpSearchView(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Search");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Type the first letters of the word you are looking for:", this));
  key_ = new QLineEdit(this);
  layout->addWidget(key_);
  list_ = new QListWidget(this);
  layout->addWidget(list_);
  display_ = new QPushButton("Display", this);
  display_->setDefault(true);
  layout->addWidget(display_);
  resize(360, 380);
  connect(key_, &QLineEdit::textChanged, this, [this](const QString& t) { FindPartialKey(t); });
  connect(key_, &QLineEdit::returnPressed, this, [this] { DisplaySelected(); });
  connect(display_, &QPushButton::clicked, this, [this] { DisplaySelected(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { DisplaySelected(); });
}

// The old entries go first, so a file that can't be opened leaves the list empty. False also comes
// back when the file holds no usable line.
bool HelpSearchView::LoadKeywords(const QString& helpFolder) {
  keywords_.clear();
  list_->clear();
  QFile file(QDir(helpFolder).filePath("keywords.txt"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    const int tab = line.indexOf('\t');
    // Skips lines without a tab (-1) and lines that start with one (0). For "amp\tp.html#a" tab is
    // 3: the keyword is "amp", the target "p.html#a".
    if (tab <= 0) continue;
    keywords_.emplace_back(line.left(tab).trimmed(), line.mid(tab + 1).trimmed());
  }
  // Stable, so keywords that differ only in case keep their file order.
  std::stable_sort(keywords_.begin(), keywords_.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
  });
  for (const auto& entry : keywords_) list_->addItem(entry.first);
  // Applies text typed before the load to the new rows.
  FindPartialKey(key_->text());
  return !keywords_.empty();
}

void HelpSearchView::FindPartialKey(const QString& text) {
  const QString key = text.trimmed();
  // The first match in sorted order wins. An empty key is a prefix of any keyword, so it selects
  // row 0.
  for (int i = 0; i < int(keywords_.size()); ++i) {
    if (keywords_[size_t(i)].first.startsWith(key, Qt::CaseInsensitive)) {
      list_->setCurrentRow(i);
      list_->scrollToItem(list_->item(i), QAbstractItemView::PositionAtTop);
      return;
    }
  }
  // No keyword starts so: the list keeps its place, nothing is chosen.
  list_->setCurrentRow(-1);
}

QString HelpSearchView::SelectedTarget() const {
  const int row = list_->currentRow();
  if (row < 0 || row >= int(keywords_.size())) return {};
  return keywords_[size_t(row)].second;
}

void HelpSearchView::DisplaySelected() {
  const QString target = SelectedTarget();
  // An empty target means no row is chosen or the keyword has nothing after its tab.
  if (target.isEmpty() || !OnDisplay) return;
  OnDisplay(target);
}

}  // namespace cirvo
