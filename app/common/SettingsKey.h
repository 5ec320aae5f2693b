#pragma once

// A key of the per-user settings store: its text, the type of its value and the value read when
// the store holds none. Call sites read and write through the key, so a key's text and type are
// written once (in PerUserKeys.h, or StoreNoticeKeys.h) and cannot drift between the reader and the
// writer. A value is stored as the toolkit stores a QVariant of type T, exactly as a direct
// setValue would.

#include <QSettings>
#include <QString>
#include <QVariant>

template <typename T> struct SettingsKey {
  QString name;
  T fallback{};

  T Read(const QSettings& settings) const {
    return settings.value(name, QVariant::fromValue(fallback)).template value<T>();
  }
  void Write(QSettings& settings, const T& value) const {
    settings.setValue(name, QVariant::fromValue(value));
  }
  void Write(QSettings&& settings, const T& value) const { Write(settings, value); }
};
