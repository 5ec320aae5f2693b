// The options dialog and its colour swatches: loading and writing every setting, the fit-mode
// and zoom rules, the notifications of OK, Cancel, restoring the defaults answered No and Yes,
// and the swatch's click rule.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "app/common/GuiUtilities.h"
#include "app/settings/ColorPicker.h"
#include "app/settings/Configuration.h"
#include "app/settings/Options.h"
#include "app/settings/PersonalSettings.h"
#include "tests/support/gui/ModalDialogWatcher.h"

using QuorvantaTest::ModalDialogWatcher;

namespace {

// Counts the notifications of Configuration while it lives.
struct Notifications {
  // Each handler captures this, and each connection sits in a scoped_connection, so destroying the
  // struct disconnects them. A test therefore counts only the notifications sent while its
  // Notifications object lives.
  Notifications() {
    Configuration& c = Configuration::Instance();
    connections.emplace_back(
        c.Connect(&Configuration::BackcolorChanged,
                  [this](const char* colour) { backcolor.push_back(colour); }));
    connections.emplace_back(
        c.Connect(&Configuration::ThumbnailSizeChanged, [this](int) { ++thumbnailSize; }));
    connections.emplace_back(
        c.Connect(&Configuration::PageNumberingChanged, [this] { ++pageNumbering; }));
    connections.emplace_back(
        c.Connect(&Configuration::ShowFullPathChanged, [this](bool) { ++showFullPath; }));
  }
  // Holds each colour text in the order sent, so tests check both the count and the exact text,
  // such as the lower-case form.
  std::vector<std::string> backcolor;
  int thumbnailSize = 0;
  int pageNumbering = 0;
  int showFullPath = 0;
  // Declared last, so the connections are destroyed before the counters the handlers write to.
  std::vector<boost::signals2::scoped_connection> connections;
};

// Every display setting, to compare the Configuration before and after.
struct Display {
  // Aggregate initialization is positional, so this field order must match the braced list in Now
  // and the literal written in LoadsAndWritesBackEverySetting.
  int view, state, twoPageMove, thumbnailSize, location;
  double zoom;
  std::string backcolor, pageColor;
  bool wide, reopen, showNumber, fullPath, magnify;

  static Display Now() {
    const Configuration& c = Configuration::Instance();
    return {c.GetDefaultView(),       c.GetDefaultState(),       c.GetTwoPageMove(),
            c.GetThumbnailSize(),     c.GetPageNumberLocation(), c.GetScaledZoom(),
            c.GetBackcolor(),         c.GetPageNumberColor(),    c.GetTwoPageDetectWide(),
            c.GetReopenSession(),     c.GetShowPageNumber(),     c.GetShowFullPath(),
            c.GetAllowMagnification()};
  }
  // The defaulted comparison checks every member, the double zoom included, for exact equality.
  bool operator==(const Display&) const = default;
};

// Stores settings that differ from the defaults in every field.
void StoreNonDefaults() {
  Configuration& c = Configuration::Instance();
  c.SetDefaultView(1);
  c.SetDefaultState(2);
  c.SetTwoPageMove(1);
  c.SetThumbnailSize(300);
  // Page numbers are shown at location 0, which the dialog displays as "Top".
  c.SetPageNumbering(true, 0, "#123456");
  c.SetScaledZoom(3.0);
  c.SetBackcolor("#abcdef");
  c.SetTwoPageDetectWide(false);
  c.SetReopenSession(false);
  c.SetShowFullPath(true);
  c.SetAllowMagnification(false);
}

// Returns an empty text when the file cannot be opened, so isEmpty means no save has created the
// file since SetUp removed it.
QString SettingsFileText() {
  QFile file(GetDataDirectory() + "Quorvanta.ini");
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class OptionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Defaults first, then the file is removed, so every test starts from the defaults with no
    // settings file; the Cancel and No tests rely on the missing file.
    Configuration::Instance().RestoreDefaults(true);
    QFile::remove(GetDataDirectory() + "Quorvanta.ini");
  }

