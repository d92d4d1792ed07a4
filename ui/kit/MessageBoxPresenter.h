#pragma once

#include <memory>
#include <string>

namespace ui {

// Icon kind of a message box.
enum TMsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3 };

// Button set of a message box.
enum TMsgDlgButtons : int { mbsYesNo = 0, mbsOKCancel = 2, mbsOK = 11 };

// Which button has the focus at first.
enum TMsgDlgBtn : int { mbYes = 0, mbNo = 1, mbOK = 2, mbCancel = 3 };

// Modal results of a box. A box with one button answers mrCancel, like the
// close button of every box but a Yes/No one, which answers mrNo.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

struct TMessageBoxRequest {
  std::string Title;
  std::string Text;  // shown as plain text
  TMsgDlgType Type = mtInformation;
  TMsgDlgButtons Buttons = mbsOK;
  TMsgDlgBtn DefaultButton = mbYes;
};

// Shows message boxes modally. The program uses the Qt one; tests put a
// recording one in its place.
class IMessageBoxPresenter {
 public:
  virtual ~IMessageBoxPresenter() = default;
  // Shows the box and returns its modal result.
  virtual int Show(const TMessageBoxRequest& aRequest) = 0;
};

class TQtMessageBoxPresenter : public IMessageBoxPresenter {
 public:
  int Show(const TMessageBoxRequest& aRequest) override;
};

// The presenter in use; main thread only.
IMessageBoxPresenter& MessageBoxPresenter();
// Puts aPresenter in place; nullptr puts the Qt presenter back.
void SetMessageBoxPresenter(std::shared_ptr<IMessageBoxPresenter> aPresenter);

}  // namespace ui
