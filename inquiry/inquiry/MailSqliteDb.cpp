/*
 * Saves, loads and deletes composite mails as database rows plus files, tied together by a
 * generated part id. Replacing or superseding a mail marks its old parts in the database, and
 * Sweep later removes their files and rows. A save commits its new rows before it sweeps, and on
 * failure removes its new files itself, since a rollback does not reach the disk. A load turns the
 * part rows into temporary files hung on a new mail object, then derives the display body from
 * them. Methods that take an IFetchDb hold its lock throughout, while SupersedeMailComplex relies
 * on its caller's.
 */
#include "inquiry/inquiry/MailSqliteDb.h"

#include <exception>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "inquiry/Texts.h"
#include "inquiry/data/AccountTables.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/inquiry/MailPartFiles.h"
#include "inquiry/mime/IdMessageBuilder.h"
#include "inquiry/util/LogCaught.h"
#include "inquiry/util/MailUtils.h"

namespace inquiry {

namespace fs = std::filesystem;

namespace {

// The writing paths raise here for a null aFetchDb as well as for one without a database.
// HasMailComplex, LoadMailComplex and DeleteMailComplex test for both themselves and answer false,
// nil or -1.
TSQLiteDatabase& RequireDb(IFetchDb* aFetchDb) {
  TSQLiteDatabase* db = aFetchDb ? aFetchDb->Db() : nullptr;
  if (!db) throw vostra::Exception(kTextMailDbNotOpen);
  return *db;
}

bool LiveRowExists(TSQLiteDatabase& aDb, const std::string& aId) {
  return aDb.GetTableValue(std::string(sql::kCountLiveMailComplex),
                           [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aId); }) > 0;
}

fs::path PathOf(const std::string& aUtf8) { return vostra::platform::PathFromUtf8(aUtf8); }

// A row's part id names a file only when it has the store's own form; any
// other row (a database that something else wrote) is passed over with a
// warning, its file neither read nor removed.
bool UsablePartId(const std::string& aPartId) {
  if (IsPartId(aPartId)) return true;
  std::string shown;
  // The id may hold arbitrary bytes of any length, so at most 64 of them are shown and those
  // outside printable ASCII are escaped. A line feed in an id therefore cannot break the log line.
  for (unsigned char c : aPartId.substr(0, 64)) {
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      shown += "\\x";
      vostra::AppendHexByte(shown, c);
    }
  }
  vostra::TLog::O(vostra::lolWorn, kLogPartIdRefused, shown);
  return false;
}

// The part into a new temporary file named after the row's name (which
// came with a received mail and is cleaned on the way); the file is not
// made when the part is stored in neither form.
std::string ExtractToTempFile(const fs::path& aMailsPath, const std::string& aPartId,
                              const std::string& aFileName) {
  std::string target = TRcMailComplex::GetTempFileName(aFileName);
  ExtractPartFile(aMailsPath, aPartId, PathOf(target));
  return target;
}

// The sweep of superseded parts; raises what failed, after the rollback.
bool Sweep(TSQLiteDatabase& aDb, const fs::path& aMailsPath) {
  aDb.BeginTransaction();
  try {
    std::vector<std::string> partIds;
    // The ids are copied out and the select is closed before the delete below changes the same
    // table. SQLite does not define what a running select sees of rows changed under it on its own
    // connection.
    auto rows = aDb.GetUniTable(std::string(sql::kSelectSupersededMailComplexFiles));
    for (; !rows->Eof(); rows->Next()) partIds.push_back(rows->FieldAsString(0));
    rows.reset();
    // Files go before rows: when a removal raises, the rollback keeps all the rows, so the next
    // sweep finds the ids again, and files already gone do not disturb it. A refused id keeps its
    // file, but its row is still covered by the delete.
    for (const std::string& partId : partIds)
      if (UsablePartId(partId)) RemovePartFiles(aMailsPath, partId);
    if (!partIds.empty()) aDb.ExecSQL(std::string(sql::kDeleteSupersededMailComplexFiles));
    aDb.Commit();
    return !partIds.empty();
  } catch (...) {
    aDb.RollbackQuietly();
    throw;
  }
}

