// The update server: the version list, the rule library and the setup programs.

#include "tools/standin/BoundedRead.h"
#include "tools/standin/RouteSupport.h"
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
  return ServeFolderFile(aCall.Settings.InstallFolder, aCall.Tail, kMaxServedFile,
                         "application/octet-stream");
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
