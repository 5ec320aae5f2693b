/*
 * Answers every resource request with InertResource for its type, ignoring the name.
 */
#include "panels/info/InertTextEdit.h"

#include "app/common/InertResource.h"

InertTextEdit::InertTextEdit(QWidget* parent) : QTextEdit(parent) {}

QVariant InertTextEdit::loadResource(int type, const QUrl&) {
  return InertResource(type);
}