// For error paths: what stays is logged.
void RemovePartFilesQuietly(const fs::path& aMailsPath, const std::string& aPartId) {
  // This runs inside catch blocks, where an escaping exception would replace the one about to be
  // rethrown and would end the caller's loop before the remaining parts are removed.
  try {
    RemovePartFiles(aMailsPath, aPartId);
  } catch (...) {
    LogCaught(vostra::lolError, kLogMailPartNotRemoved);
  }
}

}  // namespace

std::string TSqliteDbMail::CopyFileAndInsertComplexFile(
    IFetchDb* aFetchDb, const fs::path& aMailsPath, bool aNeedTranslate,
    const std::string& aFileName, const std::string& aRealFileName, const std::string& aContentId,
    bool aValid, int aSortNumber, int aType, const std::string& aId) {
  // SaveMailComplex already holds this lock when it calls here, so the lock must allow the same
  // thread to take it again.
  TFetchDbLocker locker(aFetchDb);
  TSQLiteDatabase& db = RequireDb(aFetchDb);
  std::string partId = NewHexId();
  // An invalid part gets a row and an id but no file.
  if (aValid) {
    fs::path source = PathOf(aFileName);
    std::error_code ec;
    auto size = fs::file_size(source, ec);
    // A text file notes.txt of 102,400 bytes is compressed and one of 102,399 is copied plainly,
    // as is a .jpg of any size. When the size cannot be read, the value means nothing and the
    // plain form is chosen; StorePartFile then reports a source it cannot read.
    bool compress = !ec && IsCompressedPart(true, static_cast<std::int64_t>(size), aFileName);
    // The file is stored before its row, so a failed copy leaves no row that points to nothing.
    StorePartFile(source, aMailsPath, partId, compress);
  }
  try {
    db.ExecSQL(std::string(sql::kReplaceMailComplexFile), [&](TSQLiteQueryEx& aQuery) {
      aQuery.BindStr(1, partId);
      aQuery.BindStr(2, aId);
      aQuery.BindInteger(3, 0);
      aQuery.BindInteger(4, aType);
      aQuery.BindInteger(5, aSortNumber);
      aQuery.BindBoolean(6, aValid);
      aQuery.BindStr(7, aContentId);
      aQuery.BindStr(8, aRealFileName);
      aQuery.BindBoolean(9, aNeedTranslate);
    });
  } catch (...) {
    // Without its row the file would never be swept.
    RemovePartFilesQuietly(aMailsPath, partId);
    throw;
  }
  return partId;
}

