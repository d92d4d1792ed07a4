/*
 * Reads a file in 64 KiB chunks and gives up as soon as the text has grown past the limit.
 */
#include "tools/standin/BoundedRead.h"

#include <fstream>

namespace standin {

std::optional<std::string> ReadFileBounded(const std::filesystem::path& aFile,
                                           std::size_t aMaxBytes, TReadFailure* aFailure) {
  auto fail = [&](TReadFailure aWhy) -> std::optional<std::string> {
    if (aFailure) *aFailure = aWhy;
    return std::nullopt;
  };
  std::ifstream in(aFile, std::ios::binary);
  if (!in) return fail(TReadFailure::Unreadable);
  std::string content;
  char buffer[65536];
  // The last chunk usually comes up short and sets the fail state; without the gcount test its
  // bytes would be lost.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    content.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (content.size() > aMaxBytes) return fail(TReadFailure::TooLarge);
  }
  if (in.bad()) return fail(TReadFailure::Unreadable);
  if (aFailure) *aFailure = TReadFailure::None;
  return content;
}

}  // namespace standin
