#pragma once

#include <filesystem>
#include <string>

#include "framework/core/Ref.h"
#include "inquiry/data/FetchDb.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/mail/MailComplex.h"

namespace inquiry {

// The mail-part store: the composite mail of an inquiry or a cloud mail,
// kept under the record's id as files in the account's Mails folder
// (inquiry/inquiry/MailPartFiles.h) described by the rows of MailComplex and
// MailComplexFile in the account's database. Every operation runs under the
// database's lock (IFetchDb::DbLock) from start to end, transactions and
// file copies included, so the main thread and the mail thread never mix
// their statements on the shared connection.
class TSqliteDbMail {
 public:
  TSqliteDbMail() = delete;

  // MailComplexFile.Type
  enum TPartType : int {
    ptRaw = 0,
    ptMessageHeader = 1,
    ptHtmlBody = 2,
    ptHtmlFile = 3,
    ptAttachment = 4,
  };

  // Stores the mail under aId: its header file is written, then in one
  // transaction earlier parts of aId are marked superseded, the mail's row
  // is written and header, body, inline files and attachments are stored;
  // then every superseded part of the account is swept (a failing sweep is
  // logged and waits for the next one). True when a live row of aId
  // existed. A failure of the first transaction rolls it back, removes the
  // part files it had stored and passes on (EInOutError for a copy the
  // system refused); kTextMailDbNotOpen without a database.
  static bool SaveMailComplex(IFetchDb* aFetchDb, const std::filesystem::path& aMailsPath,
                              const std::string& aId, TRcMailComplex* aMailComplex);
  // A new composite mail with every part extracted into new temporary
  // files, or nil when no live row of aId exists (or there is no database).
  // A part stored in neither form gives a part whose file does not exist. A
  // damaged archive raises EZipException; the files made so far go with the
  // dropped mail.
  static vostra::Ref<TRcMailComplex> LoadMailComplex(IFetchDb* aFetchDb,
                                                     const std::filesystem::path& aMailsPath,
                                                     const std::string& aId);
  // Whether LoadMailComplex would find a mail of aId, without reading it.
  static bool HasMailComplex(IFetchDb* aFetchDb, const std::string& aId);
  // Sweeps the account's superseded parts, files first, in one transaction:
  // 1 when there was nothing to sweep, 0 when parts were swept, -1 when the
  // sweep failed and was rolled back (or there is no database).
  static int DeleteMailComplex(IFetchDb* aFetchDb, const std::filesystem::path& aMailsPath);
  // Inside the caller's transaction, under the account's lock: the mail of
  // aId is no longer stored (its row goes) and its parts are superseded, for
  // the next sweep to remove. Nothing when none is stored.
  static void SupersedeMailComplex(TSQLiteDatabase& aDb, const std::string& aId);
  // Stores one part under a new part id (a valid one as a file, compressed
  // when IsCompressedPart says so) and writes its row; gives the part id.
  // Runs inside the caller's transaction.
  static std::string CopyFileAndInsertComplexFile(
      IFetchDb* aFetchDb, const std::filesystem::path& aMailsPath, bool aNeedTranslate,
      const std::string& aFileName, const std::string& aRealFileName, const std::string& aContentId,
      bool aValid, int aSortNumber, int aType, const std::string& aId);
};

}  // namespace inquiry
