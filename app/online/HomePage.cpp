/*
 * Builds the Home tab by laying out its generated form on this widget.
 */
#include "app/online/HomePage.h"

#include "ui_HomePage.h"

HomePage::HomePage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::HomePage>()) {
  ui->setupUi(this);
}

HomePage::~HomePage() = default;
