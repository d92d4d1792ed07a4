#include "framework/util/StreamBytes.h"

#include <array>

namespace vostra {

std::optional<std::string> ReadStreamBytes(std::istream& aStream, std::int64_t aMaxBytes) {
  aStream.clear();
  if (!aStream.seekg(0)) return std::nullopt;
  std::string bytes;
  std::array<char, 64 * 1024> buffer;
  while (aStream) {
    aStream.read(buffer.data(), buffer.size());
    const auto got = aStream.gcount();
    if (static_cast<std::int64_t>(bytes.size()) + got > aMaxBytes) return std::nullopt;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  if (aStream.bad() || !aStream.eof()) return std::nullopt;
  return bytes;
}

}  // namespace vostra
