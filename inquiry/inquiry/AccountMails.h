#pragma once

#include <filesystem>
#include <string>

#include "framework/core/Ref.h"
#include "inquiry/data/FetchDb.h"

namespace inquiry {

class TMyIdMessage;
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
// Whether a mail is stored under the path's last id, nothing extracted.
bool HasAccountMailComplex(const TRcResPath* aResPath);
// Stores aMailComplex under the path's last id, making the Mails folder when
// missing; without an Account.db it raises kTextMailDbNotOpen, a nil mail
// vostra::EArgumentNil.
void SaveAccountMailComplex(const TRcResPath* aResPath, TRcMailComplex* aMailComplex);
// Sweeps the superseded parts of the path's account, making the Mails folder
// when missing; nothing without an Account.db.
void SweepAccountMailParts(const TRcResPath* aResPath);

// The other party of a record's mail (its header) by the record's direction: the only
// recipient of a mail written here (1; empty unless there is exactly one),
// the sender of a received one (2), else empty.
std::string ContactOfMail(const TMyIdMessage& aHeader, int aDirection);

}  // namespace inquiry
