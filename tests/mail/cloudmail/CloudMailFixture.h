/*
 * Gives the tests of the inquiry-mail manager an engine with one account, a recorder of the
 * manager's notifications and short ways to store and read mails. Tests build paths from the
 * account, with or without a platform in between, and hand them to the manager. Save stores a mail
 * through the manager and then empties the event list, so what a test finds there comes from its
 * own later calls. Where the manager's answer is not enough, OpenDb and Count look into the
 * account's database directly.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/rc/RcList.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/res/ResPath.h"
#include "tests/support/mail/MailRoot.h"

namespace cloudmail_test {

using vostra::Ref;

// What the inquiry-mail manager tells its observers, in order.
class RecordingObserver : public vostra::TArcObject, public virtual inquiry::IInquiryMailObserver {
 public:
  void OnContentChanged(inquiry::TRcResPath* aResPath) override { Add("content", aResPath); }
  void OnReadedFlagChanged(inquiry::TRcResPath* aResPath) override { Add("flag", aResPath); }
  void OnChanged(inquiry::TRcResPath* aResPath) override { Add("changed", aResPath); }

  // One entry per notification, the kind and the path's text, as in "changed " plus the path. A
  // test clears it to start a new section.
  std::vector<std::string> Events;

 protected:
  // Being protected, it keeps the observer from being a local variable; it lives behind a Ref.
  ~RecordingObserver() override = default;

 private:
  void Add(const char* aKind, inquiry::TRcResPath* aResPath) {
    Events.push_back(std::string(aKind) + " " + (aResPath ? aResPath->ToString() : "nil"));
  }
};

// The engine (the mail test root starts it), an account "trader01" with its
// Account.db, and an observer of the inquiry-mail manager.
class CloudMailTest : public ::testing::Test {
 protected:
  static constexpr const char* kAccount = "trader01";

  // The members are ready when this body runs, so the engine is up before the managers are asked
  // for. The account is saved first because the mails are kept in its database.
  CloudMailTest() {
    Accounts().SaveAccount(Accounts().CreateNewAccount(kAccount).get());
    Mails().RegisterObserver(FObserver);
  }

  static inquiry::TAccountManager& Accounts() { return *inquiry::AccountManager(); }
  static inquiry::TInquiryMailManager& Mails() { return *inquiry::InquiryMailManager(); }

  static Ref<inquiry::TRcResPath> AccountPath() { return Accounts().GetAccountResPath(kAccount); }
  static Ref<inquiry::TRcResPath> PlatformPath(const std::string& aPlatform) {
    return AccountPath()->Append(inquiry::TRcResId::Create(inquiry::rtPlatform, aPlatform).get());
  }
  // The parent may be the account or one of its platforms; both address the same mail, but
  // notifications can repeat the path as it was given.
  static Ref<inquiry::TRcResPath> MailPath(const inquiry::TRcResPath* aPath,
                                           const std::string& aId) {
    return aPath->Append(inquiry::TRcResId::Create(inquiry::rtCloudMail, aId).get());
  }

  // The defaults give an unread, undeleted mail on platform P1, so a test names just the values it
  // is about.
  struct MailRow {
    std::string Id;
    std::string Platform = "P1";
    std::string Contact;
    std::int64_t Size = 0;
    // Days after an arbitrary start; larger is newer.
    int Day = 0;
    bool Seen = false;
    bool Deleted = false;
    std::string Subject;
    std::string From;
    std::string To;
  };

  // Saves a mail of those values through the manager and forgets the events.
  void Save(const MailRow& aRow) {
    // Stores under the account's path; the platform comes from the row itself. Events noted before
    // the call are lost as well, so check them before saving another mail.
    auto mail = inquiry::TInquiryMailManager::CreateCloudMail();
    mail->SetResId(inquiry::TRcResId::Create(inquiry::rtCloudMail, aRow.Id).get());
    mail->SetPlatformId(aRow.Platform);
    mail->SetContactEmail(aRow.Contact);
    mail->SetSize(aRow.Size);
    mail->SetDate(vostra::TDateTime::FromDays(45000 + aRow.Day));
    mail->SetSeenFlag(aRow.Seen);
    mail->SetDeleteFlag(aRow.Deleted);
    mail->SetSubject(aRow.Subject);
    mail->SetFrom(aRow.From);
    mail->SetTto(aRow.To);
    Mails().SaveCloudMail(AccountPath().get(), mail.get());
    FObserver->Events.clear();
  }

  // A connection of the test's own to the account's database.
  std::unique_ptr<inquiry::TSQLiteDatabase> OpenDb() const {
    return std::make_unique<inquiry::TSQLiteDatabase>(FRoot.AccountsFolder() / kAccount /
                                                      "Account.db");
  }
  // Opens a connection for this one query and closes it when the statement ends, so it sees what
  // the manager has committed and leaves nothing open.
  std::int64_t Count(const std::string& aSql) const { return OpenDb()->GetTableValue(aSql); }

  // A null list and an empty one both give an empty vector. Tests that care about the difference
  // check the list itself.
  static std::vector<std::string> Ids(const Ref<vostra::TRcList<inquiry::TRcResId>>& aList) {
    std::vector<std::string> ids;
    if (aList)
      for (inquiry::TRcResId* id : *aList) ids.push_back(id->Id());
    return ids;
  }

  orvane::test::MailRoot FRoot;
  Ref<RecordingObserver> FObserver = vostra::MakeRef<RecordingObserver>();
};

}  // namespace cloudmail_test