  template <typename T> static T* Child(const Options& dialog, const char* name) {
    auto* child = dialog.findChild<T*>(name);
    // The name goes into the failure message, so a renamed widget is identified.
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static void Click(const Options& dialog, const char* button) {
    // click emits clicked at once, so the dialog's handlers, and any modal box they open, have
    // finished when this returns.
    Child<QPushButton>(dialog, button)->click();
  }
};

// For each of the four states, the combo box shows the stored index and the slider is enabled only
// for state 0. Changing the combo box afterwards must toggle the slider too: index 0 enables it
// and "Fit to Height" disables it.
TEST_F(OptionsTest, FitModeSelectsTheStateAndTheZoomSlider) {
  for (int state = 0; state < 4; ++state) {
    Configuration::Instance().SetDefaultState(state);
    Options dialog(nullptr);
    EXPECT_EQ(Child<QComboBox>(dialog, "comboBoxImageState")->currentIndex(), state);
    auto* slider = Child<QSlider>(dialog, "sliderScaledZoom");
    EXPECT_EQ(slider->isEnabled(), state == 0) << state;
    Child<QComboBox>(dialog, "comboBoxImageState")->setCurrentIndex(0);
    EXPECT_TRUE(slider->isEnabled());
    Child<QComboBox>(dialog, "comboBoxImageState")->setCurrentText("Fit to Height");
    EXPECT_FALSE(slider->isEnabled());
  }
}

TEST_F(OptionsTest, ZoomShowsTruncatedAndOkStoresTheSliderValue) {
  // The slider drops the fraction instead of rounding (3.99 shows 3), and OK stores the slider's
  // integer, so a stored 2.5 becomes 2.0.
  for (const auto& [stored, shown] : {std::pair{2.5, 2}, {3.99, 3}, {1.0, 1}, {4.0, 4}}) {
    Configuration::Instance().SetScaledZoom(stored);
    Options dialog(nullptr);
    EXPECT_EQ(Child<QSlider>(dialog, "sliderScaledZoom")->value(), shown) << stored;
    Click(dialog, "buttonOk");
    EXPECT_EQ(Configuration::Instance().GetScaledZoom(), double(shown));
  }
}

// Even with nothing changed, OK sends exactly one thumbnail-size notification and writes the file
// with the default ThumbnailSize=150. The other three notifications are not sent.
TEST_F(OptionsTest, OkWithoutChangesNotifiesOnlyTheThumbnailSizeAndSaves) {
  Notifications notified;
  Options dialog(nullptr);
  Click(dialog, "buttonOk");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(notified.thumbnailSize, 1);
  EXPECT_TRUE(notified.backcolor.empty());
  EXPECT_EQ(notified.pageNumbering, 0);
  EXPECT_EQ(notified.showFullPath, 0);
  EXPECT_TRUE(SettingsFileText().contains("ThumbnailSize=150"));
}

TEST_F(OptionsTest, UpperCaseColoursCountAsChangedOnce) {
  Configuration::Instance().SetBackcolor("#ABCDEF");
  Configuration::Instance().SetPageNumbering(false, 1, "#00FF00");
  // Round 0 sends the colour in lower case, which differs from the stored upper-case text, so one
  // notification of each kind goes out. In round 1 the stored text is already lower case and
  // nothing is sent. Notifications is made inside the loop so each round counts afresh.
  for (int round = 0; round < 2; ++round) {
    Notifications notified;
    Options dialog(nullptr);
    Click(dialog, "buttonOk");
    EXPECT_EQ(notified.backcolor,
              round == 0 ? std::vector<std::string>{"#abcdef"} : std::vector<std::string>{});
    EXPECT_EQ(notified.pageNumbering, round == 0 ? 1 : 0);
  }
  EXPECT_EQ(Configuration::Instance().GetPageNumberColor(), "#00ff00");
}

TEST_F(OptionsTest, LoadsAndWritesBackEverySetting) {
  StoreNonDefaults();
  const Display stored = Display::Now();
  // Stored view 1 shows as "2 Pages", and page-number location 0 shows as "Top".
  Options dialog(nullptr);
  EXPECT_EQ(Child<ColorPicker>(dialog, "widgetColor")->GetColor(), QColor("#abcdef"));
  EXPECT_EQ(Child<ColorPicker>(dialog, "widgetPageColor")->GetColor(), QColor("#123456"));
  EXPECT_EQ(Child<QSpinBox>(dialog, "spinBoxThumbnailSize")->value(), 300);
  EXPECT_EQ(Child<QComboBox>(dialog, "comboBoxImageView")->currentText(), "2 Pages");
  EXPECT_EQ(Child<QComboBox>(dialog, "cboPageLocation")->currentText(), "Top");
  EXPECT_TRUE(Child<QCheckBox>(dialog, "checkBoxShowPath")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "checkBoxAutodetectWide")->isChecked());
  // OK on an unedited dialog must store back exactly what it loaded.
  Click(dialog, "buttonOk");
  EXPECT_TRUE(Display::Now() == stored);

