// Feeds arbitrary bytes to the update check: the first line is the running
// version, the rest the stored version list. Nothing may raise, hang or
// overflow, and an offered update always names a setup program below the
// update server's Update/Install/ and a digest that is one or none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "biz/appupdate/AppUpdateManager.h"
#include "framework/util/AtomicFile.h"
#include "framework/util/Digest.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr const char* kBase = "https://update.example.com/Orvane/";

struct Sandbox {
  orvane::test::TempDir Home;
  orvane::test::ScopedEnv Data{"XDG_DATA_HOME", Home.Path().string()};
  biz::TAppUpdateManager Manager;
  Sandbox() { Manager.Init(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  static Sandbox sandbox;
  const std::string_view input(reinterpret_cast<const char*>(aData), aSize);
  const std::size_t lineEnd = input.find('\n');
  const std::string current(input.substr(0, lineEnd));
  const std::string_view list =
      lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);

  biz::TAppUpdateManager::TVersionStruct version;
  if (sandbox.Manager.ParseVersion(current, version) && version.Version != current) std::abort();

  if (!vostra::TAtomicFile::WriteWhole(biz::TAppUpdateManager::UpdateInfoFile(), list)) return 0;
  biz::TVersionCheckResult result;
  sandbox.Manager.CheckVersion(kBase, current, result);
  if (!result.OldFlag) return 0;
  const std::string install = std::string(kBase) + biz::TAppUpdateManager::kInstallPath;
  const std::string setup = result.SetupUrl.substr(install.size());
  if (!result.SetupUrl.starts_with(install) || setup.empty() || setup.starts_with('/') ||
      setup.find("://") != std::string::npos || setup.find('\\') != std::string::npos ||
      setup == ".." || setup.starts_with("../") || setup.find("/../") != std::string::npos)
    std::abort();
  if (!result.SetupSha256.empty() &&
      !vostra::TDigest::IsHexDigest(vostra::TDigestKind::Sha256, result.SetupSha256))
    std::abort();
  return 0;
}
