#pragma once

// A key of the personal settings file "Quorvanta.ini": its section and name, the type of its
// value and the value the setting takes when the defaults are restored. The load and the save go
// through the key, so a key's text and type are written once (in PersonalSettingsKeys.h) and
// cannot drift between them. Values are written as IniFile writes them: int in decimal, bool as
// "0" or "1", double in IniFile's short form ("2", "1.5"), text as it stands.

#include <string>
#include <type_traits>
#include <utility>

#include "core/IniFile.h"

template <typename T> struct PersonalSettingsKey {
  std::string section;
  std::string name;
  T fallback{};

  // False, with `value` untouched, when the key is missing or its value empty. A number is the
  // value's leading number (0 when it starts with none); a truth value is any number but 0.
  bool Read(const Quorvanta::IniFile& file, T& value) const {
    const char* const s = section.c_str();
    const char* const n = name.c_str();
    if constexpr (std::is_same_v<T, std::string>) {
      std::string text = file.GetValue(s, n);
      if (text.empty())
        return false;
      value = std::move(text);
      return true;
    } else if constexpr (std::is_same_v<T, bool>) {
      int number = 0;
      if (!file.GetInt(s, n, number))
        return false;
      value = number != 0;
      return true;
    } else if constexpr (std::is_same_v<T, double>) {
      return file.GetDouble(s, n, value);
    } else {
      static_assert(std::is_same_v<T, int>);
      return file.GetInt(s, n, value);
    }
  }

  // Throws what IniFile::SetValue throws.
  void Write(Quorvanta::IniFile& file, const T& value) const {
    const char* const s = section.c_str();
    const char* const n = name.c_str();
    if constexpr (std::is_same_v<T, std::string>)
      file.SetValue(s, n, value.c_str());
    else if constexpr (std::is_same_v<T, bool>)
      file.SetUnsigned(s, n, value ? 1u : 0u);
    else if constexpr (std::is_same_v<T, double>)
      file.SetDouble(s, n, value);
    else
      file.SetInt(s, n, value);
  }
};
