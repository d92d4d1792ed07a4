#include "inquiry/inquiry/AccountMails.h"

#include <system_error>

#include "framework/core/Exception.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/res/ResPath.h"

namespace inquiry {

TAccountMails AccountMailsOf(const TRcResPath* aResPath, bool aMakeFolder) {
  CheckAccountPrefixedPath(aResPath);
  TAccountManager* accounts = AccountManager();
  if (accounts == nullptr) throw vostra::Exception(kTextAccountManagerNotBuilt);
  const vostra::Ref<TRcAccount> account = accounts->GetAccount(aResPath);
  const auto* stored = dynamic_cast<const TRcAccountForSqlite*>(account.get());
  TAccountMails mails;
  if (stored == nullptr || !stored->HasDb()) return mails;
  mails.FetchDb = stored->FetchDb();
  mails.MailsPath = TRcAccountForSqlite::PathByResId(aResPath->At(0)) / kTextMailsFolder;
  if (aMakeFolder) {
    std::error_code error;
    std::filesystem::create_directories(mails.MailsPath, error);
    if (error) throw vostra::EInOutError(error.message());
  }
  return mails;
}

}  // namespace inquiry
