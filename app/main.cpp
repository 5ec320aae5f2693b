// The reader program: one instance per user; a second start hands its files to the first.

#include <QDebug>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

#include "app/common/GuiUtilities.h"
#include "app/common/Platform.h"
#include "app/launch/ComicLaunchEvent.h"
#include "app/online/QuorvantaAppNotification.h"
#include "app/settings/PersonalSettings.h"
#include "app/startup/SingleApplication.h"
#include "app/startup/StartUp.h"
#include "app/startup/StartupSplash.h"
#include "app/window/ComicDesktop.h"
#include "core/AtomicFileWriter.h"

int main(int argc, char** argv) {
  TuneMemoryAllocator();
  SingleApplication app(argc, argv);
  // Installs the system's toolkit translation when one is found, then the program's own
  // translation for the same locale.
  SetImageDecodeLimit();

  const QString locale = QLocale::system().name();
  qDebug() << "Locale name:" << locale;
  QTranslator qtTranslator;
  if (qtTranslator.load(QStringLiteral("qt_") + locale,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    app.installTranslator(&qtTranslator);
    qDebug() << "Loaded and installed Qt translation for" << locale << ".";
  } else {
    qDebug() << "Qt translation not found, using default.";
  }
  QTranslator appTranslator;
  LoadAppTranslation(appTranslator, app, locale);

  // A second start exits here: 0 once the running instance took its files, 1 when it did not
  // answer. Only a start that found none carries on.
  switch (ForwardToRunningInstance(app)) {
  case Forwarding::HandedOver:
    return 0;
  case Forwarding::NotAnswered:
    return 1;
  case Forwarding::NoneRunning:
    break;
  }
  // Saves of an earlier run that was killed mid-write left their temporary files here.
  Quorvanta::AtomicFileWriter::RemoveStaleTemporaryFiles(GetDataDirectory().toStdString());

  app.setWindowIcon(QIcon(QStringLiteral(":/ComicDesktop/Resources/TolvenexComicsLogo.png")));
  LoadStyleSheet(app);
  StartupSplash splash(QPixmap(QStringLiteral(":/ComicDesktop/Resources/QuorvantaSplash.png")));
  splash.show();
  // Lets the splash paint before settings and the window are loaded.
  app.processEvents();

  LoadPersonalSettings();
  ComicDesktop window;
  window.show();
  // Drops the program name. Each argument that names an existing file is opened with page -1,
  // keeping the view's page, and each open finishes before the next.
  const QStringList arguments = app.arguments().mid(1);
  for (const QString& argument : arguments) {
    const QFileInfo file(argument);
    if (file.isFile())
      LaunchComic(file.absoluteFilePath(), -1);
  }
  QuorvantaAppNotification::ShowIfDue(nullptr);
  splash.finish(&window);
  // The splash stays up until the window has been shown and the start-up notice has been answered.
  app.setActivationWindow(&window, true);
  return app.exec();
}