  Options changed(nullptr);
  Child<QComboBox>(changed, "comboBoxImageView")->setCurrentIndex(0);
  Child<QComboBox>(changed, "comboBoxImageState")->setCurrentIndex(3);
  Child<QSpinBox>(changed, "spinBoxTwoPageMove")->setValue(2);
  Child<ColorPicker>(changed, "widgetColor")->SetColor(QColor(1, 2, 3));
  Child<QCheckBox>(changed, "checkBoxAutodetectWide")->setChecked(true);
  Child<QSpinBox>(changed, "spinBoxThumbnailSize")->setValue(75);
  Child<QCheckBox>(changed, "checkBoxReopenSession")->setChecked(true);
  Child<QCheckBox>(changed, "chkShowPageNumber")->setChecked(false);
  Child<QComboBox>(changed, "cboPageLocation")->setCurrentIndex(1);
  Child<ColorPicker>(changed, "widgetPageColor")->SetColor(QColor(255, 0, 16));
  Child<QCheckBox>(changed, "checkBoxShowPath")->setChecked(false);
  Child<QSlider>(changed, "sliderScaledZoom")->setValue(1);
  Child<QCheckBox>(changed, "checkBoxAllowMagnification")->setChecked(true);
  // Made after the edits, so it counts only what OK sends.
  Notifications notified;
  Click(changed, "buttonOk");
  // In Display order: view 0, state 3, move 2, size 75, location 1 and zoom 1.0. QColor(1, 2, 3)
  // is written as "#010203" and (255, 0, 16) as "#ff0010". The five flags follow: wide true,
  // reopen true, page number false, full path false, magnification true.
  const Display written{0, 3, 2, 75, 1, 1.0, "#010203", "#ff0010", true, true, false, false, true};
  EXPECT_TRUE(Display::Now() == written);
  // The page-number flag, location and colour all changed, yet they send a single notification.
  EXPECT_EQ(notified.pageNumbering, 1);
  EXPECT_EQ(notified.showFullPath, 1);
}

// Cancel after edits must store nothing, send no thumbnail notification and write no file.
TEST_F(OptionsTest, CancelWritesNothing) {
  const Display before = Display::Now();
  Notifications notified;
  Options dialog(nullptr);
  Child<QSpinBox>(dialog, "spinBoxThumbnailSize")->setValue(500);
  Child<ColorPicker>(dialog, "widgetColor")->SetColor(Qt::white);
  Child<QCheckBox>(dialog, "checkBoxShowPath")->setChecked(true);
  Click(dialog, "buttonCancel");
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(Display::Now() == before);
  EXPECT_EQ(notified.thumbnailSize, 0);
  EXPECT_TRUE(SettingsFileText().isEmpty());
}

TEST_F(OptionsTest, RestoreDefaultsAnsweredNoChangesNothing) {
  StoreNonDefaults();
  const Display stored = Display::Now();
  Options dialog(nullptr);
  Child<QSpinBox>(dialog, "spinBoxThumbnailSize")->setValue(400);
  // Set up before the click, because the question box runs modally inside it. The watcher answers
  // No.
  ModalDialogWatcher watcher({QMessageBox::No});
  Click(dialog, "buttonRestoreDefaults");
  ASSERT_EQ(watcher.Dialogs().size(), 1u);
  const auto& box = watcher.Dialogs()[0];
  EXPECT_EQ(box.title, "Restore defaults");
  EXPECT_EQ(box.text, "Are you sure you want to restore defaults?");
  EXPECT_EQ(box.icon, QMessageBox::Question);
  EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_TRUE(Display::Now() == stored);
  // The No answer leaves the unsaved edit of 400 in the dialog.
  EXPECT_EQ(Child<QSpinBox>(dialog, "spinBoxThumbnailSize")->value(), 400);
  EXPECT_TRUE(SettingsFileText().isEmpty());
}

