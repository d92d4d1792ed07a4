#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/rc/RcList.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/inquiry/InquirySqliteDb.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/mail/MailRoot.h"

namespace inquiry_test {

using inquiry::TInquiryManager;
using inquiry::TRcResId;
using inquiry::TRcResPath;
using vostra::Ref;

// Writes every event as "<event> <path text>".
class RecordingObserver : public vostra::TArcObject, public virtual inquiry::IInquiryObserver {
 public:
  void OnContentChanged(TRcResPath* aResPath) override { Record("content", aResPath); }
  void OnReadedFlagChanged(TRcResPath* aResPath) override { Record("flag", aResPath); }
  void OnChanged(TRcResPath* aResPath) override { Record("changed", aResPath); }
  void OnNotReadedNewReceiveInquiryListChanged() override { Events.push_back("unread"); }

  std::vector<std::string> Events;
  // Runs inside each path event, after it is recorded.
  std::function<void()> During;

 private:
  void Record(const char* aEvent, const TRcResPath* aResPath) {
    Events.push_back(std::string(aEvent) + " " + (aResPath ? aResPath->ToString() : "nil"));
    if (During) During();
  }
};

// One row of CloudInquiry as the tests write it.
struct Row {
  std::string Id;
  std::string Platform;
  // nullopt: a NULL Buyer.
  std::optional<std::string> Buyer;
  double Date = 1;
  bool Seen = false;
  bool Deleted = false;
  std::string Title;
  std::string TarTitle;
  std::string SrcContent;
  std::string CloudMessageId;
};

// The engine in a sandbox with the business server at a fake (for the read
// reports), the account "trader01" with its Account.db, and an observer
// registered with the engine's inquiry manager.
class InquiryTest : public ::testing::Test {
 public:
  static constexpr const char* kAccount = "trader01";
  static constexpr const char* kSetReadState = "/desktopMessage!setReadState.action";

  InquiryTest() {
    auto account =
        inquiry::AccountManager()->GetAccount(Id(inquiry::rtCloudAccount, kAccount).get());
    inquiry::AccountManager()->SaveAccount(account.get());
  }
  static TInquiryManager& Manager() { return *inquiry::InquiryManager(); }
  static Ref<TRcResId> Id(inquiry::TResType aType, const std::string& aId) {
    return TRcResId::Create(aType, aId);
  }
  static Ref<TRcResPath> AccountPath() {
    return inquiry::AccountManager()->GetAccountResPath(kAccount);
  }
  static Ref<TRcResPath> PlatformPath(const std::string& aPlatform) {
    return AccountPath()->Append(Id(inquiry::rtPlatform, aPlatform).get());
  }
  static Ref<TRcResPath> Below(const Ref<TRcResPath>& aPath, inquiry::TResType aType,
                               const std::string& aId) {
    return aPath->Append(Id(aType, aId).get());
  }
  template <class T>
  static std::vector<std::string> Ids(const Ref<vostra::TRcList<T>>& aList) {
    std::vector<std::string> ids;
    if (!aList) return {"<nil>"};
    for (int i = 0; i < aList->GetCount(); ++i) ids.push_back(aList->GetItem(i)->Id());
    return ids;
  }

 protected:
  void SetUp() override { Manager().RegisterObserver(FObserver); }
  // The read reports run on the driver's reporter thread, which reads the
  // business configuration: it stops (and is joined) before the business
  // root goes.
  void TearDown() override { inquiry::TServerDriver::ReleaseInstance(); }

  // A connection of the test's own to the account's database.
  std::unique_ptr<inquiry::TSQLiteDatabase> OpenDb() const {
    return std::make_unique<inquiry::TSQLiteDatabase>(FRoot.AccountsFolder() / kAccount /
                                                      "Account.db");
  }

  // Writes the rows through the store (no events), NULL buyers afterwards.
  void Put(const std::vector<Row>& aRows) {
    for (const Row& row : aRows) {
      auto inquiry = TInquiryManager::CreateInquiry();
      inquiry->SetResId(Id(inquiry::rtInquiry, row.Id).get());
      inquiry->SetPlatformType(row.Platform);
      inquiry->SetBuyer(row.Buyer.value_or(""));
      inquiry->SetDate(vostra::TDateTime::FromDays(row.Date));
      inquiry->SetSeenFlag(row.Seen);
      inquiry->SetDeleteFlag(row.Deleted);
      inquiry->SetMessageTitle(row.Title);
      inquiry->SetTarMessageTitle(row.TarTitle);
      inquiry->SetSrcContent(row.SrcContent);
      inquiry->SetCloudMessageId(row.CloudMessageId);
      inquiry::TSqliteDbInquiry::Save(AccountPath().get(), inquiry.get());
    }
    auto db = OpenDb();
    for (const Row& row : aRows)
      if (!row.Buyer)
        db->ExecSQL("update [CloudInquiry] set [Buyer] = NULL where [Id] = ?",
                    [&](inquiry::TSQLiteQueryEx& q) { q.BindStr(1, row.Id); });
  }

  // The ids of the rows where aCondition holds, sorted.
  std::set<std::string> IdsWhere(const std::string& aCondition) const {
    auto db = OpenDb();
    std::set<std::string> ids;
    for (auto rows = db->GetUniTable("select [Id] from [CloudInquiry] where " + aCondition);
         !rows->Eof(); rows->Next())
      ids.insert(rows->FieldAsString(0));
    return ids;
  }

  orvane::test::FakeHttpServer FFake;
  orvane::test::MailRoot FRoot{
      {.ServiceUrl = FFake.BaseUrl() + "/",
       .Business = orvane::test::BizRoot::Servers{FFake.BaseUrl() + "/", "", ""},
       .StartBusiness = true}};
  Ref<RecordingObserver> FObserver = vostra::MakeRef<RecordingObserver>();
};

}  // namespace inquiry_test
