#pragma once

// A page thumbnail with its caption: a PreviewLabel ("labelImage") above a caption line
// ("labelName"). The thumbnail strip builds one per page and highlights it through the style
// sheet, which is why the class paints with the style's widget primitive and lives in the global
// namespace (the selector is "DescribedPreviewLabel").

#include <memory>
#include <string>

#include <QPixmap>
#include <QWidget>

#include "app/widgets/PreviewLabel.h"

namespace Ui {
class DescribedPreviewLabel;
}

class DescribedPreviewLabel : public QWidget {
  Q_OBJECT

public:
  explicit DescribedPreviewLabel(QWidget* parent = nullptr);
  ~DescribedPreviewLabel() override;

  void SetPixmap(const QPixmap& image);
  // Shows the image label's text from the form ("No Image") in place of an image.
  void ShowPlaceholder();
  void SetProperty(const char* name, const char* value);
  std::string GetProperty(const char* name) const;
  // Sets the caption from UTF-8 text.
  void SetName(std::string name);

Q_SIGNALS:
  void Clicked(DescribedPreviewLabel* sender);

public Q_SLOTS:
  void ImageClicked(PreviewLabel* sender);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::unique_ptr<Ui::DescribedPreviewLabel> ui;
  QString placeholder;
};
