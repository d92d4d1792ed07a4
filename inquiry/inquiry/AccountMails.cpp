/*
 * Connects a resource path to the mail store of its account: the first id selects the account, the
 * last id the mail. AccountMailsOf resolves the database and the Mails folder, and the load,
 * check, save and sweep functions pass both, or just the database, to TSqliteDbMail. A nil FetchDb
 * is the sign of an account without a database, which each caller handles in its own way.
 */
#include "inquiry/inquiry/AccountMails.h"

#include <system_error>

#include "framework/core/Exception.h"
#include "framework/rc/ContainerErrors.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/inquiry/MailSqliteDb.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/res/ResPath.h"

namespace inquiry {

TAccountMails AccountMailsOf(const TRcResPath* aResPath, bool aMakeFolder) {
  CheckAccountPrefixedPath(aResPath);
  const vostra::Ref<TRcAccount> account =
      BuiltSingleton(AccountManager(), kTextAccountManagerNotBuilt).GetAccount(aResPath);
  const auto* stored = dynamic_cast<const TRcAccountForSqlite*>(account.get());
  TAccountMails mails;
  // Leaves before the folder step, so an account without a database gets no Mails folder even when
  // aMakeFolder is true.
  if (stored == nullptr || !stored->HasDb()) return mails;
  mails.FetchDb = stored->FetchDb();
  mails.MailsPath = TRcAccountForSqlite::PathByResId(aResPath->At(0)) / kTextMailsFolder;
  if (aMakeFolder) {
    // An existing folder is no error for create_directories; only a real failure fills the code,
    // which is raised as EInOutError.
    std::error_code error;
    std::filesystem::create_directories(mails.MailsPath, error);
    if (error) throw vostra::EInOutError(error.message());
  }
  return mails;
}

vostra::Ref<TRcMailComplex> LoadAccountMailComplex(const TRcResPath* aResPath) {
  // Fetched first, so a path without a usable last id is turned down before the account is looked
  // up.
  const std::string& id = RequiredLastIdOf(aResPath);
  const TAccountMails mails = AccountMailsOf(aResPath, false);
  if (!mails.FetchDb) return nullptr;
  return TSqliteDbMail::LoadMailComplex(mails.FetchDb.get(), mails.MailsPath, id);
}

bool HasAccountMailComplex(const TRcResPath* aResPath) {
  const std::string& id = RequiredLastIdOf(aResPath);
  const TAccountMails mails = AccountMailsOf(aResPath, false);
  // No database counts as "not stored", and the second test is then skipped.
  return mails.FetchDb && TSqliteDbMail::HasMailComplex(mails.FetchDb.get(), id);
}

void SaveAccountMailComplex(const TRcResPath* aResPath, TRcMailComplex* aMailComplex) {
  // Checked before AccountMailsOf, so a nil mail does not leave a newly made folder behind.
  if (aMailComplex == nullptr) throw vostra::EArgumentNil("aMailComplex");
  const std::string& id = RequiredLastIdOf(aResPath);
  const TAccountMails mails = AccountMailsOf(aResPath, true);
  // Without a database the store raises: the mail must not vanish unnoticed.
  TSqliteDbMail::SaveMailComplex(mails.FetchDb.get(), mails.MailsPath, id, aMailComplex);
}

void SweepAccountMailParts(const TRcResPath* aResPath) {
  const TAccountMails mails = AccountMailsOf(aResPath, true);
  if (!mails.FetchDb) return;
  TSqliteDbMail::DeleteMailComplex(mails.FetchDb.get(), mails.MailsPath);
}

// With direction 1, one recipient gives that address, while two give an empty text, since neither
// is the only party. With direction 2 the first sender counts, even if there are several.
std::string ContactOfMail(const TMyIdMessage& aHeader, int aDirection) {
  if (aDirection == 1) return aHeader.To.size() == 1 ? aHeader.To.front().Address : std::string();
  if (aDirection == 2 && !aHeader.From.empty()) return aHeader.From.front().Address;
  return {};
}

}  // namespace inquiry