bool TSqliteDbMail::SaveMailComplex(IFetchDb* aFetchDb, const fs::path& aMailsPath,
                                    const std::string& aId, TRcMailComplex* aMailComplex) {
  TFetchDbLocker locker(aFetchDb);
  TSQLiteDatabase& db = RequireDb(aFetchDb);
  if (!aMailComplex) throw vostra::Exception(kTextMailComplexNil);
  TRcMailComplex& mail = *aMailComplex;
  std::string subject = vostra::Trim(mail.MessageHeader().Subject);
  // The header part is copied from a file like the others, so that file has to be written before
  // the first store call. A failure here comes before the transaction and changes no rows.
  mail.MessageHeaderSaveToFile();

  bool existed = false;
  // Holds the ids of parts that were stored completely. A part that fails halfway removes its own
  // file in CopyFileAndInsertComplexFile, so the two cleanups together cover each new file.
  std::vector<std::string> stored;
  auto store = [&](bool aNeedTranslate, const std::string& aFileName,
                   const std::string& aRealFileName, const std::string& aContentId, int aSortNumber,
                   TPartType aType) {
    stored.push_back(CopyFileAndInsertComplexFile(aFetchDb, aMailsPath, aNeedTranslate, aFileName,
                                                  aRealFileName, aContentId, true, aSortNumber,
                                                  aType, aId));
  };
  db.BeginTransaction();
  try {
    // Has to be asked before the replace below, after which a live row would be found in any case.
    existed = LiveRowExists(db, aId);
    // The statement receives only the mail id and so nothing that tells new parts from old. It
    // must run before the first store call, or the new parts would be superseded too and swept.
    db.ExecSQL(std::string(sql::kSupersedeMailComplexFiles),
               [&](TSQLiteQueryEx& aQuery) { aQuery.BindStr(1, aId); });
    db.ExecSQL(std::string(sql::kReplaceMailComplex), [&](TSQLiteQueryEx& aQuery) {
      aQuery.BindStr(1, aId);
      aQuery.BindInteger(2, 0);
      aQuery.BindBoolean(3, mail.Extension());
    });
    store(false, mail.GetMsgHeaderFile()->FileName(),
          TRcMailComplex::SubjectPartName(subject, kTextMsgHeaderExtension), "", 0,
          ptMessageHeader);
    store(false, mail.HtmlBody()->FileName(),
          TRcMailComplex::SubjectPartName(subject, kTextHtmlExtension), "", 0, ptHtmlBody);
    // A nil entry stores nothing but still uses up its position: a list of a, nil, c gives the
    // parts 0 and 2. Attachments count from 0 again, the part type keeping the two lists apart.
    int position = 0;
    for (TRcMailComplexHtmlFile* file : *mail.HtmlFileList()) {
      if (file)
        store(false, file->FileName(), ExtractFileName(file->RealFileName()), file->ContentId(),
              position, ptHtmlFile);
      ++position;
    }
    position = 0;
    for (TRcMailComplexAttachmentFile* file : *mail.AttachmentFileList()) {
      if (file)
        store(file->NeedTranslate(), file->FileName(), ExtractFileName(file->RealFileName()), "",
              position, ptAttachment);
      ++position;
    }
    db.Commit();
  } catch (...) {
    db.RollbackQuietly();
    // The rows are gone with the rollback; their files would never be swept.
    for (const std::string& partId : stored) RemovePartFilesQuietly(aMailsPath, partId);
    throw;
  }

  // The sweep waits for the commit because removed files do not come back with a rollback: done
  // earlier, a failed save could cost the old mail its parts. The new mail already stands here, so
  // an error is not passed on to the caller.
  try {
    Sweep(db, aMailsPath);
  } catch (...) {
    LogCaught(vostra::lolError, kLogMailPartSweepFailed);
  }
  return existed;
}

bool TSqliteDbMail::HasMailComplex(IFetchDb* aFetchDb, const std::string& aId) {
  TFetchDbLocker locker(aFetchDb);
  TSQLiteDatabase* db = aFetchDb ? aFetchDb->Db() : nullptr;
  return db && LiveRowExists(*db, aId);
}

