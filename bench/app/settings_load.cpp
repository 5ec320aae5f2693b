// Benchmark "settings load": the start-up load of a personal settings file that holds 10,000
// libraries (LoadPersonalSettings, which also saves the file back), beside the floor of reading
// and writing the same file through IniFile alone. Also the file of one line that once cost 2^31
// lookups ("VLibraries=2147483647" with one entry at the largest index). Goal: under 1 s.
//
// The program's data folder is fixed before main runs, so the benchmark starts itself again with
// XDG_DATA_HOME and XDG_CONFIG_HOME in a temporary folder.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "app/common/GuiUtilities.h"
#include "app/settings/Configuration.h"
#include "app/settings/PersonalSettings.h"
#include "core/IniFile.h"

namespace {

constexpr int Libraries = 10000;

std::string ManyLibraries() {
  std::string text = "[VComicState]\nVLibraries=" + std::to_string(Libraries) + "\n[VLibraries]\n";
  for (int i = 0; i < Libraries; ++i) {
    const std::string index = std::to_string(i);
    text +=
        "Name" + index + "=Library " + index + "\nPath" + index + "=/srv/comics/" + index + "\n";
  }
  return text;
}

bool WriteSettings(const QString& path, const std::string& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

double Milliseconds(const QElapsedTimer& timer) {
  return double(timer.nsecsElapsed()) / 1e6;
}

double TimeLoad(const QString& path, const std::string& text) {
  Configuration::Instance().RestoreDefaults(true);
  WriteSettings(path, text);
  QElapsedTimer timer;
  timer.start();
  LoadPersonalSettings();
  return Milliseconds(timer);
}

double TimeFloor(const QString& path, const std::string& text) {
  WriteSettings(path, text);
  const QByteArray utf8 = path.toUtf8();
  QElapsedTimer timer;
  timer.start();
  const Quorvanta::IniFile file(utf8.constData());
  file.Save(utf8.constData());
  return Milliseconds(timer);
}

} // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QUORVANTA_BENCH_FOLDER")) {
    static QTemporaryDir folder;
    const QByteArray base = folder.path().toUtf8();
    setenv("QUORVANTA_BENCH_FOLDER", base.constData(), 1);
    setenv("XDG_DATA_HOME", (base + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execv("/proc/self/exe", argv);
    return 1;
  }
  QApplication app(argc, argv);
  const QString path = GetDataDirectory() + "Quorvanta.ini";
  const std::string many = ManyLibraries();
  double load = 1e9, floor = 1e9;
  for (int run = 0; run < 5; ++run) {
    load = std::min(load, TimeLoad(path, many));
    floor = std::min(floor, TimeFloor(path, many));
  }
  const int loaded = static_cast<int>(Configuration::Instance().GetLibraries().size());
  const double oneLine =
      TimeLoad(path, "[VComicState]\nVLibraries=2147483647\n[VLibraries]\nName2147483646=b\n");
  std::printf("settings load, %d libraries (best of 5): LoadPersonalSettings %.1f ms (%d loaded), "
              "floor IniFile load + save %.1f ms, ratio %.2f; goal under 1000 ms: %s\n",
              Libraries, load, loaded, floor, load / floor, load < 1000 ? "met" : "MISSED");
  std::printf("settings load, VLibraries=2147483647 with one entry: %.2f ms\n", oneLine);
  return loaded == Libraries ? 0 : 1;
}
