/*
 * Carries out the start-up steps that main calls: the image decode cap, the style sheet from the
 * resources, the program's translation with a fallback location, and the hand-over of the command
 * line to a primary instance. The translation step leaves its outcome in the process-wide
 * LoadedTranslationPath and AppTranslationLoaded, which the main window reads later for its locale
 * label.
 */
#include "app/startup/StartUp.h"

#include <cstdio>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTranslator>

#include "app/common/GuiUtilities.h"
#include "app/common/ProcessObjects.h"
#include "app/startup/SingleApplication.h"
#include "core/FileUtilities.h"

void SetImageDecodeLimit() {
  // Shifting by 20 turns the byte cap into whole MiB, rounding down: 3,145,728 bytes give 3.
  QImageReader::setAllocationLimit(static_cast<int>(Quorvanta::MaxEntrySize >> 20));
}

void LoadStyleSheet(QApplication& app) {
  QFile file(QStringLiteral(":/ComicDesktop/style.qss"));
  if (!file.open(QIODevice::ReadOnly))
    return;
  const QString sheet = QString::fromUtf8(file.readAll());
  file.close();
  app.setStyleSheet(sheet);
}

void LoadAppTranslation(QTranslator& translator, QApplication& app, const QString& locale) {
  const QString dataDirectory = GetDataDirectory();
  const QString path = QString(dataDirectory + QStringLiteral("quorvanta_") + locale)
                           .replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Recorded before the load is tried, so the path that was looked for is known even when no file
  // is found.
  LoadedTranslationPath = path.toStdString();
  if (translator.load(path)) {
    app.installTranslator(&translator);
    qDebug() << "Loaded and installed Quorvanta translation for" << locale << "from"
             << dataDirectory;
    AppTranslationLoaded = true;
    return;
  }
  const QString localFile = QStringLiteral("quorvanta_") + locale;
  // A bare name, which the translator looks up relative to the process's current directory.
  if (translator.load(localFile)) {
    app.installTranslator(&translator);
    LoadedTranslationPath = localFile.toStdString();
    qDebug() << "Loaded and installed Quorvanta translation for" << locale
             << "from local directory";
    AppTranslationLoaded = true;
    return;
  }
  qDebug() << "Quorvanta translation" << path << "not found at" << dataDirectory
           << ", using default of en-us";
}

QString ForwardedMessage(const QStringList& arguments, const QString& currentFolder) {
  const QDir folder(currentFolder);
  QString message;
  for (const QString& argument : arguments) {
    if (!argument.isEmpty())
      message += QDir::cleanPath(folder.absoluteFilePath(argument));
    message += QStringLiteral("**");
  }
  return message;
}

int AnswerTimeoutMs() {
  bool valid = false;
  const int fromEnvironment = qEnvironmentVariableIntValue("QUORVANTA_ANSWER_TIMEOUT_MS", &valid);
  return valid && fromEnvironment > 0 ? fromEnvironment : 5000;
}

Forwarding ForwardToRunningInstance(SingleApplication& app) {
  if (!app.isRunning())
    return Forwarding::NoneRunning;
  const QString message = ForwardedMessage(app.arguments().mid(1), QDir::currentPath());
  // No arguments give an empty message, so nothing is sent; an empty argument still adds "**", so
  // that message is sent.
  if (message.isEmpty() || app.sendMessage(message, AnswerTimeoutMs()))
    return Forwarding::HandedOver;
  if (app.takeOver())
    return Forwarding::NoneRunning;
  std::fputs("Quorvanta: the running window did not answer; the files were not opened.\n", stderr);
  return Forwarding::NotAnswered;
}
