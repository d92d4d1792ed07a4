/*
 * Gives the screens one set of stateless calls for boxes, links, text checks and lookups of
 * display data. The message calls all end in the presenter's Show and wait there for its result.
 * Links are checked here before they reach UrlOpener, and SignOnUrl only builds a link without
 * opening it. The lookups ask the business managers or walk fixed tables, and answer a failed
 * lookup with a null, an empty value or a stock text, so callers need no error path for it.
 */
#include "ui/kit/UiUtils.h"

#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/customer/CustomerManager.h"
#include "biz/realplatform/RealPlatformManager.h"
#include "biz/rule/ProductRuleLibraryManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/core/Clock.h"
#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/manager/ResourceManager.h"
#include "framework/platform/SingleInstance.h"
#include "framework/util/Md5.h"
#include "framework/util/Regex.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/config/ConfigManager.h"
#include "ui/UiTexts.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/PopupIndustry.h"
#include "ui/kit/ProductState.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/UiSettings.h"
#include "ui/kit/UrlOpener.h"

namespace ui {

namespace {

using vostra::MakeRef;
using vostra::TResId;

int ShowBox(const char* aTitle, const std::string& aMsg, TMsgDlgType aType, TMsgDlgButtons aButtons,
            TMsgDlgBtn aDefault = mbYes) {
  return MessageBoxPresenter().Show({aTitle, aMsg, aType, aButtons, aDefault});
}

// Runs while the arguments of Show are built, so a value outside the enum throws before any box
// appears.
TMsgDlgButtons ButtonsOf(TMsgButtonType aButton) {
  switch (aButton) {
    case mbtYesNO: return mbsYesNo;
    case mbtOKCancel: return mbsOKCancel;
  }
  throw vostra::Exception(kTextDialogTypeError);
}

// The platform's number is its id in text form: type 3 is the child "3" of the platform folder.
vostra::IResPath RealPlatformPath(int aType) {
  return biz::BizRealPlatformManager()->FolderPath()->Append(
      MakeRef<TResId>(biz::ResType_RealPlatform, std::to_string(aType)));
}

QString SchemeOf(const std::string& aUrl) {
  return QUrl(QString::fromStdString(aUrl)).scheme().toLower();
}

// Whether a sign-on token may go with aLink: to a host of the program's own
// servers or of SignOnHosts, over https, or over http while the business
// server itself is reached over http.
bool MayCarrySignOn(const std::string& aLink) {
  // Strict parsing makes a malformed link invalid instead of repairing it, so the host checked
  // below is the host that was written.
  const QUrl url(QString::fromStdString(aLink), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) return false;
  const QString scheme = url.scheme().toLower();
  auto* config = biz::BizConfigManager();
  // With a business server at https, an http link stops here even when its host is a known one.
  // Schemes other than these two stop here in either case.
  if (scheme != "https" && !(scheme == "http" && SchemeOf(config->OrvaneServerUrl()) == "http"))
    return false;
  // A server address left empty in the configuration has an empty host as well. Without the test
  // below, a link with no host would equal it and pass.
  const QString host = url.host().toLower();
  if (host.isEmpty()) return false;
  // Hosts are compared whole, so a link to a.example.com does not match a server at example.com.
  // Both sides are put in lower case first.
  for (const std::string& server : {config->OrvaneServerUrl(), config->FileServerUrl(),
                                    config->ParvexServerUrl(), config->AppUpdateServerUrl()})
    if (QUrl(QString::fromStdString(server)).host().toLower() == host) return true;
  // The settings file is read only when none of the configured servers matched. Its hosts are
  // already in lower case, which the plain comparison relies on.
  const TUiSettings settings = TUiSettings::Load();
  for (const std::string& allowed : settings.SignOnHosts())
    if (QString::fromStdString(allowed) == host) return true;
  return false;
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

// The text is finished before the plain overload gets it, so a percent sign inside a value is
// shown and not read as a format again.
int TUiUtils::AlertConfirmationMsgDlg(const std::string& aMsg, fmt::printf_args aArgs,
                                      TMsgButtonType aButton) {
  return AlertConfirmationMsgDlg(vostra::VSafeSprintf(aMsg, aArgs), aButton);
}

// No, Cancel or any other result runs nothing, and an empty aProc is allowed. aProc runs before
// this call returns, after the box has given its answer.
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

void TUiUtils::AlertSysErrorMsgDlg(const vostra::Ref<vostra::IError>& aError, int aLevel) {
  std::string text = GoodStringOfError(aError, aLevel);
  AlertErrorMsgDlg(text.empty() ? std::string(kTextCannotReachServerEllipsis) : text);
}

// Can return an empty text. AlertSysErrorMsgDlg puts a stock sentence in its place, and other
// callers have to handle it themselves.
std::string TUiUtils::GoodStringOfError(const vostra::Ref<vostra::IError>& aError, int aLevel) {
  return TGoodError::GoodOfError(aError, aLevel);
}

std::string TUiUtils::EncryDes(const std::string& aStr) {
  return inquiry::ConfigManager()->EncryDes(aStr);
}

std::string TUiUtils::DecryDes(const std::string& aStr) {
  return inquiry::ConfigManager()->DecryDes(aStr);
}

bool TUiUtils::CheckEmail(const std::string& aStr) {
  static const vostra::TRegex kEmail(R"(\w+([-+.']\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)");
  return kEmail.IsMatch(aStr);
}

bool TUiUtils::CheckPsd(const std::string& aPsd) {
  // ASCII digits: the framework's expressions read "\d" as any Unicode digit.
  static const vostra::TRegex kAllowed("[A-Za-z0-9_]+");
  // The length counts UTF-16 units, while the match below is measured against the size in bytes.
  // The two agree for accepted text, since that is plain ASCII.
  std::size_t length = vostra::Utf16Length(aPsd);
  if (length < 6 || length > 20) return false;
  vostra::TRegexMatch match;
  // The search may stop at a part of the text, so the match has to start at 0 and cover
  // everything. "abc 12" has a good length of 6, but its first match is "abc" with length 3, and
  // it is refused.
  return kAllowed.Search(aPsd, match) && match.Offset(0) == 0 && match.Length(0) == aPsd.size();
}

bool TUiUtils::IsFirstInstance() {
  vostra::Ref<vostra::IError> error;
  // An error is only logged; the answer of the lock call is passed on unchanged.
  const bool first = vostra::platform::IsFirstInstance(kSingleInstanceName, &error);
  if (error)
    vostra::TLog::OFmt(vostra::lolError, kLogSingleInstanceLockFailed, kSingleInstanceName,
                       vostra::TError::MessageOf(error));
  return first;
}

bool TUiUtils::OpenUrl(const std::string& aUrl, bool aAllowMailto) {
  QUrl url(QString::fromStdString(aUrl), QUrl::StrictMode);
  QString scheme = url.scheme().toLower();
  bool web = (scheme == "http" || scheme == "https") && !url.host().isEmpty();
  bool mail = aAllowMailto && scheme == "mailto" && !url.path().isEmpty();
  if (!url.isValid() || url.isRelative() || !(web || mail)) {
    vostra::TLog::OFmt(vostra::lolWorn, kLogUrlRefused, scheme.toStdString(),
                       url.host().toStdString());
    return false;
  }
  if (UrlOpener().Open(url)) return true;
  vostra::TLog::OFmt(vostra::lolWorn, kLogUrlNotOpened, scheme.toStdString(),
                     url.host().toStdString());
  return false;
}

// Hands aLink back unchanged on each path that cannot or must not sign on, so the caller can open
// the result without asking which case it was.
std::string TUiUtils::SignOnUrl(const std::string& aLink,
                                const vostra::Ref<biz::IAccount>& aAccount) {
  if (!aAccount || !MayCarrySignOn(aLink)) return aLink;
  const biz::TAccount& account = *aAccount->OAccount();
  // Local wall time read as if it were UTC, in whole seconds, as milliseconds.
  const std::int64_t stamp = vostra::TClock::Current().Now().ToUnixSeconds() * 1000;
  std::string sessionKey;
  // The stored password is itself encrypted, so it is decrypted and then encrypted again together
  // with the id and the time. For id "u7" the plain text is "u7_", the password, "_" and the
  // stamp. Both steps can throw on text they cannot handle, and the catch keeps that from stopping
  // the user from opening the link.
  try {
    sessionKey =
        EncryDes(account.RealId + "_" + DecryDes(account.Password) + "_" + std::to_string(stamp));
  } catch (const std::exception&) {
    // A token that cannot be read signs nobody on.
    vostra::TLog::O(vostra::lolWorn, "sign-on not added: the login token cannot be used");
    return aLink;
  }
  // The id is escaped because it may hold characters with a meaning in a query: "a+b" becomes
  // "a%2Bb". Both parts are added with "&", so aLink must already have its "?" and a first
  // parameter.
  const QByteArray userId = QUrl::toPercentEncoding(QString::fromStdString(account.RealId));
  return aLink + "&userID=" + userId.toStdString() + "&sessionKey=" + sessionKey;
}

// Either function may be empty; the overlay is still shown and hidden. aInitProc runs off the main
// thread and so must not touch widgets, which aCompletionProc may do.
void TUiUtils::ProgressHud(QWidget* aControl, const std::string& aText,
                           std::function<void()> aInitProc, std::function<void()> aCompletionProc) {
  auto hud = MakeRef<TControlProgressHud>(aControl, 0.0);
  TProgressUtils::ProgressHud(
      hud, aText, false, nullptr, nullptr,
      [init = std::move(aInitProc)](const vostra::Ref<IProgressHud>&,
                                    const vostra::Ref<IUiQueue>&) {
        if (init) init();
      },
      [completion = std::move(aCompletionProc)](const vostra::Ref<IProgressHud>& aHud, bool) {
        // The overlay goes first: the completion may show a box or put the
        // focus back into what the overlay covered.
        aHud->Hide();
        if (completion) completion();
      });
}

void TUiUtils::AlertGetIndustry(QWidget* aControl,
                                std::function<void(const vostra::IResPath& aPath)> aPathProc) {
  // The open popup keeps the picker.
  MakeRef<TAlertIndustry>(aControl, std::move(aPathProc))->Show();
}

std::string TUiUtils::FileToMd5(const std::filesystem::path& aFileName) {
  std::error_code ec;
  // With an error code, a failed lookup counts as a missing file and gives an empty text instead
  // of throwing.
  if (!std::filesystem::exists(aFileName, ec)) return {};
  return vostra::UpperCase(vostra::Md5HexOfFile(aFileName));
}

// The path is built in two steps: the account under the account folder, then the group of all
// customers under that account's customer folder.
vostra::IResPath TUiUtils::AllCustomersGroupPath() {
  vostra::IResPath account = biz::BizAccountManager()->AccountFolderPath()->Append(
      MakeRef<TResId>(biz::ResType_Account, "1"));
  return biz::BizCustomerManager()->CustomerFolderPath(account)->Append(
      MakeRef<TResId>(biz::ResType_CustomerGroup, biz::TResPathUtils::Biz_CustomerGroupId_All()));
}

// Reads the customers one by one after listing them, so the time it takes grows with their number.
std::vector<std::string> TUiUtils::GetCustomers() {
  auto visitor =
      biz::BizResourceManager()->List(AllCustomersGroupPath(), biz::ResType_Customer, nullptr);
  std::vector<std::string> emails;
  if (!visitor) return emails;
  for (int i = 0; i < visitor->Count(); ++i) {
    visitor->Move(i);
    auto customer = biz::BizCustomerManager()->GetCustomer(visitor->Current());
    // A customer that cannot be read still takes its place, so entry i belongs to row i of the
    // list.
    emails.push_back(customer ? customer->OCustomer()->Email : std::string());
  }
  return emails;
}

std::string TUiUtils::GetPlatformName(int aType) {
  // Zero means no platform, so it is answered without asking the manager. GetPlatformImage does
  // the same with a null pixmap.
  if (aType == 0) return kTextOtherInquiry;
  auto platform = biz::BizRealPlatformManager()->GetRealPlatform(RealPlatformPath(aType));
  return platform ? platform->ORealPlatform()->Name : std::string(kTextOtherInquiry);
}

QPixmap TUiUtils::GetPlatformImage(int aType, bool aIsWhite) {
  if (aType == 0) return {};
  biz::IBitmap icon =
      biz::BizRealPlatformManager()->GetRealPlatformIcon(RealPlatformPath(aType), aIsWhite);
  return icon ? QPixmap::fromImage(icon->Obj().Image()) : QPixmap();
}

// Works in two steps: the library finds the path of the rule for the class, then loads the rule
// from it. Without a path nothing is loaded and the result is null, which callers have to check.
vostra::Ref<biz::IProductRule> TUiUtils::GetProductRule(const vostra::IResPath& aPath,
                                                        const std::string& aClassId) {
  auto* library = biz::BizProductRuleLibraryManager();
  vostra::IResPath rulePath = library->SearchRulePath(aPath, aClassId);
  return rulePath ? library->GetRule(rulePath) : nullptr;
}

// Takes a plain int, so a number outside the known states can arrive and gets the unknown text.
std::string TUiUtils::GetProductStatus(int aIndex, bool aIsQuellinShop) {
  switch (aIndex) {
    case psListed: return aIsQuellinShop ? kTextProductSupplying : kTextProductListed;
    case psNewlyListed: return kTextProductNewlyListed;
    case psDelisted: return kTextProductDelisted;
    case psNotListed: return kTextProductNotListed;
    case psNewlyAdded: return kTextProductNewlyAdded;
    case psListingReview:
      return aIsQuellinShop ? kTextProductSupplyReview : kTextProductListingReview;
    case psDeleted: return kTextProductDeleted;
    case psIncomplete: return kTextProductIncomplete;
    default: return kTextUnknown;
  }
}

// An id missing from the table gives the unknown text. LangStrTOLangID turns that text into
// kUnknownLanguageId, so such an id does not survive the way there and back.
std::string TUiUtils::LangIdTOLangStr(int aLangId) {
  for (const TLanguageText& language : kLanguageTexts)
    if (language.Id == aLangId) return language.Name;
  return kTextUnknown;
}

int TUiUtils::LangStrTOLangID(const std::string& aLangStr) {
  for (const TLanguageText& language : kLanguageTexts)
    if (aLangStr == language.Name) return language.Id;
  return kUnknownLanguageId;
}

// The result is the key that GetLangMarkText takes: id to style name here, style name to mark
// there. The names are compared exactly, including case.
std::string TUiUtils::GetLangStyleName(int aLangId) {
  for (const TLanguageText& language : kLanguageTexts)
    if (language.Id == aLangId) return language.StyleName;
  return {};
}

std::string TUiUtils::GetLangMarkText(const std::string& aStyleName) {
  for (const TLanguageMark& mark : kLanguageMarks)
    if (aStyleName == mark.StyleName) return mark.Mark;
  return {};
}

}  // namespace ui
