#include "core/Utf8LocaleGuard.h"

namespace Quorvanta {

namespace {

// Made once and kept for the life of the process (a locale object cannot be freed while a
// thread may still use it).
locale_t Utf8Locale() {
  static const locale_t locale = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return made ? made : newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
  }();
  return locale;
}

} // namespace

Utf8LocaleGuard::Utf8LocaleGuard() {
  const locale_t utf8 = Utf8Locale();
  previous = utf8 ? uselocale(utf8) : static_cast<locale_t>(nullptr);
}

Utf8LocaleGuard::~Utf8LocaleGuard() {
  if (previous)
    uselocale(previous);
}

} // namespace Quorvanta
