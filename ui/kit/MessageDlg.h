#pragma once

#include <string>

#include "ui/kit/FormPopupBase.h"
#include "ui/kit/MessageBoxPresenter.h"

class QLabel;
class QScrollArea;

namespace ui {

// The program's message box: a title bar with a small icon and the title, a
// large icon at the left, the message (plain text, wrapped at 262 pixels)
// and one or two buttons at the bottom. The box grows with its message.
class TFrmMsgDlg : public TFrmPopupBase {
  Q_OBJECT

 public:
  static constexpr int kBoxWidth = 450;
  static constexpr int kBoxHeight = 180;
  static constexpr int kTextWidth = 262;
  // A one-line message needs about this much and keeps the designed height.
  static constexpr int kOneLineHeight = 19;
  static constexpr int kIconSize = 72;
  static constexpr int kTitleIconSize = 26;
  static constexpr int kButtonWidth = 125;
  static constexpr int kButtonHeight = 35;
  static constexpr int kFontPixelSize = 14;

  explicit TFrmMsgDlg(QWidget* aParent = nullptr);

  // Makes a box without owner, shows it modally, frees it and returns its
  // modal result.
  static int DoMessageDlag(const std::string& aTitle, const std::string& aMsg, TMsgDlgType aMsgType,
                           TMsgDlgButtons aButtons, TMsgDlgBtn aDefaultButton);

  // Sets the box up for one message (what DoMessageDlag does before showing it).
  void Setup(const std::string& aTitle, const std::string& aMsg, TMsgDlgType aMsgType,
             TMsgDlgButtons aButtons, TMsgDlgBtn aDefaultButton);

  QLabel* TitleImage = nullptr;
  QLabel* TitleText = nullptr;
  QLabel* MsgImage = nullptr;
  QLabel* LabText = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;

 public slots:
  // Esc and the window's close end the box as its close button does.
  void reject() override;

 protected:
  void BtnCloseClick() override;

 private:
  // The text's height when laid out kTextWidth wide.
  int TextHeight(const QString& aText) const;

  QScrollArea* FTextArea = nullptr;
  int FOkResult = mrOk;
  int FCancelResult = mrCancel;
};

}  // namespace ui
