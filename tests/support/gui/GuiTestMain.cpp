// The main of every GUI test executable: the application object exists before
// any test runs, on the offscreen platform that CTest sets, and the toolkit is
// set up as the program's main sets it (the image decode limit).

#include <gtest/gtest.h>

#include <QApplication>

#include "app/startup/StartUp.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetImageDecodeLimit();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
