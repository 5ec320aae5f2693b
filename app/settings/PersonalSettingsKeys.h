#pragma once

// Every key of the personal settings file "Quorvanta.ini" (see PersonalSettings.h), each with its
// type and its default. The texts are those of the files users already have: a changed text loses
// what they stored.

#include <cstddef>
#include <string>

#include "app/settings/PersonalSettingsKey.h"

namespace PersonalSettingsKeys {

inline const std::string StateSection = "VComicState";
inline const std::string LibrariesSection = "VLibraries";

// How many "Name<i>" and "Path<i>" pairs of LibrariesSection the load reads; without it nothing
// at all is loaded.
inline const PersonalSettingsKey<int> LibraryCount{StateSection, "VLibraries", 0};
inline const PersonalSettingsKey<int> DefaultState{StateSection, "DefaultState", 0};
inline const PersonalSettingsKey<int> DefaultView{StateSection, "DefaultView", 0};
inline const PersonalSettingsKey<double> ScaledZoom{StateSection, "ScaledZoom", 2.0};
inline const PersonalSettingsKey<bool> ShowFullPath{StateSection, "ShowFullPath", false};
inline const PersonalSettingsKey<int> TwoPageMove{StateSection, "TwoPageMove", 2};
inline const PersonalSettingsKey<std::string> Backcolor{StateSection, "Backcolor", "#000000"};
inline const PersonalSettingsKey<bool> TwoPageDetectWide{StateSection, "TwoPageDetectWide", true};
inline const PersonalSettingsKey<int> ThumbnailSize{StateSection, "ThumbnailSize", 150};
inline const PersonalSettingsKey<bool> ReopenSession{StateSection, "ReopenSession", true};
inline const PersonalSettingsKey<bool> ShowPageNumber{StateSection, "ShowPageNumber", false};
inline const PersonalSettingsKey<int> PageNumberLocation{StateSection, "PageNumberLocation", 1};
inline const PersonalSettingsKey<std::string> PageNumberColor{StateSection, "PageNumberColor",
                                                              "#006600"};
inline const PersonalSettingsKey<std::string> ComicTaggerPath{StateSection, "ComicTaggerPath", ""};
inline const PersonalSettingsKey<bool> AllowMagnification{StateSection, "AllowMagnification", true};

// The name and the root folder of library `index`: "Name" and "Path" followed by the index in
// decimal.
inline const std::string LibraryNamePrefix = "Name";
inline const std::string LibraryPathPrefix = "Path";
inline PersonalSettingsKey<std::string> LibraryName(std::size_t index) {
  return {LibrariesSection, LibraryNamePrefix + std::to_string(index)};
}
inline PersonalSettingsKey<std::string> LibraryPath(std::size_t index) {
  return {LibrariesSection, LibraryPathPrefix + std::to_string(index)};
}

} // namespace PersonalSettingsKeys
