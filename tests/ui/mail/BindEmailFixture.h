#pragma once

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "inquiry/account/Account.h"
#include "inquiry/res/ResPath.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/mail/FrmBindEmail.h"

namespace orvane::test {

// The binding wizard over the program's managers (business layer and mail
// engine) against an in-process stand-in, logged in as demo, with domain
// templates of the test's own: qq.com (whole address as the name, SSL),
// Qmail.test (the user part, plain), qa.test, qb.test, qc.test and 163.com.
class BindEmailTest : public QtAppTest {
 protected:
  static constexpr const char* kSaveMailInfo = "mailOprAction!saveUserMailInfo.action";
  static constexpr const char* kAddUser = "quellinSeverAction!addUser.action";

  void SetUp() override;
  void TearDown() override;

  // The templates file; extra is appended to Orvane.cfg.
  static std::string Templates();

  // The logged-in user's mail account path and a wizard over a record of it
  // of its own, shown (not modal).
  static vostra::Ref<inquiry::TRcResPath> AccountPath();
  ui::TfrmBindEmail* Open();
  // Page 0 filled and "下一步" pressed.
  void EnterAccount(const std::string& aEmail, const std::string& aPassword);
  // No box open, no progress queue working or posting.
  bool WaitIdle();
  std::vector<std::string> Boxes() const;
  std::string ProfileEmail();
  // A cloud mail of the account, stored; its path.
  vostra::Ref<inquiry::TRcResPath> StoreCloudMail();

  std::unique_ptr<StandinServer> FStandin;
  std::unique_ptr<MailRoot> FRoot;
  std::unique_ptr<ui::TfrmBindEmail> FWizard;
};

}  // namespace orvane::test
