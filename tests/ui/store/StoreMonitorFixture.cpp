/*
 * Runs the store monitor frame over real business and mail roots that talk to an in-process
 * server. A case calls Start to bring up the server, the roots and a saved account, then Open to
 * show the frame and load it; the reading helpers need the frame that Open makes. Work finishes on
 * worker threads and reports back through the main thread, so cases call WaitIdle before they look
 * at results. TearDown takes everything down in the reverse order.
 */
#include "tests/ui/store/StoreMonitorFixture.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/inner/Hooks.h"
#include "biz/typ/ResType.h"
#include "tests/support/biz/LoginAccount.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/UrlOpener.h"

namespace orvane::test {

namespace fs = std::filesystem;

// Parses the file anew on each call, so a case may change its copy without touching another's.
nlohmann::json DemoSeed() {
  std::ifstream file(fs::path(ORVANE_SOURCE_DIR) / "data" / "standin" / "seed.json");
  return nlohmann::json::parse(file);
}

// Searches the stores of all users; users without a "stores" field count as having none. An
// unknown id fails the test but returns an empty name instead of stopping it.
QString DemoStoreName(const std::string& aStoreId) {
  const nlohmann::json seed = DemoSeed();
  for (const auto& user : seed["users"])
    for (const auto& store : user.value("stores", nlohmann::json::array()))
      if (store["platformId"] == aStoreId)
        return QString::fromStdString(store["platformName"].get<std::string>());
  ADD_FAILURE() << aStoreId << " is not in the demo seed";
  return {};
}

void StoreMonitorTest::SetUp() {
  QtAppTest::SetUp();
  // Cases close their windows while the application must live on.
  FApp->setQuitOnLastWindowClosed(false);
  ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  FOpener = std::make_shared<RecordingOpener>();
  ui::SetUrlOpener(FOpener);
}

void StoreMonitorTest::TearDown() {
  // The first wait fails a case that ends with work still running. Answers still held are then
  // released, and the second wait lets their completions arrive while the frame still exists.
  // FStandin is null if the case never called Start.
  EXPECT_TRUE(WaitIdle());
  if (FStandin) Server().ReleaseAll();
  EXPECT_TRUE(WaitIdle());
  // The window owns the frame, so FFrame is only cleared. The roots go next, and the server they
  // talk to goes last.
  FWindow.reset();
  FFrame = nullptr;
  FRoot.reset();
  FStandin.reset();
  ui::SetUrlOpener(nullptr);
  ui::TProgressQueue::SetMainThreadPoster(nullptr);
  QtAppTest::TearDown();
}

void StoreMonitorTest::Start(const std::string& aUserId,
                             const std::optional<nlohmann::json>& aSeed) {
  FStandin =
      aSeed ? std::make_unique<StandinServer>(aSeed->dump()) : std::make_unique<StandinServer>();
  MailRoot::Options options;
  // The engine waits for the explicit Start below, so the program folder can be filled first.
  options.StartEngine = false;
  options.Business =
      BizRoot::Servers{FStandin->BusinessUrl(), FStandin->FileUrl(), FStandin->RootUrl()};
  options.ServiceUrl = FStandin->MailServiceUrl();
  FRoot = std::make_unique<MailRoot>(std::move(options));
  // Platform kinds, their pictures and the product rules come from the
  // sample library beside the program; the pictures of Skin/ and the style
  // sheet too, as the build puts them.
  const fs::path program = FRoot->Biz().ProgramFolder();
  fs::copy_file(ORVANE_TEST_PROFILES_LIBRARY, program / "AppProfilesLibrary.Prof",
                fs::copy_options::overwrite_existing);
  InstallSkin(program);
  // As the program starts them: the engine, then the business root.
  FRoot->Start();
  FRoot->Biz().Start();
  // Any id other than the newbie's gets the demo password.
  const std::string password = aUserId == StandinServer::NewbieUserId
                                   ? StandinServer::NewbiePassword
                                   : StandinServer::DemoPassword;
  FAccount = SaveLoginAccount(aUserId, StandinServer::Token(password));
  biz::NewInquiryBuyersHook.Clear();
}

// Without aWait it returns while the tab is still loading, which a case needs if it holds back an
// answer.
ui::TFreStoreMonitor* StoreMonitorTest::Open(bool aWait) {
  FWindow = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->setContentsMargins(0, 0, 0, 0);
  FFrame = new ui::TFreStoreMonitor(FWindow.get());
  layout->addWidget(FFrame);
  FWindow->resize(ui::TFreBase::kDesignWidth, ui::TFreBase::kDesignHeight);
  FWindow->show();
  FWindow->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  FFrame->Init(FAccount);
  if (aWait) {
    EXPECT_TRUE(WaitIdle());
  }
  return FFrame;
}

// Waiting runs the event loop, which lets queued completions reach the main thread. An open modal
// window counts as busy, and a timeout returns false.
bool StoreMonitorTest::WaitIdle() {
  return QTest::qWaitFor([] {
    return !QApplication::activeModalWidget() && ui::TProgressQueue::LiveWorkers() == 0 &&
           ui::TProgressQueue::PendingCompletions() == 0;
  });
}

// A row without a name label still yields an entry, so with aVisibleOnly off the positions equal
// the list's row numbers. RowOf depends on that.
QStringList StoreMonitorTest::StoreNames(bool aVisibleOnly) const {
  QStringList names;
  for (int row = 0; row < FFrame->StoreList->count(); ++row) {
    QListWidgetItem* item = FFrame->StoreList->item(row);
    if (aVisibleOnly && item->isHidden()) continue;
    QWidget* widget = FFrame->StoreList->itemWidget(item);
    auto* name = widget ? widget->findChild<QLabel*>("StoreName") : nullptr;
    names << (name ? name->text() : QStringLiteral("<no name>"));
  }
  return names;
}

int StoreMonitorTest::RowOf(const QString& aStoreName) const {
  const int row = StoreNames(false).indexOf(aStoreName);
  EXPECT_GE(row, 0) << aStoreName.toStdString() << " is not listed";
  return row;
}

void StoreMonitorTest::Choose(const QString& aStoreName) {
  const int target = RowOf(aStoreName);
  QListWidget* list = FFrame->StoreList;
  list->setFocus();
  // The guard ends the loop after as many key presses as there are rows, in case the selection
  // stops moving.
  for (int guard = 0; list->currentRow() != target && guard < list->count(); ++guard) {
    QTest::keyClick(list, list->currentRow() < target ? Qt::Key_Down : Qt::Key_Up);
  }
  EXPECT_EQ(list->currentRow(), target);
}

// A first figure of "0.2" with its unit label shown, a second of "418" without one and an empty
// third give "0.2万|418|". The unit is tested with isHidden, which does not depend on the window
// being visible.
std::string StoreMonitorTest::Figures() const {
  auto figure = [](QPushButton* aValue, QLabel* aUnit) {
    std::string text = aValue->text().toStdString();
    if (aUnit && !aUnit->isHidden()) text += ui::kTextFigureUnit;
    return text;
  };
  return figure(FFrame->BtnExposure, FFrame->Text21) + "|" +
         figure(FFrame->BtnClick, FFrame->Text24) + "|" + figure(FFrame->BtnEmail, nullptr);
}

std::vector<std::string> StoreMonitorTest::Boxes() const {
  std::vector<std::string> texts;
  for (const ui::TMessageBoxRequest& request : FPresenter->Requests) texts.push_back(request.Text);
  return texts;
}

}  // namespace orvane::test
