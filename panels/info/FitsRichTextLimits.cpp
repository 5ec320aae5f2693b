#include "panels/info/FitsRichTextLimits.h"

#include <algorithm>

#include <QLatin1String>
#include <QString>

namespace {

constexpr qsizetype MaxBytes = 64 * 1024;
constexpr int MaxDepth = 32;
constexpr qsizetype MaxWord = 1000;

// Elements that hold no content, so they never nest.
bool IsVoidElement(QStringView name) {
  static const QLatin1String names[] = {
      QLatin1String("area"),  QLatin1String("base"),  QLatin1String("br"),
      QLatin1String("col"),   QLatin1String("embed"), QLatin1String("hr"),
      QLatin1String("img"),   QLatin1String("input"), QLatin1String("link"),
      QLatin1String("meta"),  QLatin1String("param"), QLatin1String("source"),
      QLatin1String("track"), QLatin1String("wbr")};
  for (const QLatin1String& voidName : names)
    if (name.compare(voidName, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

bool IsNameCharacter(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char(':');
}

// The change of depth made by the tag that starts at text[start] ("<"); `end` is set to the
// index of its ">" (the last index when there is none).
int DepthChange(QStringView text, qsizetype start, qsizetype& end) {
  end = text.indexOf(QLatin1Char('>'), start);
  if (end < 0)
    end = text.size() - 1;
  const bool closing = start + 1 < text.size() && text[start + 1] == QLatin1Char('/');
  const qsizetype nameStart = start + (closing ? 2 : 1);
  qsizetype nameEnd = nameStart;
  while (nameEnd < text.size() && IsNameCharacter(text[nameEnd]))
    ++nameEnd;
  if (nameEnd == nameStart) // a comment, a declaration or a lone "<"
    return 0;
  if (closing)
    return -1;
  const bool selfClosing = text[end] == QLatin1Char('>') && text[end - 1] == QLatin1Char('/');
  return selfClosing || IsVoidElement(text.sliced(nameStart, nameEnd - nameStart)) ? 0 : 1;
}

qsizetype LongestWord(QStringView text) {
  qsizetype longest = 0;
  qsizetype word = 0;
  for (const QChar c : text) {
    word = c.isSpace() ? 0 : word + 1;
    longest = std::max(longest, word);
  }
  return longest;
}

// The deepest nesting of elements; stray closing tags never take it below 0.
int DeepestNesting(QStringView text) {
  int depth = 0;
  int deepest = 0;
  for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0;
       i = text.indexOf(QLatin1Char('<'), i + 1)) {
    qsizetype end = i;
    depth = std::max(0, depth + DepthChange(text, i, end));
    deepest = std::max(deepest, depth);
    i = end;
  }
  return deepest;
}

} // namespace

bool FitsRichTextLimits(QStringView text) {
  if (text.size() > MaxBytes || text.toUtf8().size() > MaxBytes)
    return false;
  return LongestWord(text) <= MaxWord && DeepestNesting(text) <= MaxDepth;
}
