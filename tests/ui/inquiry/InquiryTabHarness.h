#pragma once

#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "framework/core/Ref.h"
#include "framework/typ/ResPath.h"
#include "inquiry/res/ResPath.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/MessageDispatcher.h"
#include "ui/inquiry/FrameInquiryInfo.h"

// Texts in test failures.
inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << aText.toStdString(); }

namespace orvane::test {

// The inquiry tab over the real managers and mail engine, logged in against
// an in-process stand-in, in a window of the design size. Fixtures of plain
// screens and of screens on the browser engine both use it.
class InquiryTabHarness {
 public:
  struct Options {
    // The stand-in's seed; the demo seed without one.
    std::optional<std::string> SeedText;
    // Puts the skin beside the program (the fixture's application applies it).
    std::function<void(const std::filesystem::path&)> InstallSkin;
  };

  // The seed of the inquiry tab's end-to-end run.
  static std::string InquiryTabSeed();

  // The stand-in and the roots, logged in as aUserId, the mail account made
  // as after a login.
  void Start(const std::string& aUserId, Options aOptions = {});
  // Closes the tab and stops the roots and the stand-in.
  void Finish();

  // An inquiry of aBuyer on the platform of kind aKind, aMinutes after 9:00.
  void Save(const std::string& aKind, const std::string& aBuyer, const std::string& aTitle,
            bool aSeen, int aMinutes, const std::string& aTarTitle = {});
  // Two platforms, two buyers of similar addresses on the first, a platform
  // message on the second.
  void SaveSample();
  // aBuyers buyers ("buyer0000@many.example" ...) on the platform of kind
  // aKind with aEach unread inquiries each, stored in one transaction.
  void SaveMany(const std::string& aKind, int aBuyers, int aEach);

  // The tab, shown and told that it was chosen.
  ui::TFreInquiryInfo* Open(ui::TMessageDispatcher* aMsgSys = nullptr);

  // No overlay's work, no box and no completion left.
  static bool WaitIdle();
  static QLabel* Element(QListWidget* aList, int aRow, const char* aName);
  static QStringList Texts(QListWidget* aList, const char* aName);
  // The count each visible platform row shows ("" when hidden).
  QStringList Counts() const;
  int PlatformRow(const std::string& aKind) const;
  // The account's path of the received inquiry of the service's id
  // aCloudId ("INQ-1001"); nil while it is not stored.
  vostra::Ref<inquiry::TRcResPath> InquiryOf(const std::string& aCloudId) const;
  // The row of the inquiry list that shows it; -1 when none.
  int InquiryRow(const std::string& aCloudId) const;

  std::unique_ptr<StandinServer> FStandin;
  std::unique_ptr<MailRoot> FRoot;
  std::unique_ptr<QWidget> FWindow;
  ui::TFreInquiryInfo* FFrame = nullptr;
  vostra::IResPath FAccount;
  vostra::Ref<inquiry::TRcResPath> FPath;
};

// The tab in an application of its own per test, with the skin, a recording
// presenter and opener, completions posted to the main thread.
class InquiryTab : public QtAppTest, protected InquiryTabHarness {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Start(const std::string& aUserId, std::optional<std::string> aSeed = std::nullopt);
  std::size_t StoreRequests() const;

  std::shared_ptr<RecordingOpener> FOpener;
};

}  // namespace orvane::test
