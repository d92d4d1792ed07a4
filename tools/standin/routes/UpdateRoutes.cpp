// The update server: the version list, the rule library and the setup programs.

#include "framework/platform/Paths.h"
#include "tools/standin/BoundedRead.h"
#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

// Larger than any file the client is meant to fetch from here.
constexpr std::size_t kMaxServedFile = 256u * 1024u * 1024u;

TReply VersionList(TRouteCall& aCall) {
  TJSONValue list = TJSONValue::array();
  for (const TVersion& version : aCall.Model.Versions) {
    TJSONValue entry = version.Entry;
    if (!version.Sha256.empty()) entry["SetupSha256"] = version.Sha256;
    list.push_back(std::move(entry));
  }
  return TReply::Json({{"VersionList", std::move(list)}});
}

// A stand-in library: text lines that make it just large enough for the
// client to take it.
std::string GeneratedRuleLibrary() {
  std::string block;
  for (int line = 1; block.size() < kGeneratedRuleLibraryBytes; ++line)
    block += "Orvane stand-in rule library, generated block, line " + std::to_string(line) + "\n";
  return block;
}

TReply RuleLibrary(TRouteCall& aCall) {
  if (aCall.Settings.RuleLibrary.empty())
    return TReply::Bytes(GeneratedRuleLibrary(), "application/octet-stream");
  auto content = ReadFileBounded(aCall.Settings.RuleLibrary, kMaxServedFile);
  if (!content) return TReply::NotFound();
  return TReply::Bytes(std::move(*content), "application/octet-stream");
}

// GET Update/Install/<name>: a plain file of the install folder, nothing else.
TReply InstallFile(TRouteCall& aCall) {
  std::string_view name = aCall.Tail;
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos ||
      name.find("..") != std::string_view::npos)
    return TReply::NotFound();
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return TReply::NotFound();
  std::filesystem::path file = aCall.Settings.InstallFolder / vostra::platform::PathFromUtf8(name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)))
    return TReply::NotFound();
  auto content = ReadFileBounded(file, kMaxServedFile);
  if (!content) return TReply::NotFound();
  return TReply::Bytes(std::move(*content), "application/octet-stream");
}

}  // namespace

void RegisterUpdateRoutes(TRouter& aRouter) {
  const std::string mount(kMountUpdate);
  using enum TRouteMethods;
  aRouter.Add({mount, "Update/info.json", false, GetAndPost, TRouteAccess::Reads, VersionList});
  aRouter.Add(
      {mount, "Update/Config/RuleLibrary.Rule", false, Get, TRouteAccess::Reads, RuleLibrary});
  aRouter.Add({mount, "Update/Install/", true, Get, TRouteAccess::Reads, InstallFile});
}

}  // namespace standin
