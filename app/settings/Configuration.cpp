/*
 * Holds the process-wide settings and named comic libraries, and reads and writes them through an
 * INI file. Setters range-check input and raise their signal on a change, and Connect attaches
 * outside slots. LoadFrom reads the libraries before the other settings and throws on a repeated
 * name or path. Bookmarks load on first use; a file that failed to load goes through
 * KeepRejectedFile before a save overwrites it.
 */
#include "app/settings/Configuration.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>

#include <QFile>

#include "app/common/GuiUtilities.h"
#include "app/common/SafeFiles.h"
#include "app/settings/PersonalSettingsKeys.h"
#include "core/BookmarkCollection.h"
#include "core/ComicLibrary.h"
#include "core/ComicLibraryAlreadyExistsException.h"
#include "core/FileUtilities.h"
#include "core/IniFile.h"
#include "core/TextUtilities.h"
#include "core/XmlFileWriteException.h"

namespace Keys = PersonalSettingsKeys;

namespace {

const char* const BookmarkFileName = "Bookmarks.xml";

// Only the length and the leading '#' are checked; the six other characters are not.
bool IsColorText(const char* text) {
  return text != nullptr && std::strlen(text) == 7 && text[0] == '#';
}

// Compares after lowering ASCII letters, so "Comics" equals "COMICS".
bool EqualNoCaseAscii(const std::string& a, const std::string& b) {
  return Quorvanta::ToLowerAscii(a) == Quorvanta::ToLowerAscii(b);
}

QString BookmarkFilePath() {
  return GetDataDirectory() + QString::fromLatin1(BookmarkFileName);
}

// The index of a "Name<i>" or "Path<i>" key written in plain decimal within the int range, or -1.
long long LibraryKeyIndex(const std::string& key) {
  for (const std::string& prefix : {Keys::LibraryNamePrefix, Keys::LibraryPathPrefix}) {
    const std::size_t length = prefix.size();
    if (key.size() <= length || key.compare(0, length, prefix) != 0)
      continue;
    const char* first = key.data() + length;
    const char* last = key.data() + key.size();
    // Leading zeros are refused, so "Name07" gives -1 while "Name0" gives 0; each index has one
    // key spelling.
    if (*first == '0' && last - first > 1)
      return -1;
    int index = -1;
    // Digits beyond the int range give an error and so -1; a minus sign parses but fails the >= 0
    // test, and trailing text fails end == last.
    const auto [end, error] = std::from_chars(first, last, index);
    return error == std::errc() && end == last && index >= 0 ? index : -1;
  }
  return -1;
}

[[noreturn]] void ThrowLibraryExists() {
  throw Quorvanta::ComicLibraryAlreadyExistsException("The library already exists.");
}

} // namespace

Configuration& Configuration::Instance() {
  // Never deleted, so it stays valid during static destruction.
  static Configuration* const instance = new Configuration();
  return *instance;
}

Configuration::Configuration() {
  // Starts from all defaults, including an empty library list.
  RestoreDefaults(true);
}

Configuration::~Configuration() = default;

// GCC 12 takes the group key that signals2 builds for an ungrouped slot as maybe uninitialized
// once connect is inlined; the key's optional is empty and never read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Attaches a slot to the member signal named by the pointer; only the four signals instantiated
// below can be used from other translation units.
template <class Signature>
boost::signals2::connection
Configuration::Connect(boost::signals2::signal<Signature> Configuration::*signal,
                       const typename boost::signals2::signal<Signature>::slot_type& slot) {
  return (this->*signal).connect(slot);
}

template boost::signals2::connection
Configuration::Connect(decltype(BackcolorChanged) Configuration::*,
                       const decltype(BackcolorChanged)::slot_type&);
template boost::signals2::connection
Configuration::Connect(decltype(ThumbnailSizeChanged) Configuration::*,
                       const decltype(ThumbnailSizeChanged)::slot_type&);
