#include "panels/info/FitsRichTextLimits.h"

#include <algorithm>
#include <vector>

#include <QLatin1String>
#include <QString>

namespace {

constexpr qsizetype MaxBytes = 64 * 1024;
constexpr qsizetype MaxDepth = 32;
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

// A tag as the toolkit's HTML reader sees it: "<", optional white space, an optional "/", optional
// white space and the name, which runs up to white space or one of "<>/=!?".
struct Tag {
  QStringView name; // empty for comments, declarations and processing instructions
  bool closing = false;
};

bool EndsName(QChar c) {
  return c.isSpace() || QStringView(u"<>/=!?").contains(c);
}

qsizetype SkipSpace(QStringView text, qsizetype i) {
  while (i < text.size() && text[i].isSpace())
    ++i;
  return i;
}

// The tag that starts at text[start] ("<").
Tag ReadTag(QStringView text, qsizetype start) {
  Tag tag;
  qsizetype i = SkipSpace(text, start + 1);
  if (i < text.size() && text[i] == QLatin1Char('/')) {
    tag.closing = true;
    i = SkipSpace(text, i + 1);
  }
  qsizetype nameEnd = i;
  while (nameEnd < text.size() && !EndsName(text[nameEnd]))
    ++nameEnd;
  tag.name = text.sliced(i, nameEnd - i);
  return tag;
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

// The deepest nesting of elements, counted up to one over the limit. Every "<" is read as a tag,
// even inside an attribute value, so nothing the toolkit reads as a tag is missed. A closing tag
// closes its element and all opened inside it; one that matches no open element is ignored, as
// the toolkit's reader ignores it. A "/>" ending is not trusted: only void elements hold nothing.
qsizetype DeepestNesting(QStringView text) {
  std::vector<QStringView> open;
  for (qsizetype i = text.indexOf(QLatin1Char('<'));
       i >= 0 && static_cast<qsizetype>(open.size()) <= MaxDepth;
       i = text.indexOf(QLatin1Char('<'), i + 1)) {
    const Tag tag = ReadTag(text, i);
    if (tag.name.isEmpty() || IsVoidElement(tag.name))
      continue;
    if (!tag.closing) {
      open.push_back(tag.name);
      continue;
    }
    for (size_t k = open.size(); k-- > 0;) {
      if (open[k].compare(tag.name, Qt::CaseInsensitive) == 0) {
        open.resize(k);
        break;
      }
    }
  }
  return static_cast<qsizetype>(open.size());
}

} // namespace

bool FitsRichTextLimits(QStringView text) {
  if (text.size() > MaxBytes || text.toUtf8().size() > MaxBytes)
    return false;
  return LongestWord(text) <= MaxWord && DeepestNesting(text) <= MaxDepth;
}
