#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/inner/Hooks.h"
#include "biz/platform/PlatformManager.h"
#include "biz/realplatform/RealPlatformManager.h"
#include "biz/typ/ResType.h"
#include "framework/error/Error.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/biz/BizRoot.h"

namespace platform_test {

using vostra::IResPath;
using vostra::Ref;

inline std::uint32_t CodeOf(const Ref<vostra::IError>& aError) {
  return aError ? aError->OError()->Code() : 0;
}

// The sample profiles library as the build made it.
inline std::filesystem::path BuiltLibrary() { return ORVANE_TEST_PROFILES_LIBRARY; }

// Puts the sample library beside the program, where the data manager finds it.
inline void InstallLibrary(const orvane::test::BizRoot& aRoot,
                           const std::filesystem::path& aLibrary = BuiltLibrary()) {
  std::filesystem::copy_file(aLibrary, aRoot.ProgramFolder() / "AppProfilesLibrary.Prof",
                             std::filesystem::copy_options::overwrite_existing);
}

inline IResPath PathOf(
    std::initializer_list<std::pair<const vostra::Ref<vostra::IResType>*, const char*>> aIds) {
  IResPath path = vostra::TResPath::Root();
  for (const auto& [type, id] : aIds)
    path = path->Append(vostra::MakeRef<vostra::TResId>(*type, id));
  return path;
}

// The logged-in account "1" and the paths of its stores.
inline IResPath AccountPath() {
  return PathOf({{&biz::ResType_AccountFolder, "0"}, {&biz::ResType_Account, "1"}});
}
inline IResPath StoreFolderPath() {
  return AccountPath()->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_PlatformFolder, "0"));
}
inline IResPath StorePath(const std::string& aId) {
  return StoreFolderPath()->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_Platform, aId));
}
inline IResPath KindPath(const std::string& aId) {
  return PathOf({{&biz::ResType_RealPlatformFolder, "0"}})
      ->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_RealPlatform, aId));
}

// The last ids of a listing, each followed by ";", or "error <code>".
inline std::string Listed(const IResPath& aPath, const Ref<vostra::IResType>& aType) {
  Ref<vostra::IError> error;
  auto visitor = biz::BizResourceManager()->List(aPath, aType, nullptr, &error);
  if (!visitor) return "error " + std::to_string(CodeOf(error));
  std::string ids;
  for (int i = 0; i < visitor->Count(); ++i) {
    visitor->Move(i);
    ids += visitor->Current()->Last()->Id() + ";";
  }
  return ids;
}

// What the login leaves: the account "1" of the platform user aRealId.
inline void LogIn(const std::string& aRealId) {
  auto account = biz::TAccountManager::CreateAccount();
  account->OAccount()->Name = "user " + aRealId;
  account->OAccount()->RealId = aRealId;
  ASSERT_TRUE(biz::BizAccountManager()->SaveAccount(AccountPath(), account));
}

// The business root against a fake business server, the sample library
// beside the program and the user "u1" logged in.
class FakeServerTest : public ::testing::Test {
 protected:
  FakeServerTest() {
    InstallLibrary(FRoot);
    FRoot.Start();
    LogIn("u1");
  }

  orvane::test::FakeHttpServer FServer;
  orvane::test::BizRoot FRoot{
      orvane::test::BizRoot::Servers{FServer.BaseUrl() + "/", FServer.BaseUrl() + "/", ""}, false};
  biz::TPlatformManager* FStores = nullptr;
  biz::TRealPlatformManager* FKinds = nullptr;

  void SetUp() override {
    FStores = biz::BizPlatformManager();
    FKinds = biz::BizRealPlatformManager();
  }
};

}  // namespace platform_test
