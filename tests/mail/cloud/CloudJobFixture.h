#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/log/Log.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/observer/QuellinRecevieCallBack.h"
#include "inquiry/observer/QuellinSendCallBack.h"
#include "inquiry/res/ResPath.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/mail/SendReceiveRecorder.h"

namespace cloud_test {

using vostra::Ref;

using orvane::test::CapturedLog;

// The engine with the mail service at a fake server, a mail account
// "trader01" (trader@example.com) with a POP3 password, and the observable
// that the jobs report to, with a recording observer.
class CloudJobTest : public ::testing::Test {
 protected:
  static constexpr const char* kAccount = "trader01";
  static constexpr const char* kEmail = "trader@example.com";
  static constexpr const char* kPop3Password = "Pop3-Pass-19";

  CloudJobTest() {
    auto account = Accounts().CreateNewAccount(kAccount);
    account->SetEmail(kEmail);
    account->SetPop3Password(kPop3Password);
    Accounts().SaveAccount(account.get());
    FObservable->RegisterObserver(FRecorder);
  }

  // The items that OnSuccess and OnError named, in order: "receive <path>"
  // or "send <path>" by the cloud-mail callback's class.
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (const auto& param : FRecorder->Params()) {
      if (auto* receive = dynamic_cast<inquiry::quellin::TRcRecevieCallBack*>(param.get()))
        items.push_back("receive " + receive->ResPath()->ToString());
      else if (auto* send = dynamic_cast<inquiry::quellin::TRcSendCallBack*>(param.get()))
        items.push_back("send " + send->ResPath()->ToString());
      else
        items.push_back("other");
    }
    return items;
  }

  static inquiry::TAccountManager& Accounts() { return *inquiry::AccountManager(); }
  static inquiry::TInquiryMailManager& Mails() { return *inquiry::InquiryMailManager(); }
  static std::string Text(int aId) { return inquiry::LanguageManager()->LanguageId(aId); }
  static std::string ErrorWord() { return inquiry::LanguageManager()->Error(); }

  static Ref<inquiry::TRcResPath> AccountPath() { return Accounts().GetAccountResPath(kAccount); }
  static Ref<inquiry::TRcResPath> MailPath(const std::string& aId) {
    return AccountPath()->Append(inquiry::TRcResId::Create(inquiry::rtCloudMail, aId).get());
  }

  // Stores a cloud mail with that id and returns it as stored.
  static Ref<inquiry::TRcCloudMail> StoreMail(const std::string& aId,
                                              void (*aFill)(inquiry::TRcCloudMail&) = nullptr) {
    auto mail = inquiry::TInquiryMailManager::CreateCloudMail();
    mail->SetResId(inquiry::TRcResId::Create(inquiry::rtCloudMail, aId).get());
    if (aFill) aFill(*mail);
    Mails().SaveCloudMail(AccountPath().get(), mail.get());
    return Mails().GetCloudMail(AccountPath().get(), aId);
  }

  std::string Url(const std::string& aPath) const { return FFake.Url(aPath); }

  orvane::test::FakeHttpServer FFake;
  // The mail service and the file-manager server on one fake.
  orvane::test::MailRoot FRoot{{.ServiceUrl = FFake.BaseUrl() + "/",
                                .ProgramConfig = "[QuellinServer]\nFileManagerServerUrl=" +
                                                 FFake.BaseUrl() + "/FileManager/\n"}};
  Ref<inquiry::TRcMailSendReceiveObservable> FObservable =
      vostra::MakeRef<inquiry::TRcMailSendReceiveObservable>();
  Ref<orvane::test::SendReceiveRecorder> FRecorder =
      vostra::MakeRef<orvane::test::SendReceiveRecorder>();
};

}  // namespace cloud_test
