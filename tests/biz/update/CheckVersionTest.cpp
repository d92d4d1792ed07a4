/*
 * Exercises the decision whether a stored version list offers an update, and what that offer
 * contains. The helpers build list JSON and expected results, and the fixture's Check writes the
 * list to the file the manager reads, pre-fills the result with leftovers and runs the check. The
 * update address passed in is used only to judge whether it is acceptable and to form the setup
 * address, so no server runs here. A table covers version order, forced updates, malformed files,
 * digests and base addresses, while further tests cover setup addresses, log texts and a manager
 * that was never initialised.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "biz/Texts.h"
#include "framework/core/Json.h"
#include "tests/biz/update/UpdateFixture.h"

namespace {

using biz::TVersionCheckResult;
using orvane::test::UpdateFixture;
using orvane::test::WriteFile;

// Ends in a slash because expected setup addresses are formed by plain concatenation: this base,
// then Update/Install/, then the element's SetupUrl.
constexpr const char* kBase = "https://update.example.com/Orvane/";
// 64 hex digits, the length the check accepts; the rows for bad digests are cut from this value.
constexpr const char* kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
// The same digits as kDigest with the first 32 in upper case. The row that uses it expects the
// text back unchanged, so the check must accept both cases and must not normalise them.
constexpr const char* kDigestMixedCase =
    "9F86D081884C7D659A2FEAA0C55AD015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// One element of "VersionList".
vostra::TJSONValue Entry(const std::string& aVersion, bool aForce = false,
                         const std::string& aSetupUrl = "Setup.exe") {
  vostra::TJSONValue entry = {{"Version", aVersion}, {"ShortDescribe", "说明 " + aVersion}};
  // An empty aSetupUrl leaves the key out altogether instead of storing an empty string, which is
  // how a row gets an element without SetupUrl.
  if (!aSetupUrl.empty()) entry["SetupUrl"] = aSetupUrl;
  entry["ForceInstallFlag"] = aForce;
  return entry;
}

// Keeps the order of aEntries, which matters because the check takes the first element as the
// newest and walks on from there. An empty vector gives an empty array, not a missing key.
std::string List(std::vector<vostra::TJSONValue> aEntries) {
  vostra::TJSONValue list = vostra::TJSONValue::array();
  for (auto& entry : aEntries) list.push_back(std::move(entry));
  return vostra::TJSONValue{{"VersionList", std::move(list)}}.dump();
}

// The result of an offered update whose first element is aVersion.
TVersionCheckResult Offered(const std::string& aVersion, bool aForce,
                            const std::string& aSetupUrl = std::string(kBase) +
                                                           "Update/Install/Setup.exe") {
  // The description repeats the text Entry builds for the same version, so the two must be changed
  // together. The last field is the digest, empty unless a row adds one.
  return {aVersion, true, aForce, "说明 " + aVersion, aSetupUrl, ""};
}

// Compares field by field with non-fatal expectations, so one failing case reports every field
// that differs.
void ExpectResult(const TVersionCheckResult& aGot, const TVersionCheckResult& aWant) {
  EXPECT_EQ(aGot.Version, aWant.Version);
  EXPECT_EQ(aGot.OldFlag, aWant.OldFlag);
  EXPECT_EQ(aGot.ForceFlag, aWant.ForceFlag);
  EXPECT_EQ(aGot.ShortDescribe, aWant.ShortDescribe);
  EXPECT_EQ(aGot.SetupUrl, aWant.SetupUrl);
  EXPECT_EQ(aGot.SetupSha256, aWant.SetupSha256);
}

// Gives each check a known starting point, so that rows sharing one fixture and one manager do not
// depend on their order.
class CheckVersion : public UpdateFixture {
 protected:
  // With no value in aInfo the file stays absent; an empty string would instead create an empty
  // file.
  TVersionCheckResult Check(const std::optional<std::string>& aInfo, const std::string& aCurrent,
                            const std::string& aBase = kBase) {
    // Removes the list of the previous row first, otherwise a row without a list would be judged
    // on its predecessor's file.
    std::filesystem::remove(InfoFile());
    if (aInfo) WriteFile(InfoFile(), *aInfo);
    TVersionCheckResult result;
    // What an earlier check left must not leak into this one.
    result.OldFlag = result.ForceFlag = true;
    // A refused check has to clear this as well: the expected result of a refusal is a default one
    // and Version is compared too.
    result.Version = "stale";
    Manager().CheckVersion(aBase, aCurrent, result);
    return result;
  }
};

TEST_F(CheckVersion, DecidesOverTheStoredList) {
  // What a refusal must look like: all fields at their defaults, not merely OldFlag false.
  const TVersionCheckResult none;
  auto withDigest = [](TVersionCheckResult aResult, const char* aDigest) {
    aResult.SetupSha256 = aDigest;
    return aResult;
  };
  // Sets one key on a copy of an element. The digest rows use it for three values: the mixed-case
  // digest, a 63-character one made by dropping the first digit, and one with "g" in place of that
  // digit, which keeps the length at 64 so that only the hex rule can reject it.
  auto withFirst = [](vostra::TJSONValue aEntry, const char* aKey, vostra::TJSONValue aValue) {
    aEntry[aKey] = std::move(aValue);
    return aEntry;
  };
  struct Case {
    const char* Name;
    // Raw file text, not JSON, so that rows can hold truncated, wrongly encoded or otherwise
    // malformed content that List could not produce.
    std::optional<std::string> Info;
    std::string Current;
    TVersionCheckResult Want;
    // Stands last with a default, so a row names a base only when the address itself is under
    // test.
    std::string Base = kBase;
  };
  // The first element is offered if it is newer than the current version, and the walk goes on
  // until it meets a version that is not newer. A force flag on any element passed before that
  // point forces the offer: with Build 100 running, the list 102, 101 (forced), 100 offers 102 as
  // forced, while a flag on 100 or 99 has no effect. If the list ends first, the offer is forced
  // too: 102, 101 with Build 90 running. That is why the single-element row with the byte-order
  // mark expects true.
  const Case cases[] = {
      {"newer first element, not forced",
       List({Entry("v1.0.1 Build 101"), Entry("v1.0.0 Build 100")}), "v1.0.0 Build 100",
       Offered("v1.0.1 Build 101", false)},
      {"the walk stops at the current build",
       List({Entry("v1.0.1 Build 101"), Entry("v1.0.0 Build 100"), Entry("v1.0.0 Build 99", true)}),
       "v1.0.0 Build 100", Offered("v1.0.1 Build 101", false)},
      {"a forced element in between",
       List(
           {Entry("v1.0.2 Build 102"), Entry("v1.0.1 Build 101", true), Entry("v1.0.0 Build 100")}),
       "v1.0.0 Build 100", Offered("v1.0.2 Build 102", true)},
      {"the newest element forced",
       List({Entry("v1.0.1 Build 101", true), Entry("v1.0.0 Build 100")}), "v1.0.0 Build 100",
       Offered("v1.0.1 Build 101", true)},
      {"the running version's own force flag does not count",
       List({Entry("v1.0.1 Build 101"), Entry("v1.0.0 Build 100", true)}), "v1.0.0 Build 100",
       Offered("v1.0.1 Build 101", false)},
      {"the list ends before the current version",
       List({Entry("v1.0.2 Build 102"), Entry("v1.0.1 Build 101")}), "v1.0.0 Build 90",
       Offered("v1.0.2 Build 102", true)},
      {"an unparsable version in the walk is passed over",
       List({Entry("v1.0.2 Build 102"), Entry("nonsense")}), "v1.0.0 Build 100",
       Offered("v1.0.2 Build 102", true)},
      {"an element without Version offers nothing",
       List({Entry("v1.0.2 Build 102"), {{"ShortDescribe", "x"}}, Entry("v1.0.0 Build 100")}),
       "v1.0.0 Build 100", none},
      {"a first element without Version", List({{{"SetupUrl", "Setup.exe"}}}), "v1.0.0 Build 100",
       none},
      {"a first element without SetupUrl",
       List({Entry("v1.0.1 Build 101", false, ""), Entry("v1.0.0 Build 100")}), "v1.0.0 Build 100",
       none},
      {"the newest is not newer (kind numbers do not count)",
       List({Entry("v1.0.0 Build 100 - rc3"), Entry("v1.0.0 Build 99")}), "v1.0.0 Build 100 - rc2",
       none},
      {"the running version is the newest", List({Entry("v1.0.0 Build 100")}), "v1.0.0 Build 100",
       none},
      {"a current version that does not parse", List({Entry("v1.0.1 Build 101")}), "<none>", none},
      {"no list stored", std::nullopt, "v1.0.0 Build 100", none},
      {"a file that is a JSON array", "[" + List({Entry("v1.0.1 Build 101")}) + "]",
       "v1.0.0 Build 100", none},
      {"a file that is no JSON", "{\"VersionList\": [", "v1.0.0 Build 100", none},
      {"a file that is not UTF-8", "{\"VersionList\": [{\"Version\": \"v\xff\"}]}",
       "v1.0.0 Build 100", none},
      {"an empty VersionList", List({}), "v1.0.0 Build 100", none},
      {"a VersionList that is no array", R"({"VersionList": {"Version": "v1.0.1 Build 101"}})",
       "v1.0.0 Build 100", none},
      {"a byte-order mark before the list", "\xEF\xBB\xBF" + List({Entry("v1.0.1 Build 101")}),
       "v1.0.0 Build 100", Offered("v1.0.1 Build 101", true)},
      {"SetupUrl below Update/Install/",
       List({Entry("v1.0.1 Build 101", false, "v101/Setup..exe"), Entry("v1.0.0 Build 100")}),
       "v1.0.0 Build 100",
       Offered("v1.0.1 Build 101", false, std::string(kBase) + "Update/Install/v101/Setup..exe")},
      {"SetupSha256 carried",
       List({withFirst(Entry("v1.0.1 Build 101"), "SetupSha256", kDigestMixedCase),
             Entry("v1.0.0 Build 100")}),
       "v1.0.0 Build 100", withDigest(Offered("v1.0.1 Build 101", false), kDigestMixedCase)},
      {"a short SetupSha256 dropped",
       List({withFirst(Entry("v1.0.1 Build 101"), "SetupSha256", std::string(kDigest).substr(1)),
             Entry("v1.0.0 Build 100")}),
       "v1.0.0 Build 100", Offered("v1.0.1 Build 101", false)},
      {"a SetupSha256 that is not hex dropped",
       List({withFirst(Entry("v1.0.1 Build 101"), "SetupSha256",
                       "g" + std::string(kDigest).substr(1)),
             Entry("v1.0.0 Build 100")}),
       "v1.0.0 Build 100", Offered("v1.0.1 Build 101", false)},
      {"http on the loopback address", List({Entry("v1.0.1 Build 101"), Entry("v1.0.0 Build 100")}),
       "v1.0.0 Build 100",
       Offered("v1.0.1 Build 101", false, "http://127.0.0.1:18080/Orvane/Update/Install/Setup.exe"),
       "http://127.0.0.1:18080/Orvane/"},
      {"the base is trimmed", List({Entry("v1.0.1 Build 101"), Entry("v1.0.0 Build 100")}),
       "v1.0.0 Build 100", Offered("v1.0.1 Build 101", false), std::string(" ") + kBase + "\t"},
      {"http to another host", List({Entry("v1.0.1 Build 101"), Entry("v1.0.0 Build 100")}),
       "v1.0.0 Build 100", none, "http://update.example.com/Orvane/"},
      {"http to a name that starts like the loopback address",
       List({Entry("v1.0.1 Build 101"), Entry("v1.0.0 Build 100")}), "v1.0.0 Build 100", none,
       "http://127.0.0.1.example.com/Orvane/"},
      {"no update server", List({Entry("v1.0.1 Build 101")}), "v1.0.0 Build 100", none, ""},
  };
  for (const Case& c : cases) {
    // Names the row in failure messages, since all rows share the expectations in ExpectResult.
    SCOPED_TRACE(c.Name);
    ExpectResult(Check(c.Info, c.Current, c.Base), c.Want);
  }
}

// Covers parent segments, rooted paths, backslashes, full and scheme-less addresses, and the same
// tricks in percent-encoded form, such as %2E for a dot, %2f for a slash and %5c for a backslash.
// Two dots inside a name are allowed: the table above accepts v101/Setup..exe.
TEST_F(CheckVersion, RefusesSetupAddressesThatLeaveTheInstallFolder) {
  CaptureLog();
  for (const char* setupUrl : {"../x", "/x", "a\\b", "http://elsewhere/x", "%2E%2e/x", "a/..",
                               "a/.%2E/b", "a%2f..%2fb", "a%5cb", "//elsewhere/x"}) {
    SCOPED_TRACE(setupUrl);
    // The version alone would be offered, as 101 is newer than 100, so the empty result can come
    // only from the setup address.
    ExpectResult(Check(List({Entry("v1.0.1 Build 101", false, setupUrl)}), "v1.0.0 Build 100"), {});
  }
  // Searched once over the log of the whole loop, so it does not tie the message to one particular
  // address.
  EXPECT_NE(LogText().find("the setup address leaves"), std::string::npos);
}

TEST_F(CheckVersion, LogsWhyNoUpdateIsOffered) {
  // Capturing starts before the checks, because their messages are what the test reads; their
  // results are ignored here.
  CaptureLog();
  // Cut off inside the array, so parsing fails.
  Check("{\"VersionList\": [", "v1.0.0 Build 100");
  // The list is usable, and plain http to a host other than the loopback address is what stops the
  // offer.
  Check(List({Entry("v1.0.1 Build 101")}), "v1.0.0 Build 100", "http://update.example.com/");
  const std::string log = LogText();
  // The analysis failure names the exception's class and message.
  const std::string analyse = biz::kTextUpdateInfoAnalyseFailed;
  // The message is a format text, so only the part before its first %s can be searched for
  // literally.
  const auto at = log.find(analyse.substr(0, analyse.find("%s")));
  // Must hold before going on, because the next search starts at this position, to find the
  // exception's name after the message and not elsewhere in the log.
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_NE(log.find("parse_error", at), std::string::npos) << log;
  EXPECT_NE(log.find("neither https nor on this machine"), std::string::npos) << log;
}

TEST_F(CheckVersion, ReportsNothingBeforeInit) {
  // A manager of its own, on which no initialisation is called, in place of the fixture's.
  biz::TAppUpdateManager manager;
  // A list that would lead to an offer is in place, so a missing file cannot be the reason for the
  // refusal.
  WriteFile(InfoFile(), List({Entry("v1.0.1 Build 101")}));
  TVersionCheckResult result;
  manager.CheckVersion(kBase, "v1.0.0 Build 100", result);
  EXPECT_FALSE(result.OldFlag);
}

}  // namespace
