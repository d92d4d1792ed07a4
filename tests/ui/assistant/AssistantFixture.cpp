#include "tests/ui/assistant/AssistantFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/typ/ResType.h"
#include "tests/support/biz/LoginAccount.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& aFile) {
  std::ifstream file(aFile);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

void AssistantTest::SetUp() {
  QtAppTest::SetUp();
  FApp->setQuitOnLastWindowClosed(false);
  ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  FOpener = std::make_shared<RecordingOpener>();
  ui::SetUrlOpener(FOpener);

  const std::string seed =
      ReadText(fs::path(ORVANE_SOURCE_DIR) / "tests/data/standin/assistant-tab.json");
  if (seed.empty()) throw std::runtime_error("assistant-tab.json not read");
  FStandin = std::make_unique<StandinServer>(seed);
  MailRoot::Options options;
  options.StartBusiness = true;
  options.Business =
      BizRoot::Servers{FStandin->BusinessUrl(), FStandin->FileUrl(), FStandin->RootUrl()};
  options.ServiceUrl = FStandin->MailServiceUrl();
  options.ProgramConfig = std::string("[Links]\nImHost=") + kImHost + "\nHotline=400-000-0000\n";
  FRoot = std::make_unique<MailRoot>(std::move(options));
  InstallSkin(FRoot->Biz().ProgramFolder());
}

void AssistantTest::TearDown() {
  if (FStandin) FStandin->Server().ReleaseAll();
  EXPECT_TRUE(WaitIdle());
  FWindow.reset();
  FFrame = nullptr;
  ui::SetUrlOpener(nullptr);
  FRoot.reset();
  FStandin.reset();
  ui::TProgressQueue::SetMainThreadPoster(nullptr);
  QtAppTest::TearDown();
}

ui::TFreMyClould* AssistantTest::Open(const std::string& aUserId, const std::string& aPassword) {
  SaveLoginAccount(aUserId, StandinServer::Token(aPassword));
  Remake();
  FFrame->Init(AccountPath());
  EXPECT_TRUE(WaitIdle());
  return FFrame;
}

void AssistantTest::Remake() {
  FWindow = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->setContentsMargins(0, 0, 0, 0);
  FFrame = new ui::TFreMyClould(FWindow.get());
  layout->addWidget(FFrame);
  FFrame->SetInitProcedure([this](QObject*) { FEvents.push_back("goods"); });
  FFrame->SetloadInquiry([this](QObject*) { FEvents.push_back("inquiry"); });
  FFrame->SetInitCustomerNoneGroup([this](QObject*) { FEvents.push_back("customers"); });
  FWindow->resize(ui::TFreBase::kDesignWidth, ui::TFreBase::kDesignHeight);
  FWindow->show();
  FWindow->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
}

bool AssistantTest::WaitIdle() {
  return QTest::qWaitFor([] {
    return !QApplication::activeModalWidget() && ui::TProgressQueue::LiveWorkers() == 0 &&
           ui::TProgressQueue::PendingCompletions() == 0;
  });
}

void AssistantTest::ClickAndWait(QAbstractButton* aButton) {
  QTest::mouseClick(aButton, Qt::LeftButton);
  EXPECT_TRUE(WaitIdle());
}

std::vector<std::string> AssistantTest::Boxes() const {
  std::vector<std::string> texts;
  for (const ui::TMessageBoxRequest& request : FPresenter->Requests) texts.push_back(request.Text);
  return texts;
}

std::string AssistantTest::LastBox() const {
  return FPresenter->Requests.empty() ? std::string() : FPresenter->Requests.back().Text;
}

std::vector<standin::TRecordedRequest> AssistantTest::Sent(const char* aRoute) const {
  return FStandin->Server().RequestsOf(aRoute);
}

std::string AssistantTest::LastField(const char* aRoute, const std::string& aName) const {
  const auto sent = Sent(aRoute);
  if (sent.empty()) return "<no request>";
  for (const auto& [name, value] : sent.back().Fields)
    if (name == aName) return value;
  return "<no field>";
}

vostra::IResPath AssistantTest::AccountPath() const {
  return biz::BizAccountManager()->AccountFolderPath()->Append(
      vostra::MakeRef<vostra::TResId>(biz::ResType_Account, "1"));
}

std::vector<std::string> AssistantTest::MarkedPanels(const QScrollArea* aBox) {
  std::vector<std::string> names;
  auto* column = aBox->widget()->layout();
  for (int i = 0; i < column->count(); ++i)
    if (QWidget* panel = column->itemAt(i)->widget())
      if (ui::TTags::TagString(panel) == QLatin1String(ui::kAssistantPanelMarker))
        names.push_back(panel->objectName().toStdString());
  return names;
}

std::string AssistantTest::TextOf(const QWidget* aPanel, const char* aName) {
  auto* label = aPanel ? aPanel->findChild<QLabel*>(QString::fromLatin1(aName)) : nullptr;
  return label ? label->text().toStdString() : "<none>";
}

void AssistantTest::WriteLinks(const std::string& aLinks) {
  const fs::path file = FRoot->Biz().ProgramFolder() / "Orvane.cfg";
  std::string config = ReadText(file);
  const auto links = config.find("[Links]");
  const auto next = config.find("\n[", links + 1);
  config.erase(links, next == std::string::npos ? std::string::npos : next + 1 - links);
  std::ofstream(file) << config << "\n[Links]\n" << aLinks;
}

}  // namespace orvane::test
