#pragma once

// The toolkit's layouts in the per-user store (the windows' states and geometries, the libraries
// splitter's and the bookmarks header's states), saved and restored so that a damaged one never
// keeps the program from starting: the toolkit's restores trust their bytes, and a few changed
// bytes can make one crash. Each layout is saved with a check value of its bytes beside it; a
// layout whose check value does not match is not restored. Every restore runs under a mark in the
// store (LayoutsRestoring), written to disk before it and cleared after it, so a restore that
// crashed a start is not tried at the next, also for a file of an older build, which holds no
// check values. A layout not restored for either reason is moved, check value and all, under
// LayoutsKeptAside (over what an earlier one left there), one line on standard error says so, and
// the widget keeps the layout it was built with; the rest of the store stays as it was.
//
// The first restore of stored bytes in a process makes two stores and writes the store file
// twice; a restore of bytes this process has restored before, one store and no write (nothing
// when none is stored). GUI thread only.

#include <functional>

#include <QByteArray>
#include <QSettings>

#include "app/settings/PerUserKeys.h"

namespace StoredLayout {

// Writes `bytes` under `key` in `settings`, with their check value.
void Save(QSettings& settings, const PerUserKeys::LayoutKey& key, const QByteArray& bytes);

// Hands the bytes stored under `key` to `restore` (a toolkit restore, which returns whether it
// took them) unless none are stored or they must not be restored. What `restore` returned; false
// when it was not called.
bool Restore(const PerUserKeys::LayoutKey& key,
             const std::function<bool(const QByteArray&)>& restore);

} // namespace StoredLayout
