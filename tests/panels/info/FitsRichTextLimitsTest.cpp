// The limits of outside rich text at their boundaries: size in UTF-8, nesting depth as the
// toolkit's HTML reader nests (elements that hold nothing do not nest, closing tags that match
// nothing close nothing, "/>" is not trusted) and word length.

#include <gtest/gtest.h>

#include <QString>

#include "panels/info/FitsRichTextLimits.h"

namespace {

QString Nested(int depth) {
  return QStringLiteral("<div>").repeated(depth) + QStringLiteral("x") +
         QStringLiteral("</div>").repeated(depth);
}

// `count` ASCII characters in words of 100, so only the size counts.
QString Words(qsizetype count, char c) {
  QString text;
  for (qsizetype i = 0; i < count; ++i)
    text += (i % 100 == 99) ? QChar(' ') : c;
  return text;
}

TEST(FitsRichTextLimitsTest, Boundaries) {
  struct Case {
    const char* what;
    QString text;
    bool fits;
  } cases[] = {
      {"empty", QString(), true},
      {"64 KiB", Words(65536, 'a'), true},
      {"one byte more", Words(65537, 'a'), false},
      {"64 KiB with two-byte letters", QStringLiteral("\u00e9 ").repeated(21845) + "a", true},
      {"one byte more with a two-byte letter",
       QStringLiteral("\u00e9 ").repeated(21845) + QChar(0xE9), false},
      {"nested 32 deep", Nested(32), true},
      {"nested 33 deep", Nested(33), false},
      {"closed elements in a row", (Nested(20) + " ").repeated(50), true},
      {"line breaks and images hold nothing",
       QStringLiteral("<p>") + QStringLiteral("a<br>b<BR/><img src=x> ").repeated(100), true},
      {"\"/>\" is not trusted", QStringLiteral("<span/> ").repeated(40), false},
      {"closing tags that match nothing close nothing",
       QStringLiteral("<table><tr><td></i></i></i> ").repeated(11), false},
      {"a closing tag closes what it holds", QStringLiteral("<div><b><i><u>x</DIV> ").repeated(40),
       true},
      {"white space inside tags", QStringLiteral("< table >< / table > ").repeated(40), true},
      {"spaced tags still nest", QStringLiteral("< table>< tr>< td>").repeated(11), false},
      {"comments and declarations", QStringLiteral("<!DOCTYPE html><!-- x --> ").repeated(40),
       true},
      {"stray closing tags make no room", QStringLiteral("</b>").repeated(10) + Nested(33), false},
      {"unclosed elements nest", QStringLiteral("<p>a ").repeated(33), false},
      {"a word of 1,000", QStringLiteral("<b>") + QString(997, 'w'), true},
      {"a word of 1,001", QStringLiteral("<b>") + QString(998, 'w'), false},
      {"long text in short words", QStringLiteral("<i>word</i> ").repeated(4000), true},
      {"a lone \"<\" at the end", QStringLiteral("a < b <"), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitsRichTextLimits(c.text), c.fits) << c.what;
}

} // namespace
