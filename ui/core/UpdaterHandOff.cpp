#include "ui/core/UpdaterHandOff.h"

#include <fstream>
#include <system_error>

#include "framework/core/Exception.h"
#include "framework/core/Json.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

[[noreturn]] void RaiseInOutError(const std::error_code& aError) {
  throw vostra::EInOutError(aError.message());
}

void RemoveOldJob(const fs::path& aJobFile) {
  std::error_code ec;
  fs::remove(aJobFile, ec);
  if (ec) RaiseInOutError(ec);
}

// Through the atomic writer: the copy takes the target's name in one rename,
// so an older copy that still runs is replaced rather than written into.
void CopyUpdater(const fs::path& aSource, const fs::path& aTarget) {
  std::error_code ec;
  if (!fs::is_regular_file(aSource, ec))
    RaiseInOutError(ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));
  std::ifstream source(aSource, std::ios::binary);
  if (!source) RaiseInOutError(std::make_error_code(std::errc::io_error));

  vostra::TAtomicFile::RemoveStaleTempFiles(aTarget);
  vostra::TAtomicFile copy(aTarget);
  if (!copy.Open() || !copy.WriteFrom(source)) RaiseInOutError(copy.LastSystemError());
  // Executable before it takes the name, so it is never seen without the right.
  fs::permissions(copy.TempPath(), fs::perms::owner_exec, fs::perm_options::add, ec);
  if (ec) RaiseInOutError(ec);
  if (!copy.Commit()) RaiseInOutError(copy.LastSystemError());
}

std::string JobText(const fs::path& aUpdateFolder, const TUpdaterJob& aJob) {
  vostra::TJSONObject job = vostra::TJSONObject::object();
  job["Url"] = aJob.Url;
  job["SavePath"] = vostra::platform::PathToUtf8(aUpdateFolder / kUpdaterInstallFolderName);
  job["ShortDescribe"] = aJob.ShortDescribe;
  job["DoExec"] = true;
  if (!aJob.Sha256.empty()) job["Sha256"] = aJob.Sha256;
  auto text = vostra::JsonText(job);
  // Only a text that is no UTF-8 cannot be written.
  if (!text) RaiseInOutError(std::make_error_code(std::errc::illegal_byte_sequence));
  return std::string(kUtf8Bom) + *text;
}

}  // namespace

fs::path PrepareUpdaterHandOff(const fs::path& aUpdateExe, const fs::path& aUpdateFolder,
                               const TUpdaterJob& aJob) {
  const fs::path jobFile = aUpdateFolder / kUpdaterJobFileName;
  const fs::path updater = aUpdateFolder / aUpdateExe.filename();

  RemoveOldJob(jobFile);
  CopyUpdater(aUpdateExe, updater);

  vostra::TAtomicFile::RemoveStaleTempFiles(jobFile);
  vostra::Ref<vostra::IError> error;
  if (!vostra::TAtomicFile::WriteWhole(jobFile, JobText(aUpdateFolder, aJob), &error))
    throw vostra::EInOutError(vostra::TError::MessageOf(error));
  return updater;
}

}  // namespace ui
