#include "ui/kit/UiUtils.h"

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/SingleInstance.h"
#include "framework/util/Md5.h"
#include "ui/UiTexts.h"

namespace ui {

namespace {

int ShowBox(const char* aTitle, const std::string& aMsg, TMsgDlgType aType, TMsgDlgButtons aButtons,
            TMsgDlgBtn aDefault = mbYes) {
  return MessageBoxPresenter().Show({aTitle, aMsg, aType, aButtons, aDefault});
}

TMsgDlgButtons ButtonsOf(TMsgButtonType aButton) {
  switch (aButton) {
    case mbtYesNO: return mbsYesNo;
    case mbtOKCancel: return mbsOKCancel;
  }
  throw vostra::Exception(kTextDialogTypeError);
}

}  // namespace

void TUiUtils::AlertErrorMsgDlg(const std::string& aMsg) {
  ShowBox(kTitleError, aMsg, mtError, mbsOK);
}

void TUiUtils::AlertWarnMsgDlg(const std::string& aMsg) {
  ShowBox(kTitleWarning, aMsg, mtWarning, mbsOK);
}

void TUiUtils::AlertInformationMsgDlg(const std::string& aMsg) {
  ShowBox(kTitleInformation, aMsg, mtInformation, mbsOK);
}

int TUiUtils::AlertConfirmationMsgDlg(const std::string& aMsg, TMsgButtonType aButton) {
  return ShowBox(kTitleConfirmation, aMsg, mtConfirmation, ButtonsOf(aButton));
}

void TUiUtils::AlertConfirmationMsgDlg(const std::string& aMsg, TMsgButtonType aButton,
                                       const std::function<void()>& aProc) {
  int result = AlertConfirmationMsgDlg(aMsg, aButton);
  if ((result == mrYes || result == mrOk) && aProc) aProc();
}

int TUiUtils::AlertCustomMsgDlg(const std::string& aTitle, const std::string& aMsg,
                                TMsgDlgType aMsgType, TMsgButtonType aButton,
                                TMsgDlgBtn aDefaultButton) {
  return MessageBoxPresenter().Show({aTitle, aMsg, aMsgType, ButtonsOf(aButton), aDefaultButton});
}

bool TUiUtils::IsFirstInstance() { return vostra::platform::IsFirstInstance(kSingleInstanceName); }

std::string TUiUtils::FileToMd5(const std::filesystem::path& aFileName) {
  std::error_code ec;
  if (!std::filesystem::exists(aFileName, ec)) return {};
  return vostra::UpperCase(vostra::Md5HexOfFile(aFileName));
}

}  // namespace ui
