/*
 * Reads and changes the inquiry rows of an account's database and tells observers what changed. A
 * resource path names the target: its second id is the platform, and a last or third id names an
 * inquiry. Work on single records goes through TSqliteDbInquiry, while the lists, counts and bulk
 * updates build SQL here inside a TAccountDbScope, which holds the account's lock. Changing
 * methods let that scope end before they notify, so an observer can read the database again. The
 * SQL text and its numbered parameters are put together by paired helpers that must agree on when
 * a condition has a parameter.
 */
#include "inquiry/inquiry/InquiryManager.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <set>
#include <utility>

#include "biz/inner/Hooks.h"
#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/rc/AutoReleasePool.h"
#include "framework/rc/ContainerErrors.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/inquiry/AccountDbScope.h"
#include "inquiry/inquiry/AccountMails.h"
#include "inquiry/inquiry/CloudMailSqliteDb.h"
#include "inquiry/inquiry/InquirySqliteDb.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mime/EmailAddress.h"
#include "inquiry/server/ServerDriver.h"
#include "inquiry/util/LogCaught.h"

namespace inquiry {

using vostra::MakeRef;
using vostra::Ref;
using TIdList = vostra::TRcList<TRcResId>;

namespace {

// Rows of one platform, or of every platform for "所有平台". The two are
// written apart, so that SQLite finds one platform's rows through the
// account's indexes instead of reading every row. BindPlatform binds what
// WherePlatform asks for at aFirst and gives the number of the next parameter.
std::string WherePlatform(const std::string& aPlatform) {
  // The all-platforms form has no "?" in it, so BindPlatform has to make the same comparison; if
  // the two differed, later parameters would be bound to the wrong numbers. The brackets let
  // callers join the term with "and".
  return aPlatform == kTextAllPlatforms ? "(1 = 1)" : "([PlatformType] = ?)";
}

// With aFirst 1, one platform is bound to parameter 1 and the result is 2; for all platforms
// nothing is bound and the result is 1, so the next value takes that number instead.
int BindPlatform(TSQLiteStatement& aStatement, int aFirst, const std::string& aPlatform) {
  if (aPlatform == kTextAllPlatforms) return aFirst;
  aStatement.BindStr(aFirst, aPlatform);
  return aFirst + 1;
}

// Rows of one buyer, compared whole without regard to ASCII case, or of
// every buyer for "": WhereBuyer and BindBuyer, as for the platform.
std::string WhereBuyer(const std::string& aBuyer) {
  // The empty buyer also takes in rows whose Buyer is NULL, since nothing is tested; a named buyer
  // can't match them, because "=" against NULL is never true in SQL.
  return aBuyer.empty() ? "(1 = 1)" : "([Buyer] = ? COLLATE NOCASE)";
}

// Returns the next free number in the same way as BindPlatform, so that the two calls can be
// nested in the order in which their terms stand in the SQL.
int BindBuyer(TSQLiteStatement& aStatement, int aFirst, const std::string& aBuyer) {
  if (aBuyer.empty()) return aFirst;
  aStatement.BindStr(aFirst, aBuyer);
  return aFirst + 1;
}

// The group a buyer row belongs to in the buyer list: its platform type and
// its buyer folded as SQLite's NOCASE folds.
std::string BuyerGroupKey(const std::string& aPlatformType, const std::string& aBuyer) {
  // The zero character keeps the two parts apart: without it, type "ab" with buyer "c" and type
  // "a" with buyer "bc" would share one key.
  std::string key = aPlatformType;
  key += '\0';
  key += vostra::LowerCase(aBuyer);
  return key;
}

// GetNewInquiryBuyers without an instance: the business layer's hook calls
// it, and the hook must not reach a manager that is being released.
int CountNewInquiryBuyers(const TRcResPath* aRespath) {
  const std::string& platform = RequiredPlatformOf(aRespath);
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return 0;
  // Counting the groups, not the rows: each group is one buyer.
  auto rows = scope.Db()->GetUniTable(
      "select count(1) from [CloudInquiry] where " + WherePlatform(platform) +
          " and [SeenFlag] = 0 and [DeleteFlag] = 0 group by [Buyer]",
      [&](TSQLiteUniTable& aTable) { BindPlatform(aTable, 1, platform); });
  // The statement gives one row per group and the number in that row is not read. Unread rows of
  // buyers "a", "a" and "b" come back as two rows, so the result is 2.
  int groups = 0;
  for (; !rows->Eof(); rows->Next()) ++groups;
  return groups;
}

// The hook: the engine's account path plus the platform kind, counted on
// the caller's thread inside a pool of its own, as the mail side's objects
// ask. An exception passes to the business layer, which shows it as -1.
int CountNewInquiryBuyersOfKind(const std::string& aRealPlatformId) {
  // Declared outside the pool and the inner block, so the number outlives both.
  int count = 0;
  vostra::TRetainCountObjectAutoReleasePool pool;
  {
    // The inner block lets go of the path references before pool.End() runs.
    Ref<TRcResPath> account = BuiltSingleton(ConfigManager(), kTextConfigNotBuilt).AccountResPath();
    // Appending to the account path makes the platform the second id, which is where
    // CountNewInquiryBuyers looks for it.
    Ref<TRcResPath> platform =
        TRcResPath::CreateByPath(account.get(), {TRcResId::Create(rtPlatform, aRealPlatformId)});
    count = CountNewInquiryBuyers(platform.get());
  }
  pool.End();
  return count;
}

}  // namespace

// ---- TGetInquirysOpertion ----

bool TInquiryManager::TGetInquirysOpertion::CheckFilter(const TGetInquirysOpertion* aOpertion,
                                                        std::string_view aText) {
  // One match is enough: the two filter texts are joined by "or", and an empty one takes no part
  // while the other is set. Both are looked for in the same aText, whichever column the caller
  // took it from.
  if (aOpertion == nullptr) return true;
  const std::string& title = aOpertion->FTitleContainText;
  const std::string& content = aOpertion->FContentContainText;
  if (title.empty() && content.empty()) return true;
  return (!title.empty() && vostra::ContainsText(aText, title)) ||
         (!content.empty() && vostra::ContainsText(aText, content));
}

// ---- Life ----

TInquiryManager::TInquiryManager()
    : FObservable(MakeRef<TRcInquiryObservable>()),
      FDefaultOpertion(TGetInquirysOpertion::Create()) {
  // The hook gets a free function and no pointer to this object; the function finds the account
  // through the configuration manager.
  biz::NewInquiryBuyersHook.Set(&CountNewInquiryBuyersOfKind);
}

// The hook goes first, so the business layer has stopped being offered the count before the
// observers are dropped and the members released.
TInquiryManager::~TInquiryManager() {
  biz::NewInquiryBuyersHook.Clear();
  FObservable->UnRegisterAll();
}

// ---- Records ----

Ref<TRcInquiry> TInquiryManager::CreateInquiry() { return TSqliteDbInquiry::CreateEmptyInquiry(); }

Ref<TRcInquiry> TInquiryManager::GetInquiry(const TRcResPath* aRespath) {
  return TSqliteDbInquiry::Load(aRespath, RequiredLastIdOf(aRespath));
}

Ref<TRcInquiry> TInquiryManager::GetInquiry(const TRcResPath* aRespath,
                                            const std::string& aInquiryId) {
  return TSqliteDbInquiry::Load(aRespath, aInquiryId);
}

bool TInquiryManager::InquiryExists(const TRcResPath* aRespath, const std::string& aInquiryId) {
  return TSqliteDbInquiry::InquiryExists(aRespath, aInquiryId);
}

bool TInquiryManager::CloudMessageIdExists(const TRcResPath* aRespath, const std::string& aId) {
  return TSqliteDbInquiry::CloudMessageidExists(aRespath, aId);
}

Ref<TRcInquiry> TInquiryManager::GetInquiryByCloudMessageid(const TRcResPath* aResPath,
                                                            const std::string& aMessageid) {
  // One scope around both steps, so no other thread deletes in between.
  TAccountDbScope scope(aResPath);
  const std::string id = TSqliteDbInquiry::GetInquiryId(aResPath, aMessageid);
  // An empty id means that no inquiry carries this message id, so there is nothing to load.
  return id.empty() ? nullptr : TSqliteDbInquiry::Load(aResPath, id);
}

Ref<TRcResPath> TInquiryManager::SaveInquiry(TRcResPath* aRespath, TRcInquiry* aInquiry) {
  if (aInquiry == nullptr) throw vostra::EArgumentNil("aInquiry");
  // Save reports whether the row was there before, and that alone decides which event goes out
  // below.
  const bool existed = TSqliteDbInquiry::Save(aRespath, aInquiry);
  // A path that is not an account path is taken to name the inquiry already and is returned as it
  // is. For account path A and record 7 the result is A/7.
  Ref<TRcResPath> result =
      IsAccountPath(aRespath) ? aRespath->Append(aInquiry->ResId()) : Ref<TRcResPath>(aRespath);
  // An existing record changes only itself, so its own path is told; a new one changes the list
  // above it, so the path that was passed in is told. In the example these are A/7 and A.
  if (existed)
    FObservable->NotifyContentChanged(result.get());
  else
    FObservable->NotifyChanged(aRespath);
  return result;
}

bool TInquiryManager::SaveSendReceiveState(TRcResPath* aInquiryResPath, int aState) {
  const bool saved = TSqliteDbInquiry::SaveSendReceiveState(aInquiryResPath, aState);
  // A save that did not succeed stays silent towards observers; the caller learns of it only from
  // the result.
  if (saved) FObservable->NotifyContentChanged(aInquiryResPath);
  return saved;
}

// ---- Mail parts ----

Ref<TRcMailComplex> TInquiryManager::LoadMailComplex(const TRcResPath* aInquiryResPath) {
  return LoadAccountMailComplex(aInquiryResPath);
}

bool TInquiryManager::HasMailComplex(const TRcResPath* aInquiryResPath) {
  return HasAccountMailComplex(aInquiryResPath);
}

void TInquiryManager::SaveMailComplex(const TRcResPath* aInquiryResPath,
                                      TRcMailComplex* aInquiryComplex) {
  SaveAccountMailComplex(aInquiryResPath, aInquiryComplex);
}

void TInquiryManager::DeleteMailComplex(const TRcResPath* aInquiryResPath) {
  SweepAccountMailParts(aInquiryResPath);
}

void TInquiryManager::UpdateMailByMailComplex(TRcInquiry* aInquiry,
                                              TRcMailComplex* aInquiryComplex) {
  if (aInquiry == nullptr) throw vostra::EArgumentNil("aInquiry");
  if (aInquiryComplex == nullptr) throw vostra::EArgumentNil("aInquiryComplex");
  const TMyIdMessage& header = aInquiryComplex->MessageHeader();
  aInquiry->SetMessageTitle(header.Subject);
  // A header without a date leaves the record's date alone, so a record from CreateInquiry keeps
  // its creation time.
  if (header.Date) aInquiry->SetDate(*header.Date);
  // Which side of the mail is the buyer depends on MessageType, so the caller has to set that on
  // the record before calling this method.
  aInquiry->SetBuyer(ContactOfMail(header, aInquiry->MessageType()));
}

// ---- Deleting ----

void TInquiryManager::DeleteInquiry(TRcResPath* aRespath) {
  // Read before the try block, so an error about the path itself reaches the caller unchanged
  // instead of as the general delete message.
  const std::string& id = RequiredLastIdOf(aRespath);
  int result = 0;
  try {
    result = TSqliteDbInquiry::Delete(aRespath, id);
  } catch (...) {
    // The caught exception is logged here because the one thrown next carries only the general
    // text and the cause would otherwise be lost.
    LogCaught(vostra::lolWorn, kTextDeleteInquiryFailed);
    throw vostra::Exception(kTextDeleteInquiryFailed);
  }
  // Any result but 0 stands for a missing row. It is raised outside the try block, since the
  // handler above would replace its message with the general one.
  if (result != 0) {
    throw vostra::Exception(
        BuiltSingleton(LanguageManager(), kTextLanguageNotBuilt).LanguageId(kLangRecordNotExists));
  }
  // The deleted inquiry drops out of the list above it, so the parent is told and not the
  // inquiry's own path.
  Ref<TRcResPath> parent = aRespath->ParentPath();
  FObservable->NotifyChanged(parent.get());
}

void TInquiryManager::DeleteInquiry(TRcResPath* aRespath, const std::string& aBuyer) {
  const std::string& platform = RequiredPlatformOf(aRespath);
  {
    // The block ends the scope, and with it the account's lock, before observers are called.
    // Without a database the method returns from here and nobody is told.
    TAccountDbScope scope(aRespath);
    if (scope.Db() == nullptr) return;
    scope.InTransaction([&](TSQLiteDatabase& aDb) {
      aDb.ExecSQL("update [CloudInquiry] set [DeleteFlag] = 1 where " + WherePlatform(platform) +
                      " and " + WhereBuyer(aBuyer),
                  [&](TSQLiteQueryEx& aQuery) {
                    // The inner call runs first and passes on the next number. With a platform and
                    // a buyer they take 1 and 2; with all platforms the buyer takes 1; with all
                    // platforms and an empty buyer nothing is bound, matching a statement without
                    // parameters.
                    BindBuyer(aQuery, BindPlatform(aQuery, 1, platform), aBuyer);
                  });
    });
  }
  // Sent whether or not the update matched a row, as the number of changed rows is not looked at.
  Ref<TRcResPath> parent = aRespath->ParentPath();
  FObservable->NotifyChanged(parent.get());
}

bool TInquiryManager::TruncateInquirys(const TRcResPath* aRespath) {
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return false;
  // This removes the rows outright, while DeleteInquiry only sets DeleteFlag and keeps them. No
  // observer is told.
  scope.InTransaction([](TSQLiteDatabase& aDb) { aDb.ExecSQL("DELETE  from [CloudInquiry]"); });
  return true;
}

// ---- Lists and counts ----

Ref<TIdList> TInquiryManager::GetPlatformIds(const TRcResPath* aRespath) {
  return TSqliteDbInquiry::GetPlatformIds(aRespath);
}

Ref<TIdList> TInquiryManager::GetInquiryBuyerIds(const TRcResPath* aRespath,
                                                 const TGetInquirysOpertion* aOpertion) {
  // The platform is the last id of this path, whereas the other lists and counts here that take
  // one platform use the second id.
  const std::string& platform = RequiredLastIdOf(aRespath);
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return nullptr;
  TSQLiteDatabase& db = *scope.Db();
  // Both statements below share this tail. Rows whose buyer is NULL or only blanks are left out,
  // as they could name no entry in the buyer list.
  const std::string where = std::string(" from [CloudInquiry] where [DeleteFlag] = 0 and ") +
                            WherePlatform(platform) +
                            " and ([Buyer] is not null) and (trim([Buyer]) <> '')";
  // The shared tail holds the only parameter of either statement, so one binder serves both.
  const auto bind = [&](TSQLiteUniTable& aTable) { BindPlatform(aTable, 1, platform); };

  // A search keeps a buyer when any of the buyer's inquiries holds the text,
  // not only the newest one that names the group: the buyer's own list then
  // shows the inquiries that hold it.
  std::set<std::string> found;
  // Without any filter text the search query is skipped and every group is listed.
  const bool filtered = aOpertion != nullptr && (!aOpertion->TitleContainText().empty() ||
                                                 !aOpertion->ContentContainText().empty());
  if (filtered) {
    auto rows = db.GetUniTable(
        "select [PlatformType],[Buyer],[MessageTitle],[TarMessageTitle],[SrcContent],[TarContent]" +
            where,
        bind);
    for (; !rows->Eof(); rows->Next()) {
      // Column 0 is the platform type, needed only for the key. The search covers columns 1 to 5,
      // so a match in the buyer's own text counts too, and the first match is enough to keep the
      // group.
      for (int column = 1; column <= 5; ++column) {
        if (TGetInquirysOpertion::CheckFilter(aOpertion, rows->FieldAsText(column))) {
          found.insert(BuyerGroupKey(rows->FieldAsString(0), rows->FieldAsString(1)));
          break;
        }
      }
    }
  }

  // Each group is one buyer on one platform, named by the buyer's newest
  // inquiry as SQLite's Max names the row it takes: of equally new ones the
  // first stored, and where none has a date the last stored. The groups are
  // counted from the buyer index alone; only the one row that names each is
  // looked up in the table, not every inquiry of the platform.
  constexpr const char* kMember =
      "from [CloudInquiry] i where i.[PlatformType] is g.[PlatformType] and "
      "i.[Buyer] = g.[Buyer] COLLATE NOCASE and i.[DeleteFlag] = 0 and ";
  // Rows 1, 2 and 3 of a buyer dated 10, 20 and 20 give Newest 20, and the first subquery takes
  // row 2. If no row has a date, Newest is NULL, "=" matches nothing, and coalesce falls to the
  // second subquery, which takes the highest rowid. kMember compares PlatformType with "is" so
  // that a group whose type is NULL still finds its rows; "=" would find none.
  auto groups = db.GetUniTable(
      std::string("select coalesce((select i.[id] ") + kMember +
          "i.[Date] = g.[Newest] order by i.[rowid] limit 1), (select i.[id] " + kMember +
          "i.[Date] is null order by i.[rowid] desc limit 1)), g.[PlatformType], g.[Buyer] "
          "from (select [PlatformType],[Buyer],Max([Date]) as [Newest]" +
          where + " GROUP BY [PlatformType],[Buyer] COLLATE NOCASE) g",
      bind);
  auto ids = MakeRef<TIdList>();
  for (; !groups->Eof(); groups->Next()) {
    // The key is built from the group's columns just as it was from the searched rows. Buyer
    // spellings that differ only in ASCII case therefore meet in one key, whichever spelling
    // SQLite gives for the group.
    if (filtered &&
        !found.contains(BuyerGroupKey(groups->FieldAsString(1), groups->FieldAsString(2))))
      continue;
    // The rtBuyer id carries the id of the naming inquiry, not the buyer's text. Methods that are
    // given such a path look the buyer up again through that inquiry.
    ids->Add(TRcResId::Create(rtBuyer, groups->FieldAsString(0)).get());
  }
  return ids;
}

Ref<TIdList> TInquiryManager::GetInquiryIds(const TRcResPath* aRespath, const std::string& aBuyer,
                                            const TGetInquirysOpertion* aOpertion) {
  // Left empty when there is no filter text, which tells the list query that there is nothing to
  // test.
  std::function<bool(std::string_view)> keep;
  if (aOpertion != nullptr &&
      (!aOpertion->TitleContainText().empty() || !aOpertion->ContentContainText().empty()))
    keep = [aOpertion](std::string_view aText) {
      // The lambda holds only the raw pointer, so aOpertion has to stay alive until the list is
      // built.
      return TGetInquirysOpertion::CheckFilter(aOpertion, aText);
    };
  return TSqliteDbInquiry::GetInquiryIdlist(aRespath, aBuyer, keep);
}

Ref<TRcResPath> TInquiryManager::GetNewMaxInquiryBuyerResPath(const TRcResPath* aRespath) {
  const std::string& platform = RequiredPlatformOf(aRespath);
  const std::string& inquiryId = RequiredLastIdOf(aRespath);
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return nullptr;
  // The subquery doesn't test DeleteFlag, so the buyer is still found when the named inquiry has
  // just been marked deleted, and the newest of the remaining ones is returned. An unknown id
  // makes the subquery NULL, which matches no row.
  auto rows = scope.Db()->GetUniTable(
      "select [id] from [CloudInquiry] where [DeleteFlag] = 0 and " + WherePlatform(platform) +
          " and [Buyer] = (select [Buyer] from [CloudInquiry] where [id] = ?) COLLATE NOCASE"
          // Of two equally new, the one stored first, whichever way SQLite reads the rows.
          " order by [Date] desc, [rowid] limit 1",
      [&](TSQLiteUniTable& aTable) {
        // The platform term stands before the subquery, so the inquiry id gets number 2 for one
        // platform and number 1 for all platforms.
        aTable.BindStr(BindPlatform(aTable, 1, platform), inquiryId);
      });
  if (rows->Eof()) return nullptr;
  // Keeps the path up to the platform and puts the new buyer id in place of the old one. As in the
  // buyer list, that id is an inquiry's.
  Ref<TRcResPath> platformPath = aRespath->LeftPath(2);
  return platformPath->Append(TRcResId::Create(rtBuyer, rows->FieldAsString(0)).get());
}

int TInquiryManager::GetBuyerNewInquirys(const TRcResPath* aRespath) {
  const std::string& platform = RequiredPlatformOf(aRespath);
  // Positions count from 0, so 2 is the path's third id. It names an inquiry, and the statement
  // below takes the buyer from that row.
  const std::string& inquiryId = RequiredIdOf(aRespath, 2);
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return 0;
  // Buyers are compared without regard to ASCII case. An id that names no row leaves the buyer
  // NULL, and the count is then 0.
  return static_cast<int>(scope.Db()->GetTableValue(
      std::string("select count(1) from [CloudInquiry] where [SeenFlag] = 0 and [DeleteFlag] = 0 "
                  "and ") +
          WherePlatform(platform) +
          " and [Buyer] = (select [Buyer] from [CloudInquiry] where [id] = ?) COLLATE NOCASE",
      [&](TSQLiteUniTable& aTable) {
        aTable.BindStr(BindPlatform(aTable, 1, platform), inquiryId);
      }));
}

bool TInquiryManager::HasNoSeenInquiry(const TRcResPath* aRespath, const std::string& aBuyer) {
  const std::string& platform = RequiredPlatformOf(aRespath);
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return false;
  // True means that something unread exists. With an empty aBuyer, unread rows without a buyer
  // count as well.
  return scope.Db()->GetTableValue(
             std::string("select count(1) from [CloudInquiry] where [SeenFlag] = 0 and "
                         "[DeleteFlag] = 0 and ") +
                 WherePlatform(platform) + " and " + WhereBuyer(aBuyer),
             [&](TSQLiteUniTable& aTable) {
               BindBuyer(aTable, BindPlatform(aTable, 1, platform), aBuyer);
             }) > 0;
}

int TInquiryManager::GetNewInquiryBuyers(const TRcResPath* aRespath) {
  return CountNewInquiryBuyers(aRespath);
}

Ref<TRcPlatformInquiryList> TInquiryManager::GetPlatformNewInquiryBuyers(
    const TRcResPath* aRespath) {
  // Made before the database is checked, so callers get an empty list and not nil when there is
  // none.
  auto list = MakeRef<TRcPlatformInquiryList>();
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return list;
  // The inner query gives one row per platform and buyer, and the outer one counts those rows.
  // Unread inquiries of "Ann", "ann" and "Bob" on one platform count as 2 here, while
  // CountNewInquiryBuyers, which groups without NOCASE, counts 3.
  auto rows = scope.Db()->GetUniTable(
      "select [PlatformType], count(1) from (select [PlatformType] from [CloudInquiry]"
      " where [SeenFlag] = 0 and [DeleteFlag] = 0 group by [PlatformType], [Buyer] COLLATE NOCASE)"
      " group by [PlatformType] order by [PlatformType] COLLATE NOCASE");
  for (; !rows->Eof(); rows->Next())
    list->Add(TRcPlatformInquiry::Create(rows->FieldAsString(0),
                                         static_cast<int>(rows->FieldAsInteger(1)))
                  .get());
  return list;
}

void TInquiryManager::GetMailContactList(const TRcResPath* aRespath,
                                         TRcMailContactList* aInquiryContactList) {
  if (aInquiryContactList == nullptr) return;
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return;
  // DeleteFlag is not tested, so buyers of deleted inquiries stay in the contact list.
  auto rows = scope.Db()->GetUniTable("select [Buyer] from [CloudInquiry] order by [Date] desc");
  for (; !rows->Eof(); rows->Next())
    TSqliteDbCloudMail::AppendMailListToContactList(ParseEmailAddressList(rows->FieldAsString(0)),
                                                    aInquiryContactList);
}

// ---- Read flags ----

void TInquiryManager::SaveInquiryReadedFlag(TRcResPath* aInquiryResPath, bool aReadedFlag) {
  // Both variables are set under the lock but needed after it is released, so they live outside
  // the try block.
  bool changed = false;
  std::string cloudMessageId;
  try {
    const std::string& id = RequiredLastIdOf(aInquiryResPath);
    TAccountDbScope scope(aInquiryResPath);
    if (scope.Db() == nullptr) return;
    changed = scope.InTransaction([&](TSQLiteDatabase& aDb) {
      auto row = aDb.GetUniTable(
          "select [SeenFlag], [CloudMessageId] from [CloudInquiry] where "
          "[id] = ?",
          [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, id); });
      // With no such row, or with the flag already as wanted, nothing is written, and the later
      // steps are skipped: no event and no report to the desktop server.
      if (row->Eof() || row->FieldAsBoolean(0) == aReadedFlag) return false;
      // Copied before row.reset(), which gives up the query result and ends the read before the
      // same row is updated.
      cloudMessageId = row->FieldAsString(1);
      row.reset();
      aDb.ExecSQL("update [CloudInquiry] set [SeenFlag] = ? where [id] = ?",
                  [&](TSQLiteQueryEx& aQuery) {
                    aQuery.BindInteger(1, aReadedFlag ? 1 : 0);
                    aQuery.BindStr(2, id);
                  });
      return true;
    });
  } catch (...) {
    LogCaught(vostra::lolWorn, kLogReadedFlagNotSaved);
    // The change was not saved, so neither observers nor the desktop server may hear of it.
    return;
  }
  if (!changed) return;

