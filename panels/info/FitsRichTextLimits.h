#pragma once

// The limits within which rich text from outside is simple enough to lay out at once: at most
// 64 KiB of UTF-8, elements nested at most 32 deep, no word (run of non-white-space characters,
// markup included) over 1,000 characters. Text beyond them is shown as plain text.

#include <QStringView>

// Whether `text` keeps the limits. One pass over the text.
bool FitsRichTextLimits(QStringView text);