template boost::signals2::connection
Configuration::Connect(decltype(PageNumberingChanged) Configuration::*,
                       const decltype(PageNumberingChanged)::slot_type&);
template boost::signals2::connection
Configuration::Connect(decltype(ShowFullPathChanged) Configuration::*,
                       const decltype(ShowFullPathChanged)::slot_type&);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Values outside 1..4, and NaN, leave the zoom unchanged; no signal is raised.
void Configuration::SetScaledZoom(double zoom) {
  if (zoom >= 1.0 && zoom <= 4.0)
    scaledZoom = zoom;
}

void Configuration::SetShowFullPath(bool show) {
  if (show == showFullPath)
    return;
  showFullPath = show;
  ShowFullPathChanged(show);
}

// Only 1 or 2 are stored; no signal is raised.
void Configuration::SetTwoPageMove(int pages) {
  if (pages == 1 || pages == 2)
    twoPageMove = pages;
}

void Configuration::SetBackcolor(const char* color) {
  // Malformed text and the current colour are both ignored, so the signal fires only on a change;
  // the comparison is by contents.
  if (!IsColorText(color) || backcolor == color)
    return;
  backcolor = color;
  BackcolorChanged(backcolor.c_str());
}

void Configuration::SetThumbnailSize(int size) {
  // Sizes outside 75..600 are ignored; an accepted size raises the signal even when it equals the
  // current one.
  if (size < 75 || size > 600)
    return;
  thumbnailSize = size;
  ThumbnailSizeChanged(size);
}

// The three parts are compared separately and one signal covers any number of changes; a malformed
// colour is skipped while the other two still apply.
void Configuration::SetPageNumbering(bool show, int location, const char* color) {
  bool changed = false;
  if (show != showPageNumber) {
    showPageNumber = show;
    changed = true;
  }
  if (location != pageNumberLocation) {
    pageNumberLocation = location;
    changed = true;
  }
  if (IsColorText(color) && pageNumberColor != color) {
    pageNumberColor = color;
    changed = true;
  }
  if (changed)
    PageNumberingChanged();
}

// With `all` false the libraries and `comicTaggerPath` are kept; everything else returns to its
// default.
void Configuration::RestoreDefaults(bool all) {
  if (all) {
    libraries.clear();
    comicTaggerPath = Keys::ComicTaggerPath.fallback;
  }
  defaultView = Keys::DefaultView.fallback;
  scaledZoom = Keys::ScaledZoom.fallback;
  defaultState = Keys::DefaultState.fallback;
  // Values set through setters raise their signals when they change; the zoom, view and other
  // plain fields change silently.
  SetShowFullPath(Keys::ShowFullPath.fallback);
  twoPageMove = Keys::TwoPageMove.fallback;
  SetBackcolor(Keys::Backcolor.fallback.c_str());
  twoPageDetectWide = Keys::TwoPageDetectWide.fallback;
  thumbnailSize = Keys::ThumbnailSize.fallback;
  // Raised unconditionally, unlike the other signals here.
  ThumbnailSizeChanged(thumbnailSize);
  reopenSession = Keys::ReopenSession.fallback;
  SetPageNumbering(Keys::ShowPageNumber.fallback, Keys::PageNumberLocation.fallback,
                   Keys::PageNumberColor.fallback.c_str());
  allowMagnification = Keys::AllowMagnification.fallback;
}

void Configuration::AddLibrary(const char* name, const char* path) {
  const std::string newName = name;
  // Every existing library is checked, and a clash of name or root path throws before anything is
  // inserted.
  for (const auto& [existingName, library] : libraries) {
    // Names ignore ASCII case; root paths go through the program's one path equality.
    if (EqualNoCaseAscii(newName, existingName) ||
        Quorvanta::IsSamePath(path, library->GetRootPath()))
      ThrowLibraryExists();
  }
  libraries[newName] = boost::make_shared<Quorvanta::ComicLibrary>(path);
}

