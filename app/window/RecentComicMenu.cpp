/*
 * Holds the recent paths read from the per-user settings at construction. AddRecent and Triggered
 * change the list, then call Store to write it and Rebuild to remake the actions. A change of the
 * full-path setting also runs Rebuild. Each action keeps its own full path, so the shortened text
 * never reaches Triggered.
 */
#include "app/window/RecentComicMenu.h"

#include <algorithm>

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QTextDocument>

#include "app/common/UserSettings.h"
#include "app/launch/ComicLookups.h"
#include "app/settings/Configuration.h"
#include "app/settings/PerUserKeys.h"

namespace {

const char* const EntryIcon = ":/ComicDesktop/Resources/Check.png";
constexpr int EntryChars = 60;

// A text shown as it is in a menu: "&" would otherwise be taken as a mnemonic.
QString MenuText(QString text) {
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A long text cut in the middle, so that a full path keeps its file name in sight: at most
// EntryChars average characters wide, and never wider than half the screen.
QString EntryText(const QMenu& menu, const QString& text) {
  const QFontMetrics metrics(menu.font());
  // For example, with an average width of 7 px, 60 characters give 420 px; on a screen 700 px
  // wide, half is 350 px, so 350 px is used.
  const int width = std::min(metrics.averageCharWidth() * EntryChars,
                             menu.screen()->availableGeometry().width() / 2);
  return metrics.elidedText(text, Qt::ElideMiddle, width);
}

} // namespace

RecentComicMenu::RecentComicMenu(QWidget* parent) : QMenu(parent) {
  setToolTipsVisible(true);
  recent = PerUserKeys::RecentComics.Read(UserSettings());
  Rebuild();
  // The scoped connection ends when the menu is destroyed, so the lambda holding this cannot run
  // afterwards.
  showFullPathConnection = Configuration::Instance().Connect(&Configuration::ShowFullPathChanged,
                                                             [this](bool) { Rebuild(); });
}

RecentComicMenu::~RecentComicMenu() = default;

void RecentComicMenu::Rebuild() {
  for (QAction* action : actions()) {
    removeAction(action);
    action->deleteLater();
  }
  const QIcon icon(QString::fromLatin1(EntryIcon));
  if (recent.isEmpty()) {
    addAction(icon, tr("No recent items"))->setEnabled(false);
    return;
  }
  for (const QString& path : recent) {
    // The name is elided before "&" is doubled, so the added signs do not cut visible text.
    QAction* action = addAction(icon, MenuText(EntryText(*this, ComicDisplayName(path))));
    action->setToolTip(Qt::convertFromPlainText(path, Qt::WhiteSpaceNormal));
    connect(action, &QAction::triggered, this, [this, path] { Triggered(path); });
  }
}

void RecentComicMenu::AddRecent(std::string path) {
  const QString entry = QString::fromUtf8(path.data(), qsizetype(path.size()));
  // Removing first keeps the path unique. A new path on a full list makes eleven, and the loop
  // drops the last; a path already listed keeps the count at ten.
  recent.removeAll(entry);
  recent.prepend(entry);
  while (recent.size() > MaxEntries)
    recent.removeLast();
  Store();
  Rebuild();
}

void RecentComicMenu::Triggered(QString map) {
  if (QFileInfo(map).isFile()) {
    Q_EMIT RecentClicked(map.toUtf8().toStdString());
    return;
  }
  QMessageBox box(QMessageBox::Warning, tr("Open"), tr("The file no longer exists."),
                  QMessageBox::Yes | QMessageBox::No);
  box.setInformativeText(tr("Would you like to remove from the recent list?"));
  box.setDefaultButton(QMessageBox::Yes);
  // Answering No or closing the box keeps the entry.
  if (box.exec() != QMessageBox::Yes)
    return;
  recent.removeOne(map);
  Store();
  Rebuild();
}

void RecentComicMenu::Store() const {
  PerUserKeys::RecentComics.Write(UserSettings(), recent);
}
