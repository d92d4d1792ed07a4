/*
 * Turns a job file into a TUpgradeJob: ReadUpgradeJob loads a bounded number of bytes and passes
 * them to ParseUpgradeJob, which has DecodeJobText settle the encoding before the JSON is parsed.
 * Every rejection ends as an empty optional without a reason, so a caller can't tell a missing
 * file from a malformed one.
 */
#include "updater/core/UpgradeJob.h"

#include <fstream>

#include "framework/arc/ArcClasses.h"
#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/server/JsonObj.h"
#include "updater/core/Texts.h"

namespace tarsel {

namespace {

std::string FromUtf16(std::string_view aBytes, bool aBigEndian) {
  std::u16string units;
  units.reserve(aBytes.size() / 2);
  // Takes two bytes at a time, so an odd last byte is dropped. The bytes 41 00 give 0x0041 in
  // little-endian order and 0x4100 in big-endian.
  for (std::size_t i = 0; i + 1 < aBytes.size(); i += 2) {
    auto b0 = static_cast<unsigned char>(aBytes[i]);
    auto b1 = static_cast<unsigned char>(aBytes[i + 1]);
    units.push_back(static_cast<char16_t>(aBigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
  }
  return vostra::Utf16ToUtf8(units);
}

bool HasPrefix(std::string_view aBytes, std::string_view aPrefix) {
  // substr stops at the end of the text, so input shorter than the prefix simply compares unequal.
  return aBytes.substr(0, aPrefix.size()) == aPrefix;
}

}  // namespace

std::filesystem::path JobFilePath() {
  return vostra::platform::ProgramFolder() / texts::kJobFileName;
}

std::filesystem::path LogFilePath() { return JobFilePath().parent_path() / texts::kLogFileName; }

std::string DecodeJobText(std::string_view aBytes) {
  if (HasPrefix(aBytes, "\xEF\xBB\xBF")) return std::string(aBytes.substr(3));
  if (HasPrefix(aBytes, "\xFF\xFE")) return FromUtf16(aBytes.substr(2), false);
  if (HasPrefix(aBytes, "\xFE\xFF")) return FromUtf16(aBytes.substr(2), true);
  return std::string(aBytes);
}

std::optional<TUpgradeJob> ParseUpgradeJob(std::string_view aBytes) {
  auto json = vostra::TArcMake::MakeJSONObject(DecodeJobText(aBytes));
  if (!json) return std::nullopt;
  const auto& obj = json->Obj();
  TUpgradeJob job;
  // Blanks around the address would only end up encoded into the request.
  job.Url = vostra::Trim(vostra::TJsonObj::OptString(obj, "Url"));
  job.SavePath = vostra::TJsonObj::OptString(obj, "SavePath");
  job.ShortDescribe = vostra::TJsonObj::OptString(obj, "ShortDescribe");
  job.DoExec = vostra::TJsonObj::OptBoolean(obj, "DoExec");
  job.Sha256 = vostra::TJsonObj::OptString(obj, "Sha256");
  // SavePath is trimmed only for this test; the job keeps it as written.
  if (vostra::Trim(job.Url).empty() || vostra::Trim(job.SavePath).empty()) return std::nullopt;
  return job;
}

std::optional<TUpgradeJob> ReadUpgradeJob(const std::filesystem::path& aJobFile) {
  // Orvane writes a few hundred bytes; a job file is never read past this.
  constexpr std::size_t kMaxJobBytes = 1024 * 1024;
  std::ifstream in(aJobFile, std::ios::binary);
  if (!in) return std::nullopt;
  // The one extra byte reveals an oversized file: 1048576 bytes pass, while 1048577 are rejected
  // below.
  std::string bytes(kMaxJobBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer sets eof and fail, which is the normal case; only bad means a
  // read error.
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kMaxJobBytes) return std::nullopt;
  return ParseUpgradeJob(bytes);
}

}  // namespace tarsel
