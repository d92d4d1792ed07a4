#include "tests/ui/setting/SettingFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/typ/ResType.h"
#include "tests/support/biz/LoginAccount.h"
#include "ui/core/Progress.h"
#include "ui/kit/QtMainThreadPoster.h"

namespace orvane::test {

namespace fs = std::filesystem;

namespace {

std::string ReadSeed() {
  std::ifstream file(fs::path(ORVANE_SOURCE_DIR) / "tests/data/standin/settings-tab.json");
  std::ostringstream text;
  text << file.rdbuf();
  if (text.str().empty()) throw std::runtime_error("settings-tab.json not read");
  return text.str();
}

}  // namespace

QString RecordingChooser::ChooseOpenFile(QWidget*, const QString& aTitle, const QString& aFilter) {
  Titles << aTitle;
  Filters << aFilter;
  return Answers.isEmpty() ? QString() : Answers.takeFirst();
}

void SettingTest::SetUp() {
  QtAppTest::SetUp();
  FApp->setQuitOnLastWindowClosed(false);
  ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  FChooser = std::make_shared<RecordingChooser>();
  ui::SetFileChooser(FChooser);

  FStandin = std::make_unique<StandinServer>(ReadSeed());
  MailRoot::Options options;
  options.StartBusiness = true;
  options.Business =
      BizRoot::Servers{FStandin->BusinessUrl(), FStandin->FileUrl(), FStandin->RootUrl()};
  options.ServiceUrl = FStandin->MailServiceUrl();
  FRoot = std::make_unique<MailRoot>(std::move(options));
  InstallSkin(FRoot->Biz().ProgramFolder());
}

void SettingTest::TearDown() {
  if (FStandin) FStandin->Server().ReleaseAll();
  EXPECT_TRUE(WaitIdle());
  FWindow.reset();
  FFrame = nullptr;
  ui::SetFileChooser(nullptr);
  FRoot.reset();
  FStandin.reset();
  ui::TProgressQueue::SetMainThreadPoster(nullptr);
  QtAppTest::TearDown();
}

void SettingTest::Login(const std::string& aUserId, const std::string& aPassword) {
  SaveLoginAccount(aUserId, StandinServer::Token(aPassword));
}

ui::TFreSetting* SettingTest::Open(const std::string& aUserId, const std::string& aPassword) {
  Login(aUserId, aPassword);
  FWindow = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->setContentsMargins(0, 0, 0, 0);
  FFrame = new ui::TFreSetting(FWindow.get());
  layout->addWidget(FFrame);
  FWindow->resize(ui::TFreBase::kDesignWidth, ui::TFreBase::kDesignHeight);
  FWindow->show();
  FWindow->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  Reinit();
  return FFrame;
}

void SettingTest::Reinit() {
  FFrame->Init(AccountPath());
  EXPECT_TRUE(WaitIdle());
  EXPECT_FALSE(FFrame->Loading());
}

bool SettingTest::WaitIdle() {
  return QTest::qWaitFor([] {
    return !QApplication::activeModalWidget() && ui::TProgressQueue::LiveWorkers() == 0 &&
           ui::TProgressQueue::PendingCompletions() == 0;
  });
}

std::vector<std::string> SettingTest::Boxes() const {
  std::vector<std::string> texts;
  for (const ui::TMessageBoxRequest& request : FPresenter->Requests) texts.push_back(request.Text);
  return texts;
}

std::string SettingTest::LastBox() const {
  return FPresenter->Requests.empty() ? std::string() : FPresenter->Requests.back().Text;
}

std::vector<standin::TRecordedRequest> SettingTest::Sent(const char* aRoute) const {
  return FStandin->Server().RequestsOf(aRoute);
}

std::string SettingTest::LastField(const char* aRoute, const std::string& aName) const {
  const auto sent = Sent(aRoute);
  if (sent.empty()) return "<no request>";
  for (const auto& [name, value] : sent.back().Fields)
    if (name == aName) return value;
  return "<no field>";
}

const standin::TUser& SettingTest::StoredUser(const std::string& aUserId) {
  FSnapshot = FStandin->Server().Snapshot();
  for (const standin::TUser& user : FSnapshot.Users)
    if (user.UserId == aUserId) return user;
  throw std::runtime_error("no such user: " + aUserId);
}

vostra::IResPath SettingTest::AccountPath() const {
  return biz::BizAccountManager()->AccountFolderPath()->Append(
      vostra::MakeRef<vostra::TResId>(biz::ResType_Account, "1"));
}

fs::path SettingTest::WritePicture(const std::string& aName, Qt::GlobalColor aColor) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(aColor);
  const fs::path file = FFiles / aName;
  if (!picture.save(QString::fromStdString(file.string()), "PNG"))
    throw std::runtime_error("picture not written");
  return file;
}

QStringList SettingTest::Items(const QComboBox* aCombo) {
  QStringList items;
  for (int i = 0; i < aCombo->count(); ++i) items << aCombo->itemText(i);
  return items;
}

void SettingTest::ClickAndWait(QAbstractButton* aButton) {
  QTest::mouseClick(aButton, Qt::LeftButton);
  EXPECT_TRUE(WaitIdle());
}

}  // namespace orvane::test
