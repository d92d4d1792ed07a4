#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/core/Timings.h"
#include "ui/home/FrameHome.h"

namespace ui {
class TMessageDispatcher;
}

namespace orvane::test {

// The home frame as the main window hosts it, over the program's managers
// (business layer and mail engine) against an in-process stand-in, with a
// dispatcher that counts WM_InitInquiryAccount, recording boxes and links,
// and the slides and timers of the page set to no time.
class HomeTest : public QtAppTest {
 protected:
  struct Setup {
    // The stand-in's seed; the demo seed without it.
    std::optional<std::string> SeedText;
    // The business servers; the stand-in's without them.
    std::optional<BizRoot::Servers> Business;
    // More of Orvane.cfg.
    std::string ProgramConfig;
    // No stand-in at all (the servers are the test's).
    bool WithoutStandin = false;
  };

  void SetUp() override;
  void TearDown() override;

  // Starts the stand-in and the roots.
  void StartRoots(Setup aSetup);
  void StartRoots() { StartRoots(Setup{}); }
  // Makes the frame in a shown window; with aInit as the main window does.
  ui::TFreHome* MakeFrame(bool aInit = true);
  // Waits until no box is open and no progress queue works or posts.
  bool WaitIdle();
  // Types the account and the password and presses Enter in the password.
  void TypeAndLogin(const QString& aAccount, const QString& aPassword);
  // The texts of the boxes shown so far.
  std::vector<std::string> Boxes() const;
  // The path of the local account "1".
  vostra::IResPath AccountPath() const;
  // The Password column of account "1" as it lies in AppData.db3; nullopt
  // without that row.
  std::optional<std::string> StoredPassword() const;
  // The [Logon] value of the data folder's AppConfig.Ini ("" when missing).
  std::string LogonValue(const char* aKey) const;
  // Saves account "1" as an earlier run left it (flags on while saving, so
  // the token is stored when given).
  void SaveStoredAccount(const std::string& aName, const std::string& aToken);

  std::unique_ptr<StandinServer> FStandin;
  std::unique_ptr<MailRoot> FRoot;
  std::unique_ptr<QWidget> FWindow;
  ui::TFreHome* FHome = nullptr;
  ui::TMessageDispatcher* FDispatcher = nullptr;
  int FInitInquiryAccount = 0;
  std::shared_ptr<RecordingOpener> FOpener;
  ui::TTimingsScope FTimings;
};

}  // namespace orvane::test
