/*
 * Fetches a version list and a rule library from an update server into local files, and decides
 * from the stored list whether the running version is outdated. CheckVersion downloads nothing: it
 * reads the list that DownLoadUpdateInfoFile left on disk, so that download has to come first for
 * a current answer. A check passes through ParseVersion, the server test and then
 * AnalyseUpdateInfo, which ranks the list's entries with CompareVersion. Without Init the
 * downloads return at once and ParseVersion accepts nothing.
 */
#include "biz/appupdate/AppUpdateManager.h"

#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "biz/BusinessManager.h"
#include "biz/Texts.h"
#include "biz/config/ConfigManager.h"
#include "biz/dal/DataManager.h"
#include "framework/core/Exception.h"
#include "framework/core/Json.h"
#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/server/FormEncoder.h"
#include "framework/server/HttpClient.h"
#include "framework/server/ServerAccess.h"
#include "framework/util/AtomicFile.h"
#include "framework/util/Digest.h"
#include "framework/util/Regex.h"
#include "framework/util/StreamBytes.h"

namespace biz {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Drops at most one leading mark. The result points into aText, so the caller's text must outlive
// the returned view.
std::string_view WithoutBom(std::string_view aText) {
  if (aText.starts_with(kUtf8Bom)) aText.remove_prefix(kUtf8Bom.size());
  return aText;
}

// The match is exact and case-sensitive, so "RC" or "nightly" gives vtUnknown. ParseVersion still
// accepts such a text as a version; it ranks below the other kinds of the same build.
TAppUpdateManager::TVersionType TypeOfKind(std::string_view aKind) {
  using M = TAppUpdateManager;
  if (aKind == "debug") return M::vtDebug;
  if (aKind == "alpha") return M::vtAlpha;
  if (aKind == "bata") return M::vtBata;
  if (aKind == "rc") return M::vtRc;
  if (aKind == "product_rc") return M::vtProductRc;
  return M::vtUnknown;
}

// For these kinds ParseVersion refuses the whole text when the number does not convert. For alpha,
// bata and unknown kinds the digits are ignored and TypNo stays 0.
bool NeedsKindNumber(TAppUpdateManager::TVersionType aType) {
  using M = TAppUpdateManager;
  return aType == M::vtDebug || aType == M::vtRc || aType == M::vtProductRc;
}

// Compares whole segments: "a/../b" is caught at its second segment, while "a..b/c" passes.
bool HasDotDotSegment(std::string_view aPath) {
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = aPath.find('/', start);
    // In the last segment slash is npos, and substr cuts the oversized count down to the rest of
    // the text.
    if (aPath.substr(start, slash - start) == "..") return true;
    if (slash == std::string_view::npos) return false;
    start = slash + 1;
  }
}

// Whether the setup address, appended to the server's "Update/Install/",
// stays below it: no other scheme or host, no absolute path, no way up,
// and none of these hidden behind percent escapes, which the server decodes.
bool StaysUnderInstall(std::string_view aSetupUrl) {
  // The raw and the decoded form must both pass: "%2e%2e/x" has no ".." segment as written, but
  // decodes to "../x" and is refused.
  for (const std::string& form : {std::string(aSetupUrl), vostra::PercentDecode(aSetupUrl)}) {
    if (form.find("://") != std::string::npos || form.find('\\') != std::string::npos ||
        form.starts_with('/') || HasDotDotSegment(form))
      return false;
  }
  return true;
}

// Over plain http to another machine anyone on the way could change the
// list and its digests, and so pick the program the updater runs.
bool IsTrustedUpdateServer(const std::string& aBase) {
  const auto origin = vostra::THttpClient::OriginOf(aBase);
  // An address from which no origin can be read is refused like a foreign one.
  if (!origin) return false;
  return origin->Scheme == "https" || (origin->Scheme == "http" && origin->IsLoopback());
}

// Raises when the file cannot be opened or read whole; CheckVersion's handlers turn that into "no
// newer version".
std::string ReadUpdateInfoText(const fs::path& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  if (!in) throw vostra::EInOutError("cannot open " + vostra::platform::PathToUtf8(aFile));
  // No list a server sends is larger than a reply the transport accepts.
  auto bytes = vostra::ReadStreamBytes(in, vostra::TServerAccess::MaxReplySize);
  if (!bytes)
    throw vostra::EInOutError("cannot read " + vostra::platform::PathToUtf8(aFile) +
                              " whole, or it is too large");
  // The copy is needed because WithoutBom gives a view into bytes, which ends with this function.
  return std::string(WithoutBom(*bytes));
}

