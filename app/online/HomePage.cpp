#include "app/online/HomePage.h"

#include "ui_HomePage.h"

HomePage::HomePage(QWidget* parent) : QWidget(parent), ui(new Ui::HomePage) {
  ui->setupUi(this);
}

HomePage::~HomePage() {
  delete ui;
}
