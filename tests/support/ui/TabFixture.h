#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "framework/typ/ResPath.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "tools/standin/RequestRecord.h"

class QAbstractButton;

namespace orvane::test {

// A tab's frame as the main window hosts it, over the program's managers
// (business layer and mail engine) against an in-process stand-in, with
// recording boxes.
class TabTest : public QtAppTest {
 protected:
  // Starts the stand-in with aSeedFile of tests/data/standin/ and the
  // managers over it; aProgramConfig is the program's Orvane.cfg.
  void StartOver(const char* aSeedFile, const std::string& aProgramConfig = {});
  void TearDown() override;

  // Makes a frame of class T in a shown window of the main window's design
  // size, in place of the window before.
  template <class T>
  T* ShowFrame() {
    FWindow = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(FWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new T(FWindow.get());
    layout->addWidget(frame);
    ShowWindow();
    return frame;
  }

  // Waits until no box is open and no progress queue works or posts.
  static bool WaitIdle();
  // Saves account "1" as the login does for that user, with the token of
  // aPassword.
  void Login(const std::string& aUserId, const std::string& aPassword);
  vostra::IResPath AccountPath() const;
  // Clicks aButton as a user does and waits until its work is done.
  void ClickAndWait(QAbstractButton* aButton);
  // The texts of the boxes shown so far.
  std::vector<std::string> Boxes() const;
  std::string LastBox() const;
  std::vector<standin::TRecordedRequest> Sent(const char* aRoute) const;
  // The value of a field of the last request of that route.
  std::string LastField(const char* aRoute, const std::string& aName) const;

  std::unique_ptr<StandinServer> FStandin;
  std::unique_ptr<MailRoot> FRoot;
  std::unique_ptr<QWidget> FWindow;

 private:
  void ShowWindow();
};

}  // namespace orvane::test