// The configured update server's address; empty (and logged) when the
// business configuration is not running.
std::string ConfiguredUpdateServerUrl() {
  try {
    return BizConfigManager()->AppUpdateServerUrl();
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolDebug, "no update server configured",
                    vostra::ExceptionClassName(e) + " - " + e.what());
    // The overloads that take an address test for an empty one, so a missing configuration ends
    // there without a fetch or an offer.
    return {};
  }
}

}  // namespace

// Defined here and not in the header, which only forward-declares TRegex and TServerAccess; the
// unique_ptr members need the complete types to delete them.
TAppUpdateManager::TAppUpdateManager() = default;
TAppUpdateManager::~TAppUpdateManager() = default;

// AnalyseUpdateInfo uses FJsonObject without a null test. It relies on CheckVersion getting past
// ParseVersion only while the pattern made here exists.
void TAppUpdateManager::Init() {
  TSingleton::Init();
  FParseVersionRegEx = std::make_unique<vostra::TRegex>(kVersionPattern);
  FJsonObject = vostra::MakeRef<TBizJsonObj>();
  FServerAccess = std::make_unique<vostra::TServerAccess>();
}

// With the members gone, the null tests in the downloads and in ParseVersion switch those methods
// off again until the next Init.
void TAppUpdateManager::Uninit() {
  TSingleton::Uninit();
  FServerAccess.reset();
  FJsonObject = nullptr;
  FParseVersionRegEx.reset();
}

fs::path TAppUpdateManager::UpdateDirectory() { return TDataManager::DataDirectory() / "Update"; }

fs::path TAppUpdateManager::UpdateInfoFile() { return UpdateDirectory() / "info.json"; }

fs::path TAppUpdateManager::RuleLibraryFile() {
  return UpdateDirectory() / "Config" / "RuleLibrary.Rule";
}

void TAppUpdateManager::DownLoadRuleLibrary(const std::string& aUpdateServerUrl) {
  if (aUpdateServerUrl.empty() || !FServerAccess) return;
  try {
    const fs::path target = RuleLibraryFile();
    fs::create_directories(target.parent_path());
    vostra::TAtomicFile::RemoveStaleTempFiles(target);
    // Gone before the download starts, so that a failed one leaves no
    // library at all rather than an old one mistaken for the new.
    std::error_code removed;
    // The error_code form does not raise, and a file that was not there is no error. A failed
    // deletion is logged and the download still goes ahead.
    fs::remove(target, removed);
    if (removed)
      vostra::TLog::O(vostra::lolDebug, "old rule library not deleted", removed.message());

    vostra::Ref<vostra::IError> error;
    auto stream = FServerAccess->StreamDownload(aUpdateServerUrl + kRuleLibraryPath,
                                                kRuleLibraryTimeOut, &error);
    if (!stream) {
      vostra::TLog::O(vostra::lolDebug, "rule library not downloaded",
                      vostra::TError::MessageOf(error));
      return;
    }
    vostra::TAtomicFile file(target);
    // The steps stop at the first failure, so Commit is reached only after the whole stream was
    // written; error then tells which step's failure to log.
    if (!(file.Open(&error) && file.WriteFrom(stream->Obj(), &error) && file.Commit(&error)))
      vostra::TLog::O(vostra::lolDebug, "rule library not written",
                      vostra::TError::MessageOf(error));
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolDebug, "rule library download failed",
                    vostra::ExceptionClassName(e) + " - " + e.what());
  }
}