vostra::Ref<TRcMailComplex> TSqliteDbMail::LoadMailComplex(IFetchDb* aFetchDb,
                                                           const fs::path& aMailsPath,
                                                           const std::string& aId) {
  TFetchDbLocker locker(aFetchDb);
  TSQLiteDatabase* db = aFetchDb ? aFetchDb->Db() : nullptr;
  if (!db || !LiveRowExists(*db, aId)) return nullptr;

  vostra::Ref<TRcMailComplex> mail = TRcMailComplex::Create();
  auto rows = db->GetUniTable(std::string(sql::kSelectMailComplexFiles),
                              [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aId); });
  for (; !rows->Eof(); rows->Next()) {
    std::string partId = rows->FieldAsString(0);
    if (!UsablePartId(partId)) continue;
    auto type = rows->FieldAsInteger(1);
    bool valid = rows->FieldAsBoolean(2);
    std::string contentId = rows->FieldAsString(3);
    std::string fileName = rows->FieldAsString(4);
    bool needTranslate = rows->FieldAsBoolean(5);
    // Only the raw part heeds its valid flag; the other known types are extracted whatever it
    // says. Raw part, header and body are single, so a further row of such a type replaces the
    // file name set before, while inline files and attachments add up.
    switch (type) {
      case ptRaw:
        mail->Raw()->SetValid(valid);
        if (valid) mail->Raw()->SetFileName(ExtractToTempFile(aMailsPath, partId, fileName));
        break;
      case ptMessageHeader:
        mail->GetMsgHeaderFile()->SetFileName(ExtractToTempFile(aMailsPath, partId, fileName));
        break;
      case ptHtmlBody:
        mail->HtmlBody()->SetFileName(ExtractToTempFile(aMailsPath, partId, fileName));
        break;
      case ptHtmlFile:
        // The temporary Ref keeps the new object alive only until this statement ends, so the list
        // has to take its own reference inside Add. The attachments below depend on the same.
        mail->HtmlFileList()->Add(
            TRcMailComplexHtmlFile::Create(ExtractToTempFile(aMailsPath, partId, fileName),
                                           contentId, fileName)
                .get());
        break;
      case ptAttachment:
        mail->AttachmentFileList()->Add(
            TRcMailComplexAttachmentFile::Create(ExtractToTempFile(aMailsPath, partId, fileName),
                                                 fileName, needTranslate)
                .get());
        break;
      // A row of another type costs the mail only that part; loading goes on.
      default: vostra::TLog::O(vostra::lolWorn, kLogMailPartUnknownType, partId); break;
    }
  }
  rows.reset();

  mail->SetExtension(db->GetTableValue(std::string(sql::kSelectMailComplexPromot),
                                       [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aId); }) ==
                     1);
  // Needs the header file name set in the loop above, and must precede the subject below, which is
  // read from the loaded header.
  mail->MessageHeaderLoadFromFile();

  std::string subject = vostra::Trim(mail->MessageHeader().Subject);
  // SaveMailComplex does not store this derived body. It is built anew after the loop, when the
  // body and the inline files have their temporary names for this load.
  std::string html = TRcMailComplex::MakeNoCidHtmlString(mail->HtmlBody()->ReadHtmlContent(),
                                                         mail->HtmlFileList());
  mail->NoCidHtmlBody()->SetFileName(TRcMailComplex::GetNoCidHtmlBodyFileName(subject));
  mail->NoCidHtmlBody()->WriteHtmlContent(kTextUtf8MetaTag + html);
  return mail;
}

// The two statements belong in one transaction: if only the first took effect, the parts would
// stay unmarked without a mail row, and no sweep would pick them up.
void TSqliteDbMail::SupersedeMailComplex(TSQLiteDatabase& aDb, const std::string& aId) {
  aDb.ExecSQL(std::string(sql::kDeleteMailComplex),
              [&](TSQLiteQueryEx& aQuery) { aQuery.BindStr(1, aId); });
  aDb.ExecSQL(std::string(sql::kSupersedeMailComplexFiles),
              [&](TSQLiteQueryEx& aQuery) { aQuery.BindStr(1, aId); });
}

int TSqliteDbMail::DeleteMailComplex(IFetchDb* aFetchDb, const fs::path& aMailsPath) {
  TFetchDbLocker locker(aFetchDb);
  TSQLiteDatabase* db = aFetchDb ? aFetchDb->Db() : nullptr;
  if (!db) return -1;
  // Sweep has already rolled back when an exception arrives here, so the superseded rows remain
  // for another call.
  try {
    return Sweep(*db, aMailsPath) ? 0 : 1;
  } catch (...) {
    LogCaught(vostra::lolError, kLogMailPartSweepFailed);
    return -1;
  }
}

}  // namespace inquiry
