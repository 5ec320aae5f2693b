#pragma once

// Counts the page readers (ComicImageReader) of the GUI thread that have finished: delivered
// their result, or dropped it, and are being deleted. A test that checks a result was dropped
// waits for the reader to finish, since a result that arrived would have arrived before. Watches
// the events of the whole application while it lives.
//
//   QuorvantaTest::FinishedReaders readers;
//   label.SetImage(path, nullptr);
//   label.ShowText("No comic selected");
//   ASSERT_TRUE(WaitFor([&] { return readers.Count() == 1; }));

#include <QObject>

namespace QuorvantaTest {

class FinishedReaders : public QObject {
  Q_OBJECT

public:
  FinishedReaders();
  ~FinishedReaders() override;

  int Count() const { return count; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  int count = 0;
};

} // namespace QuorvantaTest
