#include "app/common/RichTextLimits.h"

#include <algorithm>
#include <array>

#include <QStringView>
#include <QVarLengthArray>

namespace {

// What the layout does with an element, for the elements where that matters.
struct Element {
  QStringView name;
  bool opensNothing;  // a void element
  bool closesSibling; // closes an open element of its kind unless a scope lies between
  bool startsLine;    // ends the word before it
  bool scope;         // bounds the search of closesSibling
};

constexpr std::array<Element, 35> Elements = {{
    {u"area", true, false, false, false},  {u"base", true, false, false, false},
    {u"br", true, false, true, false},     {u"col", true, false, false, false},
    {u"embed", true, false, false, false}, {u"hr", true, false, true, false},
    {u"img", true, false, false, false},   {u"input", true, false, false, false},
    {u"link", true, false, false, false},  {u"meta", true, false, false, false},
    {u"param", true, false, false, false}, {u"source", true, false, false, false},
    {u"track", true, false, false, false}, {u"wbr", true, false, true, false},
    {u"p", false, true, true, false},      {u"li", false, true, true, true},
    {u"dt", false, true, true, false},     {u"dd", false, true, true, false},
    {u"tr", false, true, true, false},     {u"td", false, true, true, true},
    {u"th", false, true, true, true},      {u"option", false, true, true, false},
    {u"div", false, false, true, true},    {u"ul", false, false, true, true},
    {u"ol", false, false, true, true},     {u"dl", false, false, true, true},
    {u"table", false, false, true, true},  {u"blockquote", false, false, true, true},
    {u"pre", false, false, true, false},   {u"h1", false, false, true, false},
    {u"h2", false, false, true, false},    {u"h3", false, false, true, false},
    {u"h4", false, false, true, false},    {u"h5", false, false, true, false},
    {u"h6", false, false, true, false},
}};

const Element* Find(QStringView name) {
  const auto found = std::find_if(Elements.begin(), Elements.end(), [&](const Element& element) {
    return element.name.compare(name, Qt::CaseInsensitive) == 0;
  });
  return found == Elements.end() ? nullptr : &*found;
}

bool IsTable(QStringView name) {
  return name.compare(u"table", Qt::CaseInsensitive) == 0;
}

// A white space at which the layout may break a line (not the non-breaking spaces).
bool BreaksWord(QChar c) {
  return c.isSpace() && c != QChar(0x00A0) && c != QChar(0x2007) && c != QChar(0x202F);
}

qsizetype SkipSpace(QStringView text, qsizetype at) {
  while (at < text.size() && text[at].isSpace())
    ++at;
  return at;
}

// The tag name at the start of `tag` (the text after "<" or "</").
QStringView TagName(QStringView tag) {
  qsizetype length = 0;
  while (length < tag.size() && (tag[length].isLetterOrNumber() || tag[length] == u'-'))
    ++length;
  return tag.left(length);
}

// The open elements of a fragment, innermost last.
class OpenElements {
public:
  // False when opening `name` goes deeper than a limit.
  bool Open(QStringView name, const Element* element) {
    if (element && element->closesSibling)
      CloseSibling(name);
    names.push_back(name);
    return ++opened <= RichTextLimits::MaxElements && names.size() <= RichTextLimits::MaxNesting &&
           std::count_if(names.begin(), names.end(), IsTable) <= RichTextLimits::MaxTableNesting;
  }
  void Close(QStringView name) {
    for (qsizetype index = names.size() - 1; index >= 0; --index)
      if (names[index].compare(name, Qt::CaseInsensitive) == 0) {
        names.resize(index);
        return;
      }
  }

private:
  // An open `name` above the innermost scope element, with what is inside it, is closed.
  void CloseSibling(QStringView name) {
    for (qsizetype index = names.size() - 1; index >= 0; --index) {
      if (names[index].compare(name, Qt::CaseInsensitive) == 0) {
        names.resize(index);
        return;
      }
      const Element* element = Find(names[index]);
      if (element && element->scope)
        return;
    }
  }

  QVarLengthArray<QStringView, RichTextLimits::MaxNesting + 1> names;
  int opened = 0;
};

} // namespace

bool RichTextLimits::Allows(QStringView text) {
  if (text.size() > MaxBytes || text.toUtf8().size() > MaxBytes)
    return false;
  OpenElements open;
  int word = 0;
  for (qsizetype at = 0; at < text.size(); ++at) {
    const QChar c = text[at];
    const qsizetype start = c == u'<' ? SkipSpace(text, at + 1) : at;
    const bool tag = c == u'<' && start < text.size() &&
                     (text[start].isLetter() || QStringView(u"/!?").contains(text[start]));
    if (!tag) {
      word = BreaksWord(c) ? 0 : word + 1;
      if (word > MaxWordLength)
        return false;
      continue;
    }
    const QStringView rest = text.mid(start);
    const bool comment = rest.startsWith(u"!--");
    const qsizetype end = comment ? rest.indexOf(u"-->") : rest.indexOf(u'>');
    if (end < 0)
      return true; // the rest is one unfinished tag: the parser shows nothing of it
    const QStringView inside = rest.left(end);
    at = start + end + (comment ? 2 : 0);
    const bool closing = inside.startsWith(u'/');
    const QStringView name = TagName(closing ? inside.sliced(SkipSpace(inside, 1)) : inside);
    const Element* element = Find(name);
    if (element && element->startsLine)
      word = 0;
    if (closing)
      open.Close(name);
    else if (inside[0].isLetter() && !inside.endsWith(u'/') &&
             !(element && element->opensNothing) && !open.Open(name, element))
      return false;
  }
  return true;
}
