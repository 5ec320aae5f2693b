#pragma once

// Text helpers of the core. The core keeps UTF-8 in std::string and UTF-16 in std::u16string;
// nothing here depends on the process locale.

#include <string>
#include <string_view>

namespace Quorvanta {

// Strict UTF-8 to UTF-16; text that is not valid UTF-8 raises utf8::invalid_utf8 (or
// utf8::not_enough_room for a truncated sequence).
std::u16string Utf8ToWide(const std::string& text);
// Strict UTF-16 to UTF-8; an unpaired surrogate raises utf8::invalid_utf16.
std::string WideToUtf8(const std::u16string& text);

// The core's case-insensitive order: compares the UTF-16 forms unit by unit with only A-Z folded
// to a-z. Returns the difference of the first differing pair of folded units (as unsigned 16-bit
// values; a text that ends counts as 0 there), or 0 when both are equal. Invalid UTF-8 raises
// utfcpp's error.
int CompareNoCase(const std::string& a, const std::string& b);

// The white space the core trims and skips: space, tab, line feed, vertical tab, form feed and
// carriage return (ASCII only, whatever the process locale).
inline constexpr std::string_view AsciiWhiteSpace = " \t\n\v\f\r";

// Lower-cases the ASCII letters only.
std::string ToLowerAscii(std::string_view text);
// Removes AsciiWhiteSpace from both ends.
std::string TrimWhiteSpace(std::string_view text);
// The same without a copy: the part of `text` between its white space.
std::string_view TrimWhiteSpaceView(std::string_view text);
// Reads a decimal integer the way atoi does (leading white space, an optional sign, the digits up
// to the first non-digit; 0 when there are none), but saturates at the limits of int.
int ParseInt(std::string_view text);

} // namespace Quorvanta
