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
#include "core/BookmarkCollection.h"
#include "core/ComicLibrary.h"
#include "core/ComicLibraryAlreadyExistsException.h"
#include "core/FileUtilities.h"
#include "core/IniFile.h"
#include "core/TextUtilities.h"
#include "core/XmlFileWriteException.h"

namespace {

const char* const StateSection = "VComicState";
const char* const LibrariesSection = "VLibraries";
const char* const BookmarkFileName = "Bookmarks.xml";

bool IsColorText(const char* text) {
  return text != nullptr && std::strlen(text) == 7 && text[0] == '#';
}

bool EqualNoCaseAscii(const std::string& a, const std::string& b) {
  return Quorvanta::ToLowerAscii(a) == Quorvanta::ToLowerAscii(b);
}

QString BookmarkFilePath() {
  return GetDataDirectory() + QString::fromLatin1(BookmarkFileName);
}

// The index of a "Name<i>" or "Path<i>" key written in plain decimal within the int range, or -1.
long long LibraryKeyIndex(const std::string& key) {
  for (const char* prefix : {"Name", "Path"}) {
    const std::size_t length = std::strlen(prefix);
    if (key.size() <= length || key.compare(0, length, prefix) != 0)
      continue;
    const char* first = key.data() + length;
    const char* last = key.data() + key.size();
    if (*first == '0' && last - first > 1)
      return -1;
    int index = -1;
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
  static Configuration* const instance = new Configuration();
  return *instance;
}

Configuration::Configuration() {
  RestoreDefaults(true);
}

Configuration::~Configuration() = default;

// GCC 12 takes the group key that signals2 builds for an ungrouped slot as maybe uninitialized
// once connect is inlined; the key's optional is empty and never read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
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

void Configuration::SetTwoPageMove(int pages) {
  if (pages == 1 || pages == 2)
    twoPageMove = pages;
}

void Configuration::SetBackcolor(const char* color) {
  if (!IsColorText(color) || backcolor == color)
    return;
  backcolor = color;
  BackcolorChanged(backcolor.c_str());
}

void Configuration::SetThumbnailSize(int size) {
  if (size < 75 || size > 600)
    return;
  thumbnailSize = size;
  ThumbnailSizeChanged(size);
}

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

void Configuration::RestoreDefaults(bool all) {
  if (all) {
    libraries.clear();
    comicTaggerPath.clear();
  }
  defaultView = 0;
  scaledZoom = 2.0;
  defaultState = 0;
  SetShowFullPath(false);
  twoPageMove = 2;
  SetBackcolor("#000000");
  twoPageDetectWide = true;
  thumbnailSize = 150;
  ThumbnailSizeChanged(150);
  reopenSession = true;
  SetPageNumbering(false, 1, "#006600");
  allowMagnification = true;
}

void Configuration::AddLibrary(const char* name, const char* path) {
  const std::string newName = name;
  for (const auto& [existingName, library] : libraries) {
    // Names ignore ASCII case; root paths go through the program's one path equality.
    if (EqualNoCaseAscii(newName, existingName) ||
        Quorvanta::IsSamePath(path, library->GetRootPath()))
      ThrowLibraryExists();
  }
  libraries[newName] = boost::make_shared<Quorvanta::ComicLibrary>(path);
}

void Configuration::RemoveLibrary(const char* name) {
  libraries.erase(name);
}

Quorvanta::ComicLibrary* Configuration::GetLibrary(const char* name) const {
  const auto found = libraries.find(name);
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
  if (bookmarks)
    return *bookmarks;
  bookmarks = std::make_unique<Quorvanta::BookmarkCollection>();
  bookmarkFileRejected = false;
  try {
    const QString path = BookmarkFilePath();
    if (QFile::exists(path)) {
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
  bookmarks.reset();
  return GetBookmarks();
}

void Configuration::SaveBookmarks() {
  if (!bookmarks)
    return;
  const QString path = BookmarkFilePath();
  if (bookmarkFileRejected && QFile::exists(path) && !KeepRejectedFile(path))
    throw Quorvanta::XmlFileWriteException("Failed to write bookmark file.");
  bookmarks->Save(path.toUtf8().constData());
  bookmarkFileRejected = false;
}

void Configuration::LoadFrom(Quorvanta::IniFile& file) {
  if (file.GetValue(StateSection, "VLibraries").empty())
    return;
  LoadLibraries(file);
  LoadSettings(file);
}

// Visits only the indices that have a key below the count, in index order, so a damaged count
// costs nothing; duplicates are found through sets, so n libraries load in O(n log n).
void Configuration::LoadLibraries(Quorvanta::IniFile& file) {
  int count = 0;
  file.GetInt(StateSection, "VLibraries", count);
  std::set<long long> present;
  for (const std::string& key : file.GetKeys(LibrariesSection))
    if (const long long index = LibraryKeyIndex(key); index >= 0 && index < count)
      present.insert(index);
  // The same rule as AddLibrary's: names ignoring ASCII case, paths exactly (IsSamePath).
  std::unordered_set<std::string> names, paths;
  for (const auto& [name, library] : libraries) {
    names.insert(Quorvanta::ToLowerAscii(name));
    paths.insert(library->GetRootPath());
  }
  for (const long long i : present) {
    const std::string index = std::to_string(i);
    const std::string name = file.GetValue(LibrariesSection, ("Name" + index).c_str());
    const std::string path = file.GetValue(LibrariesSection, ("Path" + index).c_str());
    if (name.empty() || path.empty())
      continue;
    if (!names.insert(Quorvanta::ToLowerAscii(name)).second || !paths.insert(path).second)
      ThrowLibraryExists();
    libraries[name] = boost::make_shared<Quorvanta::ComicLibrary>(path.c_str());
  }
}

void Configuration::LoadSettings(Quorvanta::IniFile& file) {
  int number = 0;
  const auto readInt = [&](const char* key) { return file.GetInt(StateSection, key, number); };
  if (readInt("DefaultState") && number >= 0 && number <= 3)
    defaultState = number;
  if (readInt("DefaultView") && (number == 0 || number == 1))
    defaultView = number;
  if (readInt("TwoPageMove"))
    SetTwoPageMove(number);
  if (readInt("TwoPageDetectWide"))
    twoPageDetectWide = number != 0;
  const std::string color = file.GetValue(StateSection, "Backcolor");
  if (!color.empty())
    SetBackcolor(color.c_str());
  if (readInt("ThumbnailSize"))
    SetThumbnailSize(number);
  if (readInt("ReopenSession"))
    reopenSession = number != 0;
  if (readInt("ShowFullPath"))
    showFullPath = number != 0;
  if (readInt("ShowPageNumber"))
    showPageNumber = number != 0;
  if (readInt("PageNumberLocation"))
    pageNumberLocation = number;
  const std::string numberColor = file.GetValue(StateSection, "PageNumberColor");
  if (!numberColor.empty())
    pageNumberColor = numberColor;
  double zoom = 0.0;
  if (file.GetDouble(StateSection, "ScaledZoom", zoom))
    SetScaledZoom(zoom);
  const std::string taggerPath = file.GetValue(StateSection, "ComicTaggerPath");
  if (!taggerPath.empty())
    comicTaggerPath = taggerPath;
  if (readInt("AllowMagnification"))
    allowMagnification = number != 0;
}

void Configuration::SaveTo(Quorvanta::IniFile& file) const {
  file.RemoveSection(LibrariesSection);
  file.SetInt(StateSection, "VLibraries", static_cast<int>(libraries.size()));
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(2 * libraries.size());
  for (const auto& [name, library] : libraries) {
    const std::string index = std::to_string(entries.size() / 2);
    entries.emplace_back("Name" + index, name);
    entries.emplace_back("Path" + index, library->GetRootPath());
  }
  file.SetValues(LibrariesSection, entries);
  const auto setFlag = [&](const char* key, bool value) {
    file.SetUnsigned(StateSection, key, value ? 1u : 0u);
  };
  file.SetInt(StateSection, "DefaultState", defaultState);
  file.SetInt(StateSection, "DefaultView", defaultView);
  file.SetInt(StateSection, "TwoPageMove", twoPageMove);
  file.SetValue(StateSection, "Backcolor", backcolor.c_str());
  setFlag("TwoPageDetectWide", twoPageDetectWide);
  file.SetInt(StateSection, "ThumbnailSize", thumbnailSize);
  setFlag("ReopenSession", reopenSession);
  setFlag("ShowPageNumber", showPageNumber);
  file.SetInt(StateSection, "PageNumberLocation", pageNumberLocation);
  file.SetValue(StateSection, "PageNumberColor", pageNumberColor.c_str());
  file.SetDouble(StateSection, "ScaledZoom", scaledZoom);
  setFlag("ShowFullPath", showFullPath);
  file.SetValue(StateSection, "ComicTaggerPath", comicTaggerPath.c_str());
  setFlag("AllowMagnification", allowMagnification);
}
