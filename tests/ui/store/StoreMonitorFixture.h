#pragma once

#include <QStringList>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/typ/ResPath.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/store/FrameStoreMonitor.h"

// Texts in test failures.
inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << aText.toStdString(); }

namespace orvane::test {

// The demo seed of data/standin, to change for a case or to read names from.
nlohmann::json DemoSeed();
// The name of a store of the demo seed.
QString DemoStoreName(const std::string& aStoreId);

// The store monitor tab over the real managers and mail engine against an
// in-process stand-in, logged in as a user of the seed (account "1" saved
// as after a login), in a shown window of its own.
class StoreMonitorTest : public QtAppTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The stand-in with aSeed (the demo seed when none) and the roots, with
  // the login account of aUserId. The mail engine's count of new inquiry
  // buyers is taken away: a case that needs one sets its own.
  void Start(const std::string& aUserId, const std::optional<nlohmann::json>& aSeed = {});
  // The tab, made and chosen as the main window does; waits until it
  // loaded when aWait.
  ui::TFreStoreMonitor* Open(bool aWait = true);
  // No worker runs and no completion waits.
  static bool WaitIdle();

  // The names the store list shows: of its visible rows, or of all.
  QStringList StoreNames(bool aVisibleOnly = true) const;
  int RowOf(const QString& aStoreName) const;
  // Chooses the store of that name with the arrow keys, as a user does.
  void Choose(const QString& aStoreName);
  // The texts of the three figures, as "exposure|click|email", with "万"
  // after a figure whose unit shows.
  std::string Figures() const;
  // The texts of the error boxes shown so far.
  std::vector<std::string> Boxes() const;

  vostra::IResPath AccountPath() const { return FAccount; }
  standin::TStandin& Server() { return FStandin->Server(); }

  std::unique_ptr<StandinServer> FStandin;
  std::unique_ptr<MailRoot> FRoot;
  std::shared_ptr<RecordingOpener> FOpener;
  std::unique_ptr<QWidget> FWindow;
  ui::TFreStoreMonitor* FFrame = nullptr;
  vostra::IResPath FAccount;
};

}  // namespace orvane::test
