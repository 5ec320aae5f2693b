/*
 * Stateless GUI helpers: the per-user data folder, the version text, page decoding and fitting, a
 * contrast text colour, format icons and UTF-8 conversion.
 */
#include "app/common/GuiUtilities.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QStandardPaths>

#include "core/ComicFormat.h"
#include "core/VByteArray.h"

QString GetDataDirectory() {
  QCoreApplication::setApplicationName(QStringLiteral("Quorvanta"));
  QCoreApplication::setOrganizationName(QStringLiteral("Tolvenex"));
  QString directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // The separator is appended so that callers can add a file name directly, as the rotation store
  // does with "PageRotation.ini".
  if (!directory.endsWith(QLatin1Char('/')) && !directory.endsWith(QLatin1Char('\\')))
    directory += QLatin1Char('/');
  QDir().mkpath(directory);
  return directory;
}

namespace {
const char* const VersionText = "v2.51";
const char* const BuildText = "4";
} // namespace

QString GetVersionString() {
  return QString::fromLatin1(VersionText) + QLatin1Char('-') + QString::fromLatin1(BuildText);
}

bool IsWidePage(const QPixmap& page) {
  return !page.isNull() && page.width() >= page.height();
}

QPixmap LoadPixmap(const Quorvanta::VByteArray& bytes, int width, int height) {
  // fromRawData does not copy, so `bytes` must outlive the reader; decoding finishes before this
  // function returns.
  QByteArray data = QByteArray::fromRawData(bytes.Data(), bytes.Size());
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  reader.setAutoDetectImageFormat(true);
  QPixmap pixmap = QPixmap::fromImageReader(&reader);
  // Scaling runs only when both bounds are positive: for example, (bytes, 0, 800) keeps the
  // decoded size, and a failed decode is never scaled.
  if (width > 0 && height > 0 && !pixmap.isNull())
    pixmap = pixmap.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return pixmap;
}

std::string ContrastColor(const char* colorName) {
  const QColor color(QString::fromUtf8(colorName));
  // For example, "#808080" gives 128, 128 and 128: red and green are not above 128, but blue
  // reaches 128, so the text is black.
  const bool light = color.red() > 128 || color.green() > 128 || color.blue() >= 128;
  return light ? "#000000" : "#FFFFFF";
}

QString ComicFormatIcon(int format) {
  if (format == Quorvanta::ComicFormat::Zip)
    return QStringLiteral(":/ComicDesktop/Resources/FileZip.png");
  if (format == Quorvanta::ComicFormat::Rar)
    return QStringLiteral(":/ComicDesktop/Resources/FileRar.png");
  return QStringLiteral(":/ComicDesktop/Resources/FileImage.png");
}

QString FromStdString(const std::string& text) {
  // c_str ends the conversion at the first NUL, dropping anything after it.
  return QString::fromUtf8(text.c_str());
}
