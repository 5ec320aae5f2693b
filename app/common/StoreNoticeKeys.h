#pragma once

// The keys of the per-user settings store that the store notice (app/online) keeps. They are
// declared here, beside the store, because app/online may include nothing of app/settings;
// PerUserKeys.h lists them with every other key of the store.

#include <QDateTime>

#include "app/common/SettingsKey.h"

namespace PerUserKeys {

// Whether the user followed the notice or asked not to be reminded.
inline const SettingsKey<bool> StoreNoticeNavigated{QStringLiteral("Windows8Navigated"), false};
// When the notice was last answered (UTC); invalid, so earlier than any time, when never.
inline const SettingsKey<QDateTime> StoreNoticeLastShown{QStringLiteral("Windows8LastShown")};

} // namespace PerUserKeys
