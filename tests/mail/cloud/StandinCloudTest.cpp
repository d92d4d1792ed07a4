/*
 * Takes a mail through its whole round against a running test server instead of prepared replies:
 * the list is received, one of its mails is downloaded, and that mail is sent back. The jobs share
 * one database, so each step builds on what the previous one stored and the order is fixed. One
 * recorder listens to the three jobs and is not cleared between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inquiry/account/AccountManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/server/ReceiveMessageFromQuellinRunable.h"
#include "inquiry/server/SendMessageToQuellinRunable.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/mail/SendReceiveRecorder.h"
#include "tests/support/standin/StandinServer.h"

using namespace inquiry;
using orvane::test::StandinServer;
using vostra::Ref;

namespace {

// The cloud-mail jobs against the stand-in's mail service and file manager,
// with the demo's bound mail account of the seed.
class StandinCloudTest : public ::testing::Test {
 protected:
  // The account takes the server's own demo address and password, so the server can match it to
  // the mails it was seeded with. It has to be saved before a job runs, because jobs are given
  // just a path and look the account up.
  StandinCloudTest() {
    auto account = AccountManager()->CreateNewAccount("demo");
    account->SetEmail(StandinServer::DemoMailAddress);
    account->SetPop3Password(StandinServer::DemoMailPassword);
    AccountManager()->SaveAccount(account.get());
    FObservable->RegisterObserver(FRecorder);
  }

  static Ref<TRcResPath> AccountPath() { return AccountManager()->GetAccountResPath("demo"); }
  static TInquiryMailManager& Mails() { return *InquiryMailManager(); }

  // Declared before FRoot, whose initializer asks it for its addresses. Members are destroyed in
  // reverse order, so the server also outlives the engine that talks to it.
  StandinServer FStandin;
  // The mail service's address is passed directly, while the file manager's goes in as a section
  // of the program's configuration text.
  orvane::test::MailRoot FRoot{{.ServiceUrl = FStandin.MailServiceUrl(),
                                .ProgramConfig = "[QuellinServer]\nFileManagerServerUrl=" +
                                                 FStandin.FileManagerHost() + "\n"}};
  Ref<TRcMailSendReceiveObservable> FObservable = vostra::MakeRef<TRcMailSendReceiveObservable>();
  Ref<orvane::test::SendReceiveRecorder> FRecorder =
      vostra::MakeRef<orvane::test::SendReceiveRecorder>();
};

TEST_F(StandinCloudTest, ReceivesTheSeededMailsAndSendsOneBack) {
  TRcReceiveMessageFromQuellinRunable::Create(1, AccountPath().get(), FObservable.get(),
                                              TRcReceiveMessageFromQuellinRunable::rtList)
      ->Run();
  EXPECT_EQ(FRecorder->Lines("TaskError"), std::vector<std::string>{});
  // Lists the mails over the name that covers all platforms, so the test need not know which
  // platform the server put them on.
  auto ids = Mails().GetMails(
      AccountPath()->Append(TRcResId::Create(rtPlatform, kTextAllPlatforms).get()).get());
  ASSERT_TRUE(ids);
  ASSERT_EQ(ids->GetCount(), 2);

  // One of the two mails is enough for the rest; its path is formed from the account, without a
  // platform.
  auto path = AccountPath()->Append(ids->GetItem(0));
  TRcReceiveMessageFromQuellinRunable::Create(2, path.get(), FObservable.get(),
                                              TRcReceiveMessageFromQuellinRunable::rtMail)
      ->Run();
  // As the recorder still holds the earlier lines, an empty list here speaks for both jobs so far.
  EXPECT_EQ(FRecorder->Lines("TaskError"), std::vector<std::string>{});
  auto mail = Mails().GetCloudMail(path.get());
  EXPECT_FALSE(mail->MailSummary().empty());
  EXPECT_TRUE(Mails().LoadMailComplex(path.get()));

  // The received mail goes back as it stands.
  mail->SetMailType(1);
  // The send job is given just the path and reads the record itself, so the changed type has to be
  // stored before it starts. Type 1 marks a mail as outgoing; left at the received type it would
  // not be one.
  Mails().SaveCloudMail(path.get(), mail.get());
  TRcSendMessageToQuellinRunable::Create(
      3, FObservable.get(), TRcSendMessageToQuellinRunable::kSendModeOneMail, path.get())
      ->Run();
  EXPECT_EQ(FRecorder->Lines("TaskError"), std::vector<std::string>{});
  EXPECT_EQ(Mails().GetCloudMail(path.get())->SendReciveState(), cmsrsSendOk);
}

}  // namespace
