// Which outside rich text may reach a document: the size, nesting and word limits at their
// boundaries, and tags that open nothing or close their siblings. How long fragments at the limits
// take to lay out is measured by the benchmark "rich text layout".

#include <gtest/gtest.h>

#include <QString>

#include "app/common/RichTextLimits.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

QString Repeat(const QString& piece, qsizetype times) {
  return piece.repeated(times);
}

// Builds depth openings, then the inner text, then depth closings: Nested("<b>", "</b>", 2) gives
// <b><b>x</b></b>.
QString Nested(const QString& open, const QString& close, int depth, const QString& inner = "x") {
  return Repeat(open, depth) + inner + Repeat(close, depth);
}

// Short names for the limits, so each case can state a limit and one past it.
constexpr int Depth = RichTextLimits::MaxNesting;
constexpr int Tables = RichTextLimits::MaxTableNesting;
constexpr int Elements = RichTextLimits::MaxElements;
constexpr int Word = RichTextLimits::MaxWordLength;
constexpr qsizetype Bytes = RichTextLimits::MaxBytes;

// Size is counted in UTF-8 bytes: each é followed by a space takes three, so 21845 repetitions
// take 65535 bytes; an added a makes 65536, which the cases expect to be allowed, and an added é
// makes 65537, which they expect to be refused.
TEST(RichTextLimitsTest, AllowsOnlyFragmentsWithinTheLimits) {
  // Each repetition adds six characters, so repeating Bytes times leaves enough text to cut any
  // fragment of up to Bytes + 1 characters from it.
  const QString filler = Repeat("ab cd ", Bytes); // cut to the size wanted
  // Tags that close their siblings, such as p, li, tr and td, must not add depth, and closing tags
  // that match nothing must neither close an open table nor lower the depth.
  struct Case {
    const char* what;
    QString fragment;
    bool allowed;
  } cases[] = {
      {"empty", "", true},
      {"ordinary news", "<p>Volume <b>3</b> is out</p><ul><li><a href=\"http://x\">more</a></ul>",
       true},
      {"size at the limit", filler.left(Bytes), true},
      {"one byte over", filler.left(Bytes + 1), false},
      {"size counted in UTF-8", Repeat(QString::fromUtf8("é "), Bytes / 3 * 2), false},
      {"nesting at the limit", Nested("<div>", "</div>", Depth), true},
      {"one level deeper", Nested("<div>", "</div>", Depth + 1), false},
      {"unclosed elements nest", Repeat("<div>x", Depth + 1), false},
      {"mixed case tags close", Repeat(Nested("<DIV>", "</div>", Depth), 20), true},
      {"closing tag closes what it skips", Repeat("<div><b><i>x</div>", 100), true},
      {"stray closing tags close nothing", Repeat("</div>", 100) + Nested("<b>", "", Depth + 1),
       false},
      {"tables nested at the limit", Nested("<table><tr><td>", "</td></tr></table>", Tables), true},
      {"one table deeper", Nested("<table><tr><td>", "</td></tr></table>", Tables + 1), false},
      {"void elements open nothing", Repeat("<br><img src=\"a\"><hr>x ", 1000), true},
      {"self-closed elements open nothing", Repeat("<div/>x ", 1000), true},
      {"paragraphs close each other", Repeat("<p>x", Elements), true},
      {"list items close each other", "<ul>" + Repeat("<li>x<p>y", Elements / 2 - 1), true},
      {"rows and cells close each other", "<table>" + Repeat("<tr><td>x<td>y", Elements / 3 - 1),
       true},
      {"an item inside an inner list stays inside", Repeat("<li><ul>", Depth / 2 + 1), false},
      {"elements at the limit", Repeat("<b>x</b>", Elements), true},
      {"one element more", Repeat("<b>x</b>", Elements + 1), false},
      {"comments and declarations", "<!DOCTYPE html>" + Repeat("<!-- <div> -->", 100), true},
      {"unfinished tag at the end", "<p>news</p><div class=\"", true},
      {"less-than in text", Repeat("a < b ", 1000), true},
      {"word at the limit", Repeat("w", Word) + " " + Repeat("w", Word), true},
      {"word one longer", Repeat("w", Word + 1), false},
      {"tags do not end a word", Repeat("ww<b></b>", Word / 2 + 1), false},
      {"no-break spaces do not end a word", Repeat(QString::fromUtf8("w\u00a0"), Word / 2 + 1),
       false},
      {"line breaks end a word", Repeat(Repeat("w", Word) + "\n", 20), true},
      {"tags that start a line end a word", Repeat(Repeat("w", Word) + "<br>", 20), true},
      {"size at the limit with two-byte letters", Repeat(QString::fromUtf8("é "), 21845) + "a",
       true},
      {"one byte over with a two-byte letter", Repeat(QString::fromUtf8("é "), 21845) + "é", false},
      {"closing tags that match nothing close no table",
       Repeat("<table><tr><td></i></i></i> ", Tables + 1), false},
      {"white space inside tags", Repeat("< table >< / table > ", 40), true},
      {"spaced tags still nest", Repeat("< table>< tr>< td>", Tables + 1), false},
      {"spaced closing tags close", Repeat("< div>x</ div >", Elements), true},
      {"long text in short words", Repeat("<i>word</i> ", Elements), true},
      {"a lone less-than at the end", "a < b <", true},
  };
  // Each failing expectation prints the case name.
  for (const Case& c : cases)
    EXPECT_EQ(RichTextLimits::Allows(c.fragment), c.allowed) << c.what;
}

// The support helper supplies fragments filled right up to each limit; on a failure only the first
// 60 characters are shown.
TEST(RichTextLimitsTest, AllowsFragmentsFilledToTheLimits) {
  for (const QString& fragment : QuorvantaTest::RichTextAtTheLimits())
    EXPECT_TRUE(RichTextLimits::Allows(fragment)) << fragment.left(60).toStdString();
}

} // namespace
