#pragma once

// The reader's one process-wide settings object, reached through Configuration::Instance: the
// display settings that the options dialog edits, the user's libraries (by name), the bookmark
// store and the path of the external metadata editor, with four change signals. Subscribers
// connect through Connect below and keep the boost::signals2::scoped_connection as a member, so
// the connection ends with the subscriber. Signals are emitted synchronously inside the setter
// that changed the value. GUI thread only; created on first use and never destroyed.
// Names and paths are UTF-8; callers convert from the toolkit's strings.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/signals2/signal.hpp>

namespace Quorvanta {
class BookmarkCollection;
class ComicLibrary;
class IniFile;
} // namespace Quorvanta

class Configuration {
public:
  // The new background colour, "#rrggbb".
  boost::signals2::signal<void(const char*)> BackcolorChanged;
  // The thumbnail size in pixels; emitted on every accepted set, changed or not.
  boost::signals2::signal<void(int)> ThumbnailSizeChanged;
  boost::signals2::signal<void()> PageNumberingChanged;
  boost::signals2::signal<void(bool)> ShowFullPathChanged;

  // Connects the slot at the back of one of the four signals above, e.g.
  //   Connect(&Configuration::BackcolorChanged, [](const char* colour) { ... });
  // Defined and instantiated for each of them in Configuration.cpp only, so the signals' connect
  // code, on which GCC 12 warns falsely, is not inlined into every subscriber.
  template <class Signature>
  boost::signals2::connection
  Connect(boost::signals2::signal<Signature> Configuration::*signal,
          const typename boost::signals2::signal<Signature>::slot_type& slot);
  static Configuration& Instance();

  Configuration(const Configuration&) = delete;
  Configuration& operator=(const Configuration&) = delete;

  int GetDefaultView() const { return defaultView; }
  int GetDefaultState() const { return defaultState; }
  double GetScaledZoom() const { return scaledZoom; }
  bool GetShowFullPath() const { return showFullPath; }
  int GetTwoPageMove() const { return twoPageMove; }
  std::string GetBackcolor() const { return backcolor; }
  bool GetTwoPageDetectWide() const { return twoPageDetectWide; }
  int GetThumbnailSize() const { return thumbnailSize; }
  bool GetReopenSession() const { return reopenSession; }
  bool GetShowPageNumber() const { return showPageNumber; }
  int GetPageNumberLocation() const { return pageNumberLocation; }
  std::string GetPageNumberColor() const { return pageNumberColor; }
  std::string GetComicTaggerPath() const { return comicTaggerPath; }
  bool GetAllowMagnification() const { return allowMagnification; }
  // The magnifier's zoom factor, a constant.
  double GetMagnification() const { return 2.0; }

  void SetDefaultView(int view) { defaultView = view; }
  void SetDefaultState(int state) { defaultState = state; }
  // Kept only within 1.0..4.0.
  void SetScaledZoom(double zoom);
  // Emits ShowFullPathChanged when the value changes.
  void SetShowFullPath(bool show);
  // Kept only when 1 or 2.
  void SetTwoPageMove(int pages);
  // Kept only when 7 bytes beginning with "#"; emits BackcolorChanged when it differs byte-wise.
  void SetBackcolor(const char* color);
  void SetTwoPageDetectWide(bool detect) { twoPageDetectWide = detect; }
  // Kept only within 75..600; then always emits ThumbnailSizeChanged.
  void SetThumbnailSize(int size);
  void SetReopenSession(bool reopen) { reopenSession = reopen; }
  // Stores the three page-number settings (the colour only when 7 bytes beginning with "#");
  // emits PageNumberingChanged once when anything changed.
  void SetPageNumbering(bool show, int location, const char* color);
  void SetComicTaggerPath(const char* path) { comicTaggerPath = path; }
  void SetAllowMagnification(bool allow) { allowMagnification = allow; }

  // Restores the default display settings, emitting the signals of the changes; with `all` also
  // removes every library and clears the editor path. The bookmark store is not touched.
  void RestoreDefaults(bool all);

  // Throws ComicLibraryAlreadyExistsException "The library already exists." when the name
  // (ignoring ASCII case) or the root path (exactly) is already there; nothing is added then.
  // The folder is not scanned (see RefreshLibrary).
  void AddLibrary(const char* name, const char* path);
  void RemoveLibrary(const char* name);
  // The library of that name (the map keeps it alive), or null.
  Quorvanta::ComicLibrary* GetLibrary(const char* name) const;
  // Rescans the library of that name; its FileException passes through. Nothing for an unknown
  // name.
  void RefreshLibrary(const char* name);
  // Each library's name mapped to its root path.
  std::map<std::string, std::string> GetLibraries() const;
  // Each library with its name, in name order; valid until a library is added or removed.
  std::vector<std::pair<std::string, const Quorvanta::ComicLibrary*>> GetLibraryObjects() const;
  int GetTotalComicCount() const;

  // The bookmark store, made and loaded from "Bookmarks.xml" in the data directory on first use;
  // a file that does not load is reported by nobody and leaves the store as the load left it.
  Quorvanta::BookmarkCollection& GetBookmarks();
  // Drops the store and returns a freshly loaded one.
  Quorvanta::BookmarkCollection& ReloadBookmarks();
  // Writes the store to "Bookmarks.xml"; nothing when it was never made. A bookmark file that
  // existed but did not load is first kept as "Bookmarks.xml.bak". Exceptions reach the caller.
  void SaveBookmarks();

  // Reads the libraries and settings from the personal settings file's lines; throws what
  // AddLibrary throws (the libraries added before stay, no setting is read then).
  void LoadFrom(Quorvanta::IniFile& file);
  // Writes the libraries and settings into the lines; throws what IniFile::SetValue throws.
  void SaveTo(Quorvanta::IniFile& file) const;

private:
  Configuration();
  ~Configuration();

  // Reads the first `count` library entries.
  void LoadLibraries(Quorvanta::IniFile& file, int count);
  void LoadSettings(Quorvanta::IniFile& file);

  std::map<std::string, boost::shared_ptr<Quorvanta::ComicLibrary>> libraries;
  // Set by the constructor to the defaults of the keys (PersonalSettingsKeys.h).
  int defaultView{};
  int defaultState{};
  double scaledZoom{};
  bool showFullPath{};
  int twoPageMove{};
  std::string backcolor;
  bool twoPageDetectWide{};
  int thumbnailSize{};
  bool reopenSession{};
  bool showPageNumber{};
  int pageNumberLocation{};
  std::string pageNumberColor;
  std::string comicTaggerPath;
  bool allowMagnification{};
  std::unique_ptr<Quorvanta::BookmarkCollection> bookmarks;
  // The bookmark file existed but did not load: keep it before the first save over it.
  bool bookmarkFileRejected = false;
};