  // Committed and unlocked: observers may read the account, and a slow
  // desktop server holds up neither the screen nor the mail thread.
  try {
    // Taken off the list first, so an observer that reads the list on the flag event no longer
    // finds this inquiry there.
    RemoveNotReadedFlagNewInquiry(aInquiryResPath);
    FObservable->NotifyReadedFlagChanged(aInquiryResPath);
  } catch (...) {
    // The flag is already committed, so a failing observer is only logged; the desktop server is
    // still told below.
    LogCaught(vostra::lolWorn, kLogReadedFlagNotSaved);
  }
  if (TServerDriver* driver = ServerDriver())
    driver->PostInquiryReadState(cloudMessageId);
  else
    vostra::TLog::O(vostra::lolWorn, kLogReadStateNoDriver, cloudMessageId);
}

void TInquiryManager::SaveInquiryReadedFlag(TRcResPath* aRespath, const std::string& aBuyer,
                                            bool aReadedFlag) {
  try {
    const std::string& platform = RequiredPlatformOf(aRespath);
    TAccountDbScope scope(aRespath);
    if (scope.Db() == nullptr) return;
    scope.InTransaction([&](TSQLiteDatabase& aDb) {
      aDb.ExecSQL("update [CloudInquiry] set [SeenFlag] = ? where " + WherePlatform(platform) +
                      " and " + WhereBuyer(aBuyer),
                  [&](TSQLiteQueryEx& aQuery) {
                    aQuery.BindInteger(1, aReadedFlag ? 1 : 0);
                    // The flag holds number 1, so the platform starts at 2 and the buyer follows
                    // at 3, or at 2 when all platforms are meant.
                    BindBuyer(aQuery, BindPlatform(aQuery, 2, platform), aBuyer);
                  });
    });
  } catch (...) {
    LogCaught(vostra::lolWorn, kLogReadedFlagNotSaved);
    // Leaves before the event, since a failed update has changed nothing that observers could
    // show.
    return;
  }
  try {
    // Unlike the method for one inquiry, this one doesn't compare old and new flags, so the event
    // goes out even if every row already had the value.
    FObservable->NotifyReadedFlagChanged(aRespath);
  } catch (...) {
    LogCaught(vostra::lolWorn, kLogReadedFlagNotSaved);
  }
}

