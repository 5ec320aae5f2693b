#pragma once

// A text edit for outside markup that loads nothing its markup names: every image is a
// transparent pixel and every other resource (style sheets, backgrounds) is empty, so no local
// file is read and nothing blocks on a special file. The toolkit would otherwise read such names
// as local files, and its image handler would try the name as a file once more.

#include <QTextEdit>
#include <QUrl>
#include <QVariant>

class InertTextEdit : public QTextEdit {
  Q_OBJECT

public:
  explicit InertTextEdit(QWidget* parent = nullptr);

  QVariant loadResource(int type, const QUrl& name) override;
};
