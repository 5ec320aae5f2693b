#include "app/settings/StoredLayout.h"

#include <cstdio>

#include <QCryptographicHash>
#include <QSet>
#include <QStringList>

#include "app/common/UserSettings.h"

using PerUserKeys::LayoutKey;

namespace {

QString CheckValue(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Why the bytes stored under `key`, of check value `check`, must not be restored; null when they
// may.
const char* Refusal(const QSettings& settings, const LayoutKey& key, const QString& check) {
  if (PerUserKeys::LayoutsRestoring.Read(settings).contains(key.bytes.name))
    return "was being restored when the last start ended";
  if (settings.contains(key.check.name) && key.check.Read(settings) != check)
    return "does not match its check value";
  return nullptr;
}

// Sets or clears the mark of the restore of `key` and writes the store to disk.
void Mark(QSettings& settings, const LayoutKey& key, bool restoring) {
  QStringList names = PerUserKeys::LayoutsRestoring.Read(settings);
  names.removeAll(key.bytes.name);
  if (restoring)
    names << key.bytes.name;
  if (names.isEmpty())
    settings.remove(PerUserKeys::LayoutsRestoring.name);
  else
    PerUserKeys::LayoutsRestoring.Write(settings, names);
  settings.sync();
}

// The layouts (key and check value) this process has restored and survived: restoring the same
// bytes again needs no mark, so a panel shown again does not write the store.
QSet<QString>& Survived() {
  static QSet<QString> survived;
  return survived;
}

void KeepAside(QSettings& settings, const LayoutKey& key) {
  for (const QString& name : {key.bytes.name, key.check.name}) {
    const QString aside = PerUserKeys::LayoutsKeptAside + QLatin1Char('/') + name;
    settings.remove(aside);
    if (settings.contains(name))
      settings.setValue(aside, settings.value(name));
    settings.remove(name);
  }
}

} // namespace

void StoredLayout::Save(QSettings& settings, const LayoutKey& key, const QByteArray& bytes) {
  key.bytes.Write(settings, bytes);
  key.check.Write(settings, CheckValue(bytes));
}

bool StoredLayout::Restore(const LayoutKey& key,
                           const std::function<bool(const QByteArray&)>& restore) {
  QByteArray bytes;
  QString layout; // the key and check value, once this restore is marked
  {
    UserSettings settings;
    bytes = key.bytes.Read(settings);
    if (bytes.isEmpty())
      return false;
    const QString check = CheckValue(bytes);
    if (const char* refusal = Refusal(settings, key, check)) {
      KeepAside(settings, key);
      Mark(settings, key, false);
      std::fprintf(stderr, "Layout reset to the default: the stored %s %s; it is kept under %s.\n",
                   key.bytes.name.toUtf8().constData(), refusal,
                   PerUserKeys::LayoutsKeptAside.toUtf8().constData());
      return false;
    }
    if (!Survived().contains(key.bytes.name + check)) {
      layout = key.bytes.name + check;
      Mark(settings, key, true);
    }
  }
  const bool restored = restore(bytes);
  if (!layout.isEmpty()) {
    Survived().insert(layout);
    UserSettings settings;
    Mark(settings, key, false);
  }
  return restored;
}