TEST_F(OptionsTest, RestoreDefaultsAnsweredYesStaysAfterCancel) {
  Configuration::Instance().AddLibrary("Comics", "/srv/comics");
  Configuration::Instance().SetComicTaggerPath("/opt/ComicTagger/comictagger");
  StoreNonDefaults();
  // Captures the default display settings. StoreNonDefaults then moves them away again, so the Yes
  // answer has something to restore.
  Configuration::Instance().RestoreDefaults(false);
  const Display defaults = Display::Now();
  StoreNonDefaults();

  Options dialog(nullptr);
  ModalDialogWatcher watcher({QMessageBox::Yes});
  Click(dialog, "buttonRestoreDefaults");
  // The Yes answer resets the settings and reloads the widgets; state 0 re-enables the slider.
  EXPECT_TRUE(Display::Now() == defaults);
  EXPECT_EQ(Child<QSpinBox>(dialog, "spinBoxThumbnailSize")->value(), 150);
  EXPECT_EQ(Child<QComboBox>(dialog, "comboBoxImageState")->currentIndex(), 0);
  EXPECT_TRUE(Child<QSlider>(dialog, "sliderScaledZoom")->isEnabled());
  EXPECT_EQ(Child<ColorPicker>(dialog, "widgetPageColor")->GetColor(), QColor("#006600"));
  // Cancel after restoring does not undo it. The libraries and the path survive, and the file
  // already holds the defaults together with the path.
  Click(dialog, "buttonCancel");

  EXPECT_TRUE(Display::Now() == defaults);
  EXPECT_EQ(Configuration::Instance().GetLibraries().count("Comics"), 1u);
  EXPECT_EQ(Configuration::Instance().GetComicTaggerPath(), "/opt/ComicTagger/comictagger");
  const QString file = SettingsFileText();
  EXPECT_TRUE(file.contains("Backcolor=#000000"));
  EXPECT_TRUE(file.contains("ThumbnailSize=150"));
  EXPECT_TRUE(file.contains("/opt/ComicTagger/comictagger"));
}

TEST_F(OptionsTest, StoredValuesOutsideTheListsKeepTheirMeaning) {
  // The settings load accepts any page-number location and colour text.
  QFile file(GetDataDirectory() + "Quorvanta.ini");
  // The file must include VLibraries, since PersonalSettingsTest shows that a file without the
  // count line loads nothing.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[VComicState]\nVLibraries=0\nShowPageNumber=1\nPageNumberLocation=5\n"
             "PageNumberColor=red\nScaledZoom=2.5\n");
  file.close();
  LoadPersonalSettings();
  ASSERT_EQ(Configuration::Instance().GetPageNumberColor(), "red");
  Options dialog(nullptr);
  // The colour text "red" loads as the named colour, and the 2.5 zoom shows as 2.
  EXPECT_EQ(Child<ColorPicker>(dialog, "widgetPageColor")->GetColor(), QColor(Qt::red));
  EXPECT_EQ(Child<QSlider>(dialog, "sliderScaledZoom")->value(), 2);
  Click(dialog, "buttonOk");
  EXPECT_NE(Configuration::Instance().GetPageNumberLocation(), 0); // still not the top
  // OK writes the colour back in hex and the zoom as the slider's 2.
  EXPECT_EQ(Configuration::Instance().GetPageNumberColor(), "#ff0000");
  EXPECT_EQ(Configuration::Instance().GetScaledZoom(), 2.0);
}

// The next widget that Tab moves to.
QWidget* NextTabStop(QWidget* widget) {
  // Follows the focus chain to the next widget accepting Tab focus. If a full loop finds none, it
  // stops back at widget and returns it instead of looping forever.
  QWidget* next = widget->nextInFocusChain();
  while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
    next = next->nextInFocusChain();
  return next;
}

