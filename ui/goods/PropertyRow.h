#pragma once

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {

// Style names of the product editor's rows.
inline constexpr const char* kStyleGoodsEnter = "GoodsEnter";
inline constexpr const char* kStyleGoodsMemo = "GoodsMemo";
inline constexpr const char* kStyleGoodsButton = "GoodsButton";
inline constexpr const char* kStyleGoodsComBoedit = "GoodsComBoedit";
inline constexpr const char* kStyleGoodsFile = "GoodsFile";
inline constexpr const char* kStyleGoodsMoney = "GoodsMoney";
inline constexpr const char* kStyleGoodsComBobox = "GoodsComBobox";

// One row of the product editor: the caption of a property rule ("textstyle")
// after its required mark ("MustInput"), the row's input control, and under
// it the error text ("ErrorText") that verification shows. Each style makes
// the inputs it names; the others stay nil. The row keeps its rule's id in
// its tag string.
class TGoodsPropertyRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 56;
  static constexpr int kMemoHeight = 100;
  static constexpr int kErrorHeight = 20;
  static constexpr int kCaptionWidth = 95;
  static constexpr int kMarkWidth = 10;
  static constexpr int kInputHeight = 32;
  static constexpr int kEditWidth = 400;
  static constexpr int kGroupWidth = 200;
  static constexpr int kComboWidth = 100;

  QLabel* MustInput = nullptr;
  QLabel* Caption = nullptr;
  QLabel* ErrorText = nullptr;
  // "EnterEdit": a text, an amount, a file's name.
  QLineEdit* Edit = nullptr;
  // "EnterMemo": a text of several lines.
  QPlainTextEdit* Memo = nullptr;
  // "BtnButton": the industry.
  QPushButton* Button = nullptr;
  // "BtnBrowse": chooses the file.
  QPushButton* Browse = nullptr;
  // "SelectCom": a group (editable) or an entry of a list.
  QComboBox* Combo = nullptr;
  // "MoneyType": the entry of the associated list.
  QComboBox* MoneyType = nullptr;

  // The caption with its "：", and the mark shown or not (a hidden mark
  // leaves its room to the caption's margin).
  void SetCaption(const QString& aCaption, bool aMustInput);
  // The control that takes the row's input.
  QWidget* Input() const;
  // Shows aText under the input (the row grows by 20), or hides it.
  void SetErrorText(const QString& aText, bool aVisible);

 protected:
  TGoodsPropertyRow(const char* aStyle, int aHeight);

  // Adds an input to the row's line, aWidth wide (0: its own width).
  template <class T>
  T* AddInput(T* aControl, const char* aName, const char* aStyle, int aWidth);
  QLineEdit* AddEdit(int aWidth = kEditWidth);
  QComboBox* AddCombo(const char* aName, int aWidth, bool aEditable);
  // Ends the line: what is left of the row stays empty.
  void EndLine();

 private:
  int FHeight;
  QHBoxLayout* FInputLine = nullptr;
};

// "GoodsEnter": a one-line edit.
class TGoodsEnterRow : public TGoodsPropertyRow {
  Q_OBJECT
 public:
  TGoodsEnterRow();
};

// "GoodsMemo": a text of several lines, 100 high.
class TGoodsMemoRow : public TGoodsPropertyRow {
  Q_OBJECT
 public:
  TGoodsMemoRow();
};

// "GoodsButton": a button that opens the industry picker.
class TGoodsButtonRow : public TGoodsPropertyRow {
  Q_OBJECT
 public:
  TGoodsButtonRow();
};

// "GoodsComBoedit": a group chosen from the list or typed, 200 wide.
class TGoodsComBoeditRow : public TGoodsPropertyRow {
  Q_OBJECT
 public:
  TGoodsComBoeditRow();
};

// "GoodsFile": a file's name and the button that chooses it.
class TGoodsFileRow : public TGoodsPropertyRow {
  Q_OBJECT
 public:
  TGoodsFileRow();
};

// "GoodsMoney": an edit and the list of its associated rule (a currency).
class TGoodsMoneyRow : public TGoodsPropertyRow {
  Q_OBJECT
 public:
  TGoodsMoneyRow();
};

// "GoodsComBobox": an entry of a list, 100 wide.
class TGoodsComBoboxRow : public TGoodsPropertyRow {
  Q_OBJECT
 public:
  TGoodsComBoboxRow();
};

}  // namespace ui
