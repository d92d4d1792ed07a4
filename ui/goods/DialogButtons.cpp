/*
 * Builds the button row of a dialog as one bar widget that owns both buttons, and hands the three
 * pointers back so that the caller can place the bar and connect the clicks.
 */
#include "ui/goods/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"

namespace ui {

TDialogButtons MakeDialogButtons(QWidget* aParent, const char* aOkName, const char* aOkText,
                                 const QMargins& aMargins) {
  TDialogButtons result;
  result.Bar = new QWidget(aParent);
  auto* buttons = new QHBoxLayout(result.Bar);
  buttons->setContentsMargins(aMargins);
  buttons->setSpacing(12);
  buttons->addStretch(1);
  result.Ok =
      TSkin::StyledButton(result.Bar, aOkName, QString::fromUtf8(aOkText), "DefaultRedButton");
  result.Cancel = TSkin::StyledButton(result.Bar, "BtnCancel", QString::fromUtf8(kTextButtonCancel),
                                      "DefaultWhiteButton");
  for (QPushButton* button : {result.Ok, result.Cancel}) {
    button->setFixedSize(125, 35);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter would press
    // it.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  return result;
}

}  // namespace ui