void TInquiryManager::RemoveNotReadedFlagNewInquiry(const TRcResPath* aInquiryResPath) {
  bool changed = false;
  {
    // This list has its own mutex, apart from the account's lock, and the block keeps it held only
    // while the list is searched.
    std::lock_guard lock(FNotReadedNewReceiveInquiryLock);
    auto& list = FNotReadedNewReceiveInquiryList;
    const auto before = list.size();
    // Paths are compared by Equals and not by pointer, and each equal entry goes. The null test on
    // aPath keeps Equals from being called through an empty reference; a nil argument removes just
    // the empty entries.
    std::erase_if(list, [aInquiryResPath](const Ref<TRcResPath>& aPath) {
      return aInquiryResPath == nullptr ? !aPath : aPath && aPath->Equals(aInquiryResPath);
    });
    // Entries are only ever removed here, so comparing sizes is enough to see a change.
    changed = list.size() != before;
  }
  // Outside the list's lock: an observer may ask for the list again.
  if (changed) FObservable->NotifyNotReadedNewReceiveInquiryListChanged();
}

// ---- Observers ----

void TInquiryManager::RegisterObserver(const Ref<IInquiryObserver>& aObserver) {
  FObservable->RegisterObserver(aObserver);
}

void TInquiryManager::UnregisterObserver(const Ref<IInquiryObserver>& aObserver) {
  FObservable->UnRegisterObserver(aObserver);
}

void TInquiryManager::BeginUpdate() { FObservable->BeginUpdate(); }

void TInquiryManager::EndUpdate() { FObservable->EndUpdate(); }

void TInquiryManager::InUpdate(const std::function<void()>& aProc) {
  BeginUpdate();
  try {
    aProc();
  } catch (...) {
    // Closes the update on the failing path before the exception is passed on; otherwise the
    // nesting would stay open and later events would be held back.
    EndUpdate();
    throw;
  }
  // Stands outside the try block, so an exception from this call can't lead to a second EndUpdate
  // for the same BeginUpdate.
  EndUpdate();
}

}  // namespace inquiry