TEST_F(OptionsTest, FormHasItsNamesSizeAndLabelTexts) {
  Options dialog(nullptr);
  EXPECT_EQ(dialog.objectName(), "Options");
  EXPECT_EQ(dialog.windowTitle(), "Options");
  // The designed 416 x 520, grown to the form's content so that nothing needs scrolling.
  EXPECT_GE(dialog.width(), 416);
  EXPECT_GE(dialog.height(), 520);
  dialog.show();
  auto* scroll = Child<QScrollArea>(dialog, "scrollArea");
  QCoreApplication::processEvents(); // the scroll area lays out
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
  // The form's content fits inside the viewport, so neither scroll bar is needed.
  EXPECT_TRUE(scroll->viewport()->rect().contains(scroll->widget()->geometry()));
  const std::vector<std::pair<const char*, const char*>> labels = {
      {"label_7", "Reopen Comics on Restart :"},
      {"label_11", "Show Full File Path :"},
      {"label_2", "Default page view : "},
      {"label_3", "Default view state : "},
      {"label_12", "Scaled Zoom :"},
      {"label_4", "Background : "},
      {"label_6", "Thumbnail Size (pixels) : "},
      {"label_13", "Allow magnification :"},
      {"label_8", "Show :"},
      {"label_9", "Location :"},
      {"label_10", "Color :"},
      {"label", "Pages to move : "},
      {"label_5", "Display wide pages as single :"}};
  for (const auto& [name, text] : labels)
    EXPECT_EQ(Child<QLabel>(dialog, name)->text(), text) << name;
  auto* state = Child<QComboBox>(dialog, "comboBoxImageState");
  EXPECT_EQ(state->count(), 4);
  EXPECT_EQ(state->itemText(3), "Fit to Width and Height");
  auto* slider = Child<QSlider>(dialog, "sliderScaledZoom");
  // These ranges match the load rules in PersonalSettingsTest, where zoom 4.5 and size 74 are
  // refused and size 600 is taken.
  EXPECT_EQ(std::make_pair(slider->minimum(), slider->maximum()), std::make_pair(1, 4));
  auto* size = Child<QSpinBox>(dialog, "spinBoxThumbnailSize");
  EXPECT_EQ(std::make_pair(size->minimum(), size->maximum()), std::make_pair(75, 600));
  EXPECT_TRUE(Child<QPushButton>(dialog, "buttonOk")->isDefault());
  EXPECT_EQ(Child<QPushButton>(dialog, "buttonRestoreDefaults")->text(), "Defaults");
  QWidget* view = Child<QComboBox>(dialog, "comboBoxImageView");
  // Tab moves from the view combo box to the state combo box, then to the pages-to-move spin box.
  EXPECT_EQ(NextTabStop(view), state);
  EXPECT_EQ(NextTabStop(state), Child<QSpinBox>(dialog, "spinBoxTwoPageMove"));
}

class ColorPickerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The picker is 100 by 20, starts blue and is shown, so mouse events reach it.
    picker.resize(100, 20);
    picker.SetColor(Qt::blue);
    picker.show();
    // Installed before any click, because the colour dialog is modal. The handler counts each
    // opening and records the colour offered, then sets red and accepts, or rejects when accept is
    // false. A failed ASSERT only leaves the handler.
    watcher.SetDialogHandler([this](QDialog* dialog) {
      ++opened;
      auto* colours = qobject_cast<QColorDialog*>(dialog);
      ASSERT_NE(colours, nullptr);
      shownColour = colours->currentColor();
      if (accept) {
        colours->setCurrentColor(Qt::red);
        colours->accept();
      } else {
        colours->reject();
      }
    });
  }

  ColorPicker picker{nullptr};
  ModalDialogWatcher watcher;
  int opened = 0;
  bool accept = true;
  QColor shownColour;
};

TEST_F(ColorPickerTest, PressThenReleaseAnywhereOpensTheDialog) {
  // The height is fixed at 20.
  EXPECT_EQ(picker.minimumHeight(), 20);
  EXPECT_EQ(picker.maximumHeight(), 20);
  QTest::mousePress(&picker, Qt::LeftButton, {}, QPoint(10, 10));
  // A release far outside the 100-by-20 widget still opens the dialog, as long as the press was
  // inside.
  QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(500, 300));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(shownColour, QColor(Qt::blue));
  EXPECT_EQ(picker.GetColor(), QColor(Qt::red));

  // The right button opens the dialog too.
  QTest::mousePress(&picker, Qt::RightButton, {}, QPoint(10, 10));
  QTest::mouseRelease(&picker, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(opened, 2);
}

TEST_F(ColorPickerTest, CancelKeepsTheColourAndReleaseAloneDoesNothing) {
  accept = false;
  QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(50, 10));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(picker.GetColor(), QColor(Qt::blue));
  // A release with no press before it opens nothing, so the count stays 1.
  QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(50, 10));
  EXPECT_EQ(opened, 1);
}

} // namespace
