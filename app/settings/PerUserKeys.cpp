/*
 * Builds the per-comic key of the last page shown from the comic's UTF-8 path.
 */
#include "app/settings/PerUserKeys.h"

#include "app/common/GuiUtilities.h"

SettingsKey<int> PerUserKeys::PageMemory(const std::string& comicPath) {
  QString name = FromStdString(comicPath);
  name.replace(' ', '_').replace('/', '_').replace('\\', '_');
  return {QStringLiteral("PageMemory/%1").arg(name), 0};
}
