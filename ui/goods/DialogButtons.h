#pragma once

#include <QMargins>

class QPushButton;
class QWidget;

namespace ui {

// The bottom bar of the goods area's dialogs: the confirming button (red)
// and "取消" (white) at its right, neither of them a default button.
struct TDialogButtons {
  QWidget* Bar = nullptr;
  QPushButton* Ok = nullptr;
  QPushButton* Cancel = nullptr;
};

// aOkName and aOkText name and label the confirming button; the cancel
// button is "BtnCancel".
TDialogButtons MakeDialogButtons(QWidget* aParent, const char* aOkName, const char* aOkText,
                                 const QMargins& aMargins);

}  // namespace ui