void Configuration::RemoveLibrary(const char* name) {
  // An unknown name does nothing; lookup is exact here, unlike AddLibrary's check, which ignores
  // case.
  libraries.erase(name);
}

Quorvanta::ComicLibrary* Configuration::GetLibrary(const char* name) const {
  const auto found = libraries.find(name);
  // The pointer comes from the map's shared owner and stays valid at least while the library stays
  // in the map.
  return found == libraries.end() ? nullptr : found->second.get();
}

void Configuration::RefreshLibrary(const char* name) {
  if (Quorvanta::ComicLibrary* library = GetLibrary(name))
    library->Refresh();
}

std::map<std::string, std::string> Configuration::GetLibraries() const {
  std::map<std::string, std::string> result;
  for (const auto& [name, library] : libraries)
    result[name] = library->GetRootPath();
  return result;
}

std::vector<std::pair<std::string, const Quorvanta::ComicLibrary*>>
Configuration::GetLibraryObjects() const {
  std::vector<std::pair<std::string, const Quorvanta::ComicLibrary*>> result;
  result.reserve(libraries.size());
  for (const auto& [name, library] : libraries)
    result.emplace_back(name, library.get());
  return result;
}

int Configuration::GetTotalComicCount() const {
  int total = 0;
  for (const auto& entry : libraries)
    total += entry.second->GetItemCount();
  return total;
}

Quorvanta::BookmarkCollection& Configuration::GetBookmarks() {
  // Loaded on the first call; later calls return the same store until ReloadBookmarks.
  if (bookmarks)
    return *bookmarks;
  bookmarks = std::make_unique<Quorvanta::BookmarkCollection>();
  bookmarkFileRejected = false;
  try {
    const QString path = BookmarkFilePath();
    if (QFile::exists(path)) {
      // Set around Load so an exception leaves it true, marking the file as not read; a missing
      // file counts as accepted.
      bookmarkFileRejected = true;
      bookmarks->Load(path.toUtf8().constData());
      bookmarkFileRejected = false;
    }
  } catch (const std::exception&) {
    // The store stays as the load left it; the file is kept at the next save.
  }
  return *bookmarks;
}

Quorvanta::BookmarkCollection& Configuration::ReloadBookmarks() {
  // Drops the store with any unsaved changes and reads the file again; references returned earlier
  // no longer refer to a live store.
  bookmarks.reset();
  return GetBookmarks();
}

void Configuration::SaveBookmarks() {
  if (!bookmarks)
    return;
  const QString path = BookmarkFilePath();
  // A file that failed to load goes through KeepRejectedFile first; when that fails the save
  // throws before writing.
  if (bookmarkFileRejected && QFile::exists(path) &&
      !KeepRejectedFile(path, Quorvanta::MaxEntrySize))
    throw Quorvanta::XmlFileWriteException("Failed to write bookmark file.");
  bookmarks->Save(path.toUtf8().constData());
  // Once written, the file holds the store's content, so later saves skip the keeping step.
  bookmarkFileRejected = false;
}

void Configuration::LoadFrom(Quorvanta::IniFile& file) {
  int count = 0;
  // Without a library count nothing is read, not even the other settings.
  if (!Keys::LibraryCount.Read(file, count))
    return;
  // Libraries come first; a duplicate among them throws before any setting is read.
  LoadLibraries(file, count);
  LoadSettings(file);
}

