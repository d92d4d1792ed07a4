/*
 * Builds the rows of the product editor from one shared frame. The base constructor lays out the
 * caption column, an empty input line and a hidden error label, and each derived constructor then
 * puts its controls on that line and closes it with EndLine. That order matters, because AddInput
 * needs the line the base constructor made. Afterwards the caption and error text can be changed
 * at will, and the row's height follows the error text.
 */
#include "ui/goods/PropertyRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"

namespace ui {

// The control arrives as a child of the row, but adding it to the line reparents it to the widget
// that holds the line, so Qt frees it with the row.
template <class T>
T* TGoodsPropertyRow::AddInput(T* aControl, const char* aName, const char* aStyle, int aWidth) {
  aControl->setObjectName(aName);
  TSkin::SetStyleLookup(aControl, aStyle);
  aControl->setFixedHeight(kInputHeight);
  // With 0 no width is fixed and the layout goes by the control's size hint, as for the browse
  // button.
  if (aWidth > 0) aControl->setFixedWidth(aWidth);
  FInputLine->addWidget(aControl);
  return aControl;
}

QLineEdit* TGoodsPropertyRow::AddEdit(int aWidth) {
  return AddInput(new QLineEdit(this), "EnterEdit", "EnterEdit", aWidth);
}

QComboBox* TGoodsPropertyRow::AddCombo(const char* aName, int aWidth, bool aEditable) {
  auto* combo = AddInput(new QComboBox(this), aName, aName, aWidth);
  combo->setEditable(aEditable);
  // Without this, Enter on typed text would add that text to the list as a new entry.
  if (aEditable) combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

// Call it after the last input: a control added later would land beyond the stretch, at the right
// end.
void TGoodsPropertyRow::EndLine() { FInputLine->addStretch(1); }

TGoodsPropertyRow::TGoodsPropertyRow(const char* aStyle, int aHeight) : FHeight(aHeight) {
  TSkin::SetStyleLookup(this, aStyle);
  setFixedHeight(FHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 10, 0);
  row->setSpacing(0);

  // The caption column: the required mark just before the caption, both at
  // its right end, so that every row's input starts at the same place.
  auto* captionColumn = new QWidget(this);
  captionColumn->setFixedSize(kCaptionWidth, kInputHeight);
  auto* captionLayout = new QHBoxLayout(captionColumn);
  captionLayout->setContentsMargins(0, 0, 0, 0);
  captionLayout->setSpacing(2);
  captionLayout->addStretch(1);
  MustInput = new QLabel(QString::fromUtf8(kTextMustInputMark), captionColumn);
  MustInput->setObjectName("MustInput");
  TSkin::SetStyleLookup(MustInput, "GoodsMustInput");
  Caption = new QLabel(captionColumn);
  Caption->setObjectName("textstyle");
  TSkin::SetStyleLookup(Caption, "GoodsCaption");
  // Markup characters in a caption are shown as typed instead of being read as rich text.
  Caption->setTextFormat(Qt::PlainText);
  Caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  captionLayout->addWidget(MustInput);
  captionLayout->addWidget(Caption);
  // The caption stands beside the input's first line, also in a taller row.
  row->addWidget(captionColumn, 0, Qt::AlignTop);
  row->addSpacing(10);

  auto* inputs = new QWidget(this);
  auto* column = new QVBoxLayout(inputs);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  FInputLine = new QHBoxLayout();
  FInputLine->setContentsMargins(0, 0, 0, 0);
  FInputLine->setSpacing(8);
  column->addLayout(FInputLine);
  ErrorText = new QLabel(inputs);
  ErrorText->setObjectName("ErrorText");
  TSkin::SetStyleLookup(ErrorText, "GoodsErrorText");
  ErrorText->setTextFormat(Qt::PlainText);
  ErrorText->setFixedHeight(kErrorHeight);
  // A hidden label takes no room in the layout, so the row can start at its plain height.
  ErrorText->hide();
  column->addWidget(ErrorText);
  column->addStretch(1);
  row->addWidget(inputs, 1, Qt::AlignTop);
  // Rows of one line put the caption and input in the row's middle.
  const int top = FHeight == kRowHeight ? (kRowHeight - kInputHeight) / 2 : 12;
  row->setContentsMargins(0, top, 10, 0);
}

void TGoodsPropertyRow::SetCaption(const QString& aCaption, bool aMustInput) {
  Caption->setText(aCaption + QString::fromUtf8(kTextColon));
  MustInput->setVisible(aMustInput);
  // Without the mark the caption keeps a margin where the mark would stand.
  Caption->setContentsMargins(aMustInput ? 0 : kMarkWidth, 0, 0, 0);
}

// The order decides rows with two controls: file and money rows return their edit, not the browse
// button or the currency list.
QWidget* TGoodsPropertyRow::Input() const {
  if (Edit) return Edit;
  if (Memo) return Memo;
  if (Button) return Button;
  return Combo;
}

void TGoodsPropertyRow::SetErrorText(const QString& aText, bool aVisible) {
  ErrorText->setText(aText);
  ErrorText->setVisible(aVisible);
  // Computed from the plain height, so repeated errors do not add up: a row of 56 becomes 76,
  // stays 76 on a second error and returns to 56.
  setFixedHeight(FHeight + (aVisible ? kErrorHeight : 0));
}

TGoodsEnterRow::TGoodsEnterRow() : TGoodsPropertyRow(kStyleGoodsEnter, kRowHeight) {
  Edit = AddEdit();
  EndLine();
}

TGoodsMemoRow::TGoodsMemoRow() : TGoodsPropertyRow(kStyleGoodsMemo, kMemoHeight) {
  Memo = AddInput(new QPlainTextEdit(this), "EnterMemo", "EnterMemo", kEditWidth + 150);
  // Overrides the one-line height AddInput set: 80, which with the top margin of 12 fits in the
  // row's 100.
  Memo->setFixedHeight(kMemoHeight - 20);
  EndLine();
}

TGoodsButtonRow::TGoodsButtonRow() : TGoodsPropertyRow(kStyleGoodsButton, kRowHeight) {
  Button = AddInput(new QPushButton(this), "BtnButton", "BtnButton", kGroupWidth);
  // In a QDialog, Enter could otherwise press this button.
  Button->setAutoDefault(false);
  EndLine();
}

TGoodsComBoeditRow::TGoodsComBoeditRow() : TGoodsPropertyRow(kStyleGoodsComBoedit, kRowHeight) {
  Combo = AddCombo("SelectCom", kGroupWidth, true);
  EndLine();
}

TGoodsFileRow::TGoodsFileRow() : TGoodsPropertyRow(kStyleGoodsFile, kRowHeight) {
  Edit = AddEdit();
  // The name comes from the chooser, not from typing.
  Edit->setReadOnly(true);
  Browse = AddInput(new QPushButton(QString::fromUtf8(kTextBrowseFile), this), "BtnBrowse",
                    "BtnBrowse", 0);
  Browse->setAutoDefault(false);
  EndLine();
}

TGoodsMoneyRow::TGoodsMoneyRow() : TGoodsPropertyRow(kStyleGoodsMoney, kRowHeight) {
  Edit = AddEdit(kGroupWidth);
  MoneyType = AddCombo("MoneyType", kComboWidth, false);
  EndLine();
}

TGoodsComBoboxRow::TGoodsComBoboxRow() : TGoodsPropertyRow(kStyleGoodsComBobox, kRowHeight) {
  Combo = AddCombo("SelectCom", kComboWidth, false);
  EndLine();
}

}  // namespace ui
