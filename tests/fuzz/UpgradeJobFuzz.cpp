// Feeds arbitrary bytes to the updater's job reader as the content of a job
// file, and what it accepts to the helpers that turn the job's address into a
// request and a file name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/core/Text.h"
#include "updater/core/DownloadFileName.h"
#include "updater/core/RequestUrl.h"
#include "updater/core/UpgradeJob.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  std::string_view bytes(reinterpret_cast<const char*>(aData), aSize);
  auto job = tarsel::ParseUpgradeJob(bytes);
  if (!job) return 0;
  if (vostra::Trim(job->Url).empty() || vostra::Trim(job->SavePath).empty()) std::abort();
  auto name = tarsel::FileNameFromUrl(job->Url);
  if (tarsel::IsSafeFileName(name) &&
      (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos))
    std::abort();
  (void)tarsel::RequestUrl(job->Url);
  return 0;
}