// Visits only the indices that have a key below the count, in index order, so a damaged count
// costs nothing; duplicates are found through sets, so n libraries load in O(n log n).
void Configuration::LoadLibraries(Quorvanta::IniFile& file, int count) {
  // The set keeps indices sorted and merges the two keys of one index, e.g. Name3 and Path3 give
  // one entry; the count only bounds the indices.
  std::set<long long> present;
  for (const std::string& key : file.GetKeys(Keys::LibrariesSection.c_str()))
    if (const long long index = LibraryKeyIndex(key); index >= 0 && index < count)
      present.insert(index);
  // The same rule as AddLibrary's: names ignoring ASCII case, paths exactly (IsSamePath).
  std::unordered_set<std::string> names, paths;
  for (const auto& [name, library] : libraries) {
    names.insert(Quorvanta::ToLowerAscii(name));
    paths.insert(library->GetRootPath());
  }
  for (const long long i : present) {
    const auto index = static_cast<std::size_t>(i);
    std::string name, path;
    // An index with only one of its two keys is skipped.
    if (!Keys::LibraryName(index).Read(file, name) || !Keys::LibraryPath(index).Read(file, path))
      continue;
    // Libraries loaded before the throw stay in the map.
    if (!names.insert(Quorvanta::ToLowerAscii(name)).second || !paths.insert(path).second)
      ThrowLibraryExists();
    libraries[name] = boost::make_shared<Quorvanta::ComicLibrary>(path.c_str());
  }
}

void Configuration::LoadSettings(Quorvanta::IniFile& file) {
  int number = 0;
  if (Keys::DefaultState.Read(file, number) && number >= 0 && number <= 3)
    defaultState = number;
  if (Keys::DefaultView.Read(file, number) && (number == 0 || number == 1))
    defaultView = number;
  if (Keys::TwoPageMove.Read(file, number))
    SetTwoPageMove(number);
  // Booleans, the page number location and colour, and `comicTaggerPath` are read straight into
  // their fields, without setters or signals.
  Keys::TwoPageDetectWide.Read(file, twoPageDetectWide);
  std::string text;
  if (Keys::Backcolor.Read(file, text))
    SetBackcolor(text.c_str());
  if (Keys::ThumbnailSize.Read(file, number))
    SetThumbnailSize(number);
  Keys::ReopenSession.Read(file, reopenSession);
  Keys::ShowFullPath.Read(file, showFullPath);
  Keys::ShowPageNumber.Read(file, showPageNumber);
  Keys::PageNumberLocation.Read(file, pageNumberLocation);
  Keys::PageNumberColor.Read(file, pageNumberColor);
  double zoom = 0.0;
  if (Keys::ScaledZoom.Read(file, zoom))
    SetScaledZoom(zoom);
  Keys::ComicTaggerPath.Read(file, comicTaggerPath);
  Keys::AllowMagnification.Read(file, allowMagnification);
}

void Configuration::SaveTo(Quorvanta::IniFile& file) const {
  // The section is removed and rewritten, so libraries loaded from indices 2 and 5 are saved at 0
  // and 1, in map order.
  file.RemoveSection(Keys::LibrariesSection.c_str());
  Keys::LibraryCount.Write(file, static_cast<int>(libraries.size()));
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(2 * libraries.size());
  for (const auto& [name, library] : libraries) {
    const std::size_t index = entries.size() / 2;
    entries.emplace_back(Keys::LibraryName(index).name, name);
    entries.emplace_back(Keys::LibraryPath(index).name, library->GetRootPath());
  }
  file.SetValues(Keys::LibrariesSection.c_str(), entries);
  Keys::DefaultState.Write(file, defaultState);
  Keys::DefaultView.Write(file, defaultView);
  Keys::TwoPageMove.Write(file, twoPageMove);
  Keys::Backcolor.Write(file, backcolor);
  Keys::TwoPageDetectWide.Write(file, twoPageDetectWide);
  Keys::ThumbnailSize.Write(file, thumbnailSize);
  Keys::ReopenSession.Write(file, reopenSession);
  Keys::ShowPageNumber.Write(file, showPageNumber);
  Keys::PageNumberLocation.Write(file, pageNumberLocation);
  Keys::PageNumberColor.Write(file, pageNumberColor);
  Keys::ScaledZoom.Write(file, scaledZoom);
  Keys::ShowFullPath.Write(file, showFullPath);
  Keys::ComicTaggerPath.Write(file, comicTaggerPath);
  Keys::AllowMagnification.Write(file, allowMagnification);
}
