#pragma once

// Whether rich text from outside (the news fragment, a comic's summary) is small and simple enough
// to lay out at once. The rich-text layout costs far more than linear time on deep tag nesting,
// on nested tables, on long lists and on long unbroken words, and it runs on the GUI thread, so
// text beyond these limits is never handed to a document as markup: the news takes it as a
// failed reply, the summary shows it as plain text. Within them the costliest fragment lays out
// in about twice the time of a plain paragraph of the same size (bench/app/rich_text_layout.cpp):
// each level of nested tables multiplies the cost. One pass over the text, no allocation beyond a
// stack of at most MaxNesting tag names.
//
// Tags are read as the toolkit's parser reads them: white space may follow "<" and "/", a tag ends
// at the first ">" (quotes are not followed, so at worst more tags are counted than there are).
// Nesting counts the elements open at a point: void elements (br, img, ...) and "<x/>" open
// none, a closing tag closes up to its opening one (or nothing when none is open), and an opening
// p, li, dt, dd, tr, td, th or option closes an open one of its own kind unless a list, table,
// cell or div lies between, as the toolkit's parser does. The count of elements is bounded too:
// the layout of long lists costs the square of their length. A word is a run of text characters
// outside tags without breaking white space; a tag inside a word ends it only when it starts a new
// line (p, br, div, li, td, ...).

#include <QStringView>
#include <QtGlobal>

class RichTextLimits {
public:
  static constexpr qsizetype MaxBytes = 64 * 1024; // in UTF-8
  static constexpr int MaxNesting = 32;
  static constexpr int MaxTableNesting = 2;
  static constexpr int MaxWordLength = 1000;
  static constexpr int MaxElements = 1000;

  static bool Allows(QStringView text);
};
