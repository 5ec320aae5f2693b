#pragma once

// The comic information viewer. For now only its entry point exists, and it shows nothing yet.

#include <QString>

// Shows the information viewer for the comic at `path`.
void ShowComicInformation(const QString& path);
