/*
 * Fills the placeholders of the dialog's designer-made labels with the version, the contact
 * address and the product and donation links, once, at construction.
 */
#include "app/window/AboutView.h"

#include <QLabel>
#include <QUrl>

#include "app/common/GuiUtilities.h"
#include "app/online/OnlineEndpoints.h"

#include "ui_AboutView.h"

namespace {

// Replaces every `placeholder` in the label's text by `value`.
void Fill(QLabel* label, const char* placeholder, const QString& value) {
  // Only exact-case matches are replaced; a label without the placeholder is left unchanged.
  label->setText(label->text().replace(QLatin1String(placeholder), value, Qt::CaseSensitive));
}

QString Href(const QUrl& url) {
  // The fully encoded URL is HTML-escaped so it can go inside an attribute of the rich-text label:
  // "&" becomes "&amp;".
  return url.toString(QUrl::FullyEncoded).toHtmlEscaped();
}

} // namespace

AboutView::AboutView(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::AboutView>()) {
  ui->setupUi(this);
  Fill(ui->labelCopyright, "{VERSION}", GetVersionString());
  // Escaped as it lands in rich text.
  Fill(ui->labelCopyright, "{CONTACT}", OnlineEndpoints::ContactMailbox().toHtmlEscaped());
  Fill(ui->label_2, "{PRODUCT_PAGE}", Href(OnlineEndpoints::ProductPage()));
  Fill(ui->label_3, "{DONATION_PAGE}", Href(OnlineEndpoints::DonationPage()));
}

AboutView::~AboutView() = default;

void AboutView::on_toolButtonClose_clicked() {
  close();
}