// Unlike the rule library, the old list is not deleted beforehand, so a failed request leaves it
// usable. The reply is stored without being parsed; its content is first examined by CheckVersion.
void TAppUpdateManager::DownLoadUpdateInfoFile(const std::string& aUpdateServerUrl) {
  if (aUpdateServerUrl.empty() || !FServerAccess) return;
  try {
    std::string reply;
    vostra::Ref<vostra::IError> error;
    if (!FServerAccess->StringHttpQueryByUrl(aUpdateServerUrl + kUpdateInfoPath, {},
                                             kUpdateInfoTimeOut, "", reply, &error)) {
      vostra::TLog::O(vostra::lolDebug, kTextUpdateInfoDownloadFailed,
                      vostra::TError::MessageOf(error));
      return;
    }
    // The file is kept without a byte-order mark, whatever the server sent.
    const std::string_view text = WithoutBom(reply);
    // An empty reply, or one holding nothing but the mark, must not overwrite a usable list.
    if (text.empty()) return;
    const fs::path target = UpdateInfoFile();
    vostra::TAtomicFile::RemoveStaleTempFiles(target);
    if (!vostra::TAtomicFile::WriteWhole(target, text, &error))
      vostra::TLog::O(vostra::lolDebug, "version list not written",
                      vostra::TError::MessageOf(error));
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolDebug, kTextUpdateInfoDownloadFailed,
                    vostra::ExceptionClassName(e) + " - " + e.what());
  }
}

bool TAppUpdateManager::LocalUpdateInfoFileExist() {
  try {
    std::error_code ec;
    // The error code is ignored on purpose of the answer: a file whose state cannot be read counts
    // as missing.
    return fs::exists(UpdateInfoFile(), ec);
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolDebug, "version list not found",
                    vostra::ExceptionClassName(e) + " - " + e.what());
    return false;
  }
}

// Writes aVersion only on success. "v1.2.3 Build 45 - rc2" gives Builde 45, vtRc and TypNo 2;
// "v1.2.3 Build 45" gives Builde 45 and vtRelease.
bool TAppUpdateManager::ParseVersion(const std::string& aText, TVersionStruct& aVersion) const {
  if (aText.empty() || !FParseVersionRegEx) return false;
  vostra::TRegexMatch match;
  if (!FParseVersionRegEx->Search(aText, match)) return false;
  // The pattern sets no limit on the number of digits, so the conversion to int can still fail;
  // the text is then refused.
  const auto build = vostra::ParseDigits<int>(match.Group(4));
  if (!build) return false;
  TVersionStruct version;
  version.Version = aText;
  version.Builde = *build;
  version.Typ = match.IsSet(5) ? TypeOfKind(match.Group(5)) : vtRelease;
  if (NeedsKindNumber(version.Typ)) {
    const auto number = vostra::ParseDigits<int>(match.Group(6));
    if (!number) return false;
    version.TypNo = *number;
  }
  aVersion = std::move(version);
  return true;
}

// The enum values cannot serve as ranks, because vtRc and vtProductRc differ there but must tie
// here.
int TAppUpdateManager::OrderOf(TVersionType aType) {
  switch (aType) {
    case vtDebug: return 1;
    case vtAlpha: return 2;
    case vtBata: return 3;
    case vtRc:
    case vtProductRc: return 4;
    case vtRelease: return 5;
    case vtUnknown: break;
  }
  return 0;
}

// The build number decides first, whatever the leading numbers say: "v2.0.0 Build 10" is older
// than "v1.0.0 Build 11". Within one build the rank decides, so rc (4) is older than release (5).
// TypNo is not compared, so rc1 and rc2 of one build are equal.
int TAppUpdateManager::CompareVersion(const TVersionStruct& aLeft, const TVersionStruct& aRight) {
  if (aLeft.Builde != aRight.Builde) return aLeft.Builde < aRight.Builde ? -1 : 1;
  if (aLeft.Typ == aRight.Typ) return 0;
  const int left = OrderOf(aLeft.Typ);
  const int right = OrderOf(aRight.Typ);
  return left == right ? 0 : (left < right ? -1 : 1);
}

void TAppUpdateManager::CheckVersion(const std::string& aUpdateServerUrl,
                                     const std::string& aVersion, TVersionCheckResult& aResult) {
  // Cleared before the first test, so that each early return below reports no newer version, even
  // when the caller reuses a result.
  aResult = {};
  try {
    TVersionStruct current;
    if (!ParseVersion(aVersion, current)) return;
    const std::string base = vostra::Trim(aUpdateServerUrl);
    if (base.empty()) return;
    if (!IsTrustedUpdateServer(base)) {
      vostra::TLog::O(vostra::lolWorn,
                      "no update offered: the update server is neither https nor on this machine",
                      base);
      return;
    }
    std::error_code ec;
    if (!fs::exists(UpdateInfoFile(), ec)) return;
    AnalyseUpdateInfo(base, current, aResult);
  } catch (const std::exception& e) {
    // The analysis fills aResult step by step; a failure halfway must not leave an offer with some
    // fields missing.
    aResult = {};
    vostra::TLog::OFmt(vostra::lolDebug, kTextUpdateInfoAnalyseFailed,
                       vostra::ExceptionClassName(e), std::string(e.what()));
  } catch (...) {
    aResult = {};
    vostra::TLog::OFmt(vostra::lolDebug, kTextUpdateInfoAnalyseFailed, std::string("unknown"),
                       std::string());
  }
}

