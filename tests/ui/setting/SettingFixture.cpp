#include "tests/ui/setting/SettingFixture.h"

#include <QComboBox>

#include <stdexcept>

namespace orvane::test {

namespace fs = std::filesystem;

QString RecordingChooser::ChooseOpenFile(QWidget*, const QString& aTitle, const QString& aFilter) {
  Titles << aTitle;
  Filters << aFilter;
  // takeFirst needs a non-empty list, so a chooser without answers left returns an empty string.
  return Answers.isEmpty() ? QString() : Answers.takeFirst();
}

void SettingTest::SetUp() {
  QtAppTest::SetUp();
  FChooser = std::make_shared<RecordingChooser>();
  ui::SetFileChooser(FChooser);
  StartOver("settings-tab.json");
}

void SettingTest::TearDown() {
  TabTest::TearDown();
  FFrame = nullptr;
  ui::SetFileChooser(nullptr);
}

ui::TFreSetting* SettingTest::Open(const std::string& aUserId, const std::string& aPassword) {
  Login(aUserId, aPassword);
  FFrame = ShowFrame<ui::TFreSetting>();
  Reinit();
  return FFrame;
}

void SettingTest::Reinit() {
  FFrame->Init(AccountPath());
  EXPECT_TRUE(WaitIdle());
  EXPECT_FALSE(FFrame->Loading());
}

const standin::TUser& SettingTest::StoredUser(const std::string& aUserId) {
  // The result refers into FSnapshot, which the next call replaces, so a reference kept from an
  // earlier call is no longer valid then.
  FSnapshot = FStandin->Server().Snapshot();
  for (const standin::TUser& user : FSnapshot.Users)
    if (user.UserId == aUserId) return user;
  throw std::runtime_error("no such user: " + aUserId);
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

}  // namespace orvane::test
