#pragma once

#include <filesystem>

#include "framework/core/Ref.h"
#include "inquiry/data/FetchDb.h"

namespace inquiry {

class TRcMailComplex;
class TRcResPath;

// Where the mail parts of a path's account live: the account's database
// (with its lock) and its folder Accounts/<account>/Mails/.
struct TAccountMails {
  // Nil while the account has no Account.db.
  vostra::Ref<IFetchDb> FetchDb;
  std::filesystem::path MailsPath;
};

// The mail parts of the account of the path's first id; aMakeFolder makes
// the Mails folder when it is missing (EInOutError when it cannot be made).
// A path without an account id and a missing account manager raise.
TAccountMails AccountMailsOf(const TRcResPath* aResPath, bool aMakeFolder);

// The mail stored under the path's last id, its parts extracted into
// temporary files; nil when none is stored or the account has no Account.db.
vostra::Ref<TRcMailComplex> LoadAccountMailComplex(const TRcResPath* aResPath);
// Stores aMailComplex under the path's last id, making the Mails folder when
// missing; without an Account.db it raises kTextMailDbNotOpen.
void SaveAccountMailComplex(const TRcResPath* aResPath, TRcMailComplex* aMailComplex);
// Sweeps the superseded parts of the path's account, making the Mails folder
// when missing; nothing without an Account.db.
void SweepAccountMailParts(const TRcResPath* aResPath);

}  // namespace inquiry
