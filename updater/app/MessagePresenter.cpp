#include "updater/app/MessagePresenter.h"

#include <QMessageBox>

#include "updater/core/Texts.h"

namespace tarsel {

void TMessageBoxPresenter::ShowMessage(QWidget* aParent, const QString& aText) {
  QMessageBox box(QMessageBox::Information, QString::fromUtf8(texts::kCaption), aText,
                  QMessageBox::Ok, aParent);
  // Texts from the server are shown as they are, never as rich text.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace tarsel
