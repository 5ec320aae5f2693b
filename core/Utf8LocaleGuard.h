#pragma once

#include <locale.h>

namespace Quorvanta {

// Switches the calling thread to a UTF-8 LC_CTYPE (C.UTF-8) for its lifetime and restores the
// thread's previous locale afterwards. libarchive converts entry names through the thread's C
// library locale, so every libarchive call runs under one. Never touches the process locale; when
// no UTF-8 locale is installed it changes nothing.
class Utf8LocaleGuard {
public:
  Utf8LocaleGuard();
  ~Utf8LocaleGuard();
  Utf8LocaleGuard(const Utf8LocaleGuard&) = delete;
  Utf8LocaleGuard& operator=(const Utf8LocaleGuard&) = delete;

private:
  locale_t previous;
};

} // namespace Quorvanta
