#include "app/window/RecentComicMenu.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include "app/launch/ComicLookups.h"
#include "app/settings/Configuration.h"

namespace {

const char* const RecentKey = "RecentComics";
const char* const EntryIcon = ":/ComicDesktop/Resources/Check.png";

// A text shown as it is in a menu: "&" would otherwise be taken as a mnemonic.
QString MenuText(QString text) {
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

RecentComicMenu::RecentComicMenu(QWidget* parent) : QMenu(parent) {
  recent = QSettings().value(RecentKey).toStringList();
  Rebuild();
  showFullPathConnection =
      Configuration::Instance().ConnectShowFullPathChanged([this](bool) { Rebuild(); });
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
    QAction* action = addAction(icon, MenuText(ComicDisplayName(path)));
    connect(action, &QAction::triggered, this, [this, path] { Triggered(path); });
  }
}

void RecentComicMenu::AddRecent(std::string path) {
  const QString entry = QString::fromUtf8(path.data(), qsizetype(path.size()));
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
  if (box.exec() != QMessageBox::Yes)
    return;
  recent.removeOne(map);
  Store();
  Rebuild();
}

void RecentComicMenu::Store() const {
  QSettings().setValue(RecentKey, recent);
}
