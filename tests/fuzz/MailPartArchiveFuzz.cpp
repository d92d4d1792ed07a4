// Feeds arbitrary bytes to the mail-part store as a stored part archive
// (<part id>.mcfz; a file on the disk may be damaged or crafted) and
// extracts it as a load does. It raises only the ZIP layer's error or a
// refusal of the system, and never writes more than the cap.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/core/Exception.h"
#include "inquiry/inquiry/MailPartFiles.h"

namespace fs = std::filesystem;

namespace {

// Small, so that a run stays fast; the store's own cap is the same code.
constexpr std::uint64_t kCap = 1024 * 1024;
fs::path gFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char folder[] = "/tmp/orvane-fuzz-mcfz-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  gFolder = folder;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  {
    std::ofstream out(inquiry::ZipPartFile(gFolder, "part"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    if (!out) std::abort();
  }
  const fs::path target = gFolder / "extracted";
  try {
    inquiry::ExtractPartFile(gFolder, "part", target, kCap);
  } catch (const inquiry::EZipException&) {
  } catch (const vostra::EInOutError&) {
  }
  std::error_code ec;
  if (fs::exists(target, ec) && fs::file_size(target, ec) > kCap) std::abort();
  fs::remove(target, ec);
  return 0;
}
