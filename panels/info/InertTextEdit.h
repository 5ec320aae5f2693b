#pragma once

// A text edit for outside markup that loads nothing its markup names (InertResource), so no local
// file is read and nothing blocks on a special file. The toolkit would otherwise read such names
// as local files.

#include <QTextEdit>
#include <QUrl>
#include <QVariant>

class InertTextEdit : public QTextEdit {
  Q_OBJECT

public:
  explicit InertTextEdit(QWidget* parent = nullptr);

  QVariant loadResource(int type, const QUrl& name) override;
};
