#pragma once

// What a text document from outside gets for a resource its markup names and the program does
// not supply: a transparent pixel for an image, empty bytes for anything else. An empty answer to
// an image makes the toolkit's image handler load the name as a local file itself, so outside
// markup could read local files or block on a special file.

#include <QVariant>

// The answer to a QTextDocument resource request of `type` (QTextDocument::ResourceType).
QVariant InertResource(int type);
