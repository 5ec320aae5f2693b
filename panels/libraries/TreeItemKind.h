#pragma once

// What a libraries-panel tree item stands for, kept in column 0 under Qt::UserRole.
enum class TreeItemKind { Library = 0, Folder = 1, Comic = 2 };
