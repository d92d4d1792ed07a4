#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/OrvaneApplication.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/UrlOpener.h"

namespace orvane::test {

// Remembers every box it is asked to show and answers from a list (then mrCancel).
class RecordingPresenter : public ui::IMessageBoxPresenter {
 public:
  int Show(const ui::TMessageBoxRequest& aRequest) override;

  std::vector<ui::TMessageBoxRequest> Requests;
  std::vector<int> Answers;
};

// Remembers the links it was given, in place of the desktop's opener.
class RecordingOpener : public ui::IUrlOpener {
 public:
  bool Open(const QUrl& aUrl) override {
    Opened.push_back(aUrl.toString().toStdString());
    return true;
  }
  std::vector<std::string> Opened;
};

// One application object of the program per test, and a recording presenter in
// place of the real message boxes.
class QtAppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Puts the pictures and the style sheet of the source tree's Skin/ beside
  // the program in aProgramFolder, as the build does, and applies the sheet.
  void InstallSkin(const std::filesystem::path& aProgramFolder);

  int FArgc = 1;
  char FArg0[16] = "orvane_test";
  char* FArgv[2] = {FArg0, nullptr};
  std::unique_ptr<ui::TOrvaneApplication> FApp;
  std::shared_ptr<RecordingPresenter> FPresenter;
};

}  // namespace orvane::test
