#pragma once

#include <fmt/printf.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "biz/account/Account.h"
#include "biz/rule/ProductRule.h"
#include "framework/error/Error.h"
#include "framework/typ/ResPath.h"
#include "ui/kit/MessageBoxPresenter.h"

class QPixmap;
class QWidget;

namespace ui {

enum TMsgButtonType : int { mbtYesNO = 0, mbtOKCancel = 1 };

// The helpers through which every screen reports and asks. Main thread only,
// but for GetCustomers, which reaches the business server and belongs on a
// worker.
class TUiUtils {
 public:
  TUiUtils() = delete;

  static void AlertErrorMsgDlg(const std::string& aMsg);
  static void AlertWarnMsgDlg(const std::string& aMsg);
  static void AlertInformationMsgDlg(const std::string& aMsg);
  // A question box; returns its modal result (mrYes/mrNo or mrOk/mrCancel).
  // Raises "对话框类型错误" for another button type.
  static int AlertConfirmationMsgDlg(const std::string& aMsg, TMsgButtonType aButton);
  // The same with aMsg a printf format filled with aArgs
  // (fmt::make_printf_args(...)); a format that does not fit its values is
  // shown as it stands. Values never become formats.
  static int AlertConfirmationMsgDlg(const std::string& aMsg, fmt::printf_args aArgs,
                                     TMsgButtonType aButton);
  // The plain question; runs aProc when the answer is Yes or OK.
  static void AlertConfirmationMsgDlg(const std::string& aMsg, TMsgButtonType aButton,
                                      const std::function<void()>& aProc);
  static int AlertCustomMsgDlg(const std::string& aTitle, const std::string& aMsg,
                               TMsgDlgType aMsgType, TMsgButtonType aButton,
                               TMsgDlgBtn aDefaultButton);
  // An error box with the user's text of aError at aLevel (a TErrorLevel);
  // "无法访问服务器..." when that text is empty.
  static void AlertSysErrorMsgDlg(const vostra::Ref<vostra::IError>& aError, int aLevel);
  static std::string GoodStringOfError(const vostra::Ref<vostra::IError>& aError, int aLevel);

  // The DES text form of passwords and tokens under the program's key. Raises
  // "密码含有不支持的字符" for a character above U+00FF. Never log either side.
  static std::string EncryDes(const std::string& aStr);
  static std::string DecryDes(const std::string& aStr);
  // The text holds an e-mail address somewhere.
  static bool CheckEmail(const std::string& aStr);
  // 6 to 20 letters, digits and underscores.
  static bool CheckPsd(const std::string& aPsd);

  // Takes the program's single-instance lock for the life of the process;
  // true when no other copy holds it.
  static bool IsFirstInstance();
  // Opens an absolute http or https link (mailto too when aAllowMailto) in
  // the system's program for it. Anything else (local files, scripts, other
  // schemes, relative texts) is refused and logged by scheme and host only,
  // since links may carry tokens. False when refused or not opened.
  static bool OpenUrl(const std::string& aUrl, bool aAllowMailto = false);
  // A trade platform's link that signs the logged-in aAccount on there:
  // aLink + "&userID=" + its user id + "&sessionKey=" + a token of the id,
  // the password and the time. The token is as good as the password, so it
  // goes only to one of the program's own servers (or a host of [Links]
  // SignOnHosts in Orvane.cfg) over https, or over http while the business
  // server is reached so; any other link, and every link while nobody is
  // logged in (nil), comes back as it is. Never log the result.
  static std::string SignOnUrl(const std::string& aLink,
                               const vostra::Ref<biz::IAccount>& aAccount);
  // Runs aInitProc on a worker of its own under a waiting overlay with aText
  // inside aControl (no dimming, no cancel), then hides the overlay and runs
  // aCompletionProc on the main thread.
  static void ProgressHud(QWidget* aControl, const std::string& aText,
                          std::function<void()> aInitProc, std::function<void()> aCompletionProc);
  // Opens the industry picker below aControl; the chosen industry's path
  // goes to aPathProc.
  static void AlertGetIndustry(QWidget* aControl,
                               std::function<void(const vostra::IResPath& aPath)> aPathProc);
  // MD5 of the file's bytes as 32 upper-case hexadecimal digits; empty when
  // the file does not exist.
  static std::string FileToMd5(const std::filesystem::path& aFileName);

  // E-mail addresses of the customers in local account "1"'s group of all
  // customers, in list order (empty for one that cannot be read); none when
  // the list fails. Reaches the server: run it on a progress queue.
  static std::vector<std::string> GetCustomers();
  // The path of local account "1"'s group of all customers, whose children
  // are the logged-in user's customers.
  static vostra::IResPath AllCustomersGroupPath();
  // The name of a platform kind; "其他询盘" for 0 or a kind not in the table.
  static std::string GetPlatformName(int aType);
  // The kind's white or coloured icon; null for 0 or a kind without one.
  static QPixmap GetPlatformImage(int aType, bool aIsWhite);
  // The rule of a product class in the library of aPath's platform; nil when none.
  static vostra::Ref<biz::IProductRule> GetProductRule(const vostra::IResPath& aPath,
                                                       const std::string& aClassId);
  // The state text of a product (aIndex a TProductState); aIsQuellinShop for
  // the distribution platform, which names states 1 and 6 in its own words.
  static std::string GetProductStatus(int aIndex, bool aIsQuellinShop);

  static std::string LangIdTOLangStr(int aLangId);
  // kUnknownLanguageId (9997) for "未知" and any text not in the table.
  static int LangStrTOLangID(const std::string& aLangStr);
  // The style name of a language mark; empty for a language without one.
  static std::string GetLangStyleName(int aLangId);
  // The text of the mark of that style name ("EN"); empty for none.
  static std::string GetLangMarkText(const std::string& aStyleName);
};

}  // namespace ui