void TAppUpdateManager::AnalyseUpdateInfo(const std::string& aBase, const TVersionStruct& aCurrent,
                                          TVersionCheckResult& aResult) const {
  const vostra::TJSONValue info = vostra::ParseJson(ReadUpdateInfoText(UpdateInfoFile()));
  if (!info.is_object()) return;
  const vostra::TJSONArray* list = FJsonObject->OptArray(info, "VersionList");
  if (!list || list->empty()) return;

  // The first entry is taken as the newest without comparing it with the others, so the list has
  // to be ordered newest first.
  const vostra::TJSONValue& first = list->front();
  const std::string newestText = FJsonObject->OptString(first, "Version");
  const std::string setupUrl = FJsonObject->OptString(first, "SetupUrl");
  if (setupUrl.empty()) return;
  TVersionStruct newest;
  // An equal version ends the check too: an update needs a strictly newer first entry.
  if (!ParseVersion(newestText, newest) || CompareVersion(aCurrent, newest) >= 0) return;
  if (!StaysUnderInstall(setupUrl)) {
    vostra::TLog::O(vostra::lolDebug,
                    "no update offered: the setup address leaves the server's Update/Install/",
                    setupUrl);
    return;
  }

  aResult.Version = newestText;
  aResult.OldFlag = true;
  aResult.ShortDescribe = FJsonObject->OptString(first, "ShortDescribe");
  // Plain joining: aBase must bring its own trailing "/", since kInstallPath does not start with
  // one.
  aResult.SetupUrl = aBase + kInstallPath + setupUrl;
  const std::string sha256 = vostra::Trim(FJsonObject->OptString(first, "SetupSha256"));
  // A malformed digest does not withdraw the offer; SetupSha256 just stays empty.
  if (vostra::TDigest::IsHexDigest(vostra::TDigestKind::Sha256, sha256))
    aResult.SetupSha256 = sha256;
  else if (!sha256.empty())
    vostra::TLog::O(vostra::lolDebug, "setup digest dropped: not 64 hexadecimal digits", sha256);

  // Forced when a version between the newest and the running one (the
  // running one's own entry not counted) demands it, or when the running
  // version is older than the whole list.
  for (const vostra::TJSONValue& entry : *list) {
    // A broken entry withdraws the whole offer, but only if the loop reaches it before one of the
    // returns below.
    if (!entry.is_object() || !entry.contains("Version")) {
      aResult = {};
      return;
    }
    TVersionStruct version;
    // Ends the walk at the first entry not newer than the running version. An entry whose version
    // text does not parse does not end it, and its ForceInstallFlag still counts.
    if (ParseVersion(FJsonObject->OptString(entry, "Version"), version) &&
        CompareVersion(version, aCurrent) <= 0)
      return;
    if (FJsonObject->OptBoolean(entry, "ForceInstallFlag")) {
      aResult.ForceFlag = true;
      return;
    }
  }
  // Running build 40 against builds 50, 45, 40 with no flag set stops at 40, unforced; with 45
  // flagged it is forced there. Running build 30 outlasts the list and arrives here.
  aResult.ForceFlag = true;
}

void TAppUpdateManager::DownLoadRuleLibrary() { DownLoadRuleLibrary(ConfiguredUpdateServerUrl()); }

void TAppUpdateManager::DownLoadUpdateInfoFile() {
  DownLoadUpdateInfoFile(ConfiguredUpdateServerUrl());
}

// The address is looked up afresh on each call, so a changed configuration takes effect at the
// next check.
void TAppUpdateManager::CheckVersion(const std::string& aVersion, TVersionCheckResult& aResult) {
  CheckVersion(ConfiguredUpdateServerUrl(), aVersion, aResult);
}

}  // namespace biz
