#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "inquiry/mail/TempFileManager.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/mail/MailRoot.h"

namespace orvane::test {

// The engine in a sandbox whose file-manager server is a fake of its own
// (FileManagerServerUrl as the configuration names it: host and path) and
// whose mail service is another fake, or whatever Start names.
class SendFixture : public ::testing::Test {
 protected:
  void SetUp() override { Start(FService.BaseUrl() + "/"); }

  void Start(const std::string& aServiceUrl) {
    FRoot.reset();
    FRoot = std::make_unique<MailRoot>(MailRoot::Options{
        .ProgramConfig = "[QuellinServer]\nUrl=" + aServiceUrl +
                         "\nFileManagerServerUrl=127.0.0.1:" + std::to_string(FFiles.Port()) +
                         "/FileManager/\n"});
  }

  FakeHttpServer& Files() { return FFiles; }
  FakeHttpServer& Service() { return FService; }
  MailRoot& Root() { return *FRoot; }
  // The file-manager server as links name it.
  std::string FileManagerUrl() const { return FFiles.Url("/FileManager/"); }
  // A new name in the engine's temporary folder.
  static std::string TempFile(const std::string& aName) {
    return inquiry::TempFileManager()->MakeTempFileName(aName, false);
  }

 private:
  FakeHttpServer FFiles;
  FakeHttpServer FService;
  std::unique_ptr<MailRoot> FRoot;
};

}  // namespace orvane::test
