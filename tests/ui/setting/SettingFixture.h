#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tests/support/ui/TabFixture.h"
#include "ui/kit/FileChooser.h"
#include "ui/setting/FrameSetting.h"

namespace orvane::test {

// Answers the file chooser from a list (then nothing) and remembers how it
// was asked.
class RecordingChooser : public ui::IFileChooser {
 public:
  QString ChooseOpenFile(QWidget*, const QString& aTitle, const QString& aFilter) override;

  QStringList Answers;
  QStringList Filters;
  QStringList Titles;
};

// The settings frame as the main window hosts it, over the program's managers
// (business layer and mail engine) against an in-process stand-in seeded with
// tests/data/standin/settings-tab.json, with recording boxes and chooser.
class SettingTest : public TabTest {
 protected:
  // The seed's users.
  static constexpr const char* kUserId = "20001";
  static constexpr const char* kPassword = "mei12345";
  static constexpr const char* kOlderUserId = "20002";
  static constexpr const char* kOlderPassword = "old12345";
  static constexpr const char* kAddUser = "quellinSeverAction!addUser.action";
  static constexpr const char* kChangePassword = "quellinSeverAction!changePassword.action";
  static constexpr const char* kUpload = "fileAction!uploadFile.action";

  void SetUp() override;
  void TearDown() override;

  // Saves account "1" as the login does for that user, makes the frame in a
  // shown window and runs Init as the main window does.
  ui::TFreSetting* Open(const std::string& aUserId = kUserId,
                        const std::string& aPassword = kPassword);
  // Runs Init again (the tab chosen again) for the user of account "1".
  void Reinit();
  // The user of the stand-in as it holds it now.
  const standin::TUser& StoredUser(const std::string& aUserId);
  // A picture file of its own, written into the test's folder.
  std::filesystem::path WritePicture(const std::string& aName, Qt::GlobalColor aColor);
  // The combo box's item texts.
  static QStringList Items(const class QComboBox* aCombo);

  ui::TFreSetting* FFrame = nullptr;
  std::shared_ptr<RecordingChooser> FChooser;
  TempDir FFiles;
  standin::TModel FSnapshot;
};

}  // namespace orvane::test
