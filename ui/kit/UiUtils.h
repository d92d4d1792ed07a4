#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "ui/kit/MessageBoxPresenter.h"

namespace ui {

enum TMsgButtonType { mbtYesNO = 0, mbtOKCancel = 1 };

// The helpers through which every screen reports and asks. Main thread only.
class TUiUtils {
 public:
  TUiUtils() = delete;

  static void AlertErrorMsgDlg(const std::string& aMsg);
  static void AlertWarnMsgDlg(const std::string& aMsg);
  static void AlertInformationMsgDlg(const std::string& aMsg);
  // A question box; returns its modal result (mrYes/mrNo or mrOk/mrCancel).
  // Raises "对话框类型错误" for another button type.
  static int AlertConfirmationMsgDlg(const std::string& aMsg, TMsgButtonType aButton);
  // The same; runs aProc when the answer is Yes or OK.
  static void AlertConfirmationMsgDlg(const std::string& aMsg, TMsgButtonType aButton,
                                      const std::function<void()>& aProc);
  static int AlertCustomMsgDlg(const std::string& aTitle, const std::string& aMsg,
                               TMsgDlgType aMsgType, TMsgButtonType aButton,
                               TMsgDlgBtn aDefaultButton);

  // Takes the program's single-instance lock for the life of the process;
  // true when no other copy holds it.
  static bool IsFirstInstance();
  // MD5 of the file's bytes as 32 upper-case hexadecimal digits; empty when
  // the file does not exist.
  static std::string FileToMd5(const std::filesystem::path& aFileName);
};

}  // namespace ui
