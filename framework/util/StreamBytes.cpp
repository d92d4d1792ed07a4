/*
 * Measures a seekable stream by seeking to its end, to refuse an oversized one early and reserve
 * the string, then rewinds and reads until the end is met.
 */
#include "framework/util/StreamBytes.h"

#include <array>

namespace vostra {

std::optional<std::string> ReadStreamBytes(std::istream& aStream, std::int64_t aMaxBytes) {
  aStream.clear();
  std::string bytes;
  // A stream that knows its length is read in one piece.
  if (aStream.seekg(0, std::ios::end)) {
    const std::streamoff length = aStream.tellg();
    if (length > aMaxBytes) return std::nullopt;
    if (length > 0) bytes.reserve(static_cast<std::size_t>(length));
  }
  // A failed seek above leaves failbit set, which would make the rewind fail too.
  aStream.clear();
  if (!aStream.seekg(0)) return std::nullopt;
  std::array<char, 64 * 1024> buffer;
  while (aStream) {
    if (bytes.capacity() > bytes.size()) {
      // Straight into the reserved room.
      const std::size_t room = bytes.capacity() - bytes.size();
      const std::size_t at = bytes.size();
      bytes.resize(bytes.capacity());
      aStream.read(bytes.data() + at, static_cast<std::streamsize>(room));
      bytes.resize(at + static_cast<std::size_t>(aStream.gcount()));
      continue;
    }
    // With the string exactly full, this read gets 0 bytes and sets eofbit, ending the loop.
    aStream.read(buffer.data(), buffer.size());
    const auto got = aStream.gcount();
    if (static_cast<std::int64_t>(bytes.size()) + got > aMaxBytes) return std::nullopt;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  // A short last read sets failbit with eofbit, so fail() alone proves no error.
  if (aStream.bad() || !aStream.eof()) return std::nullopt;
  return bytes;
}

}  // namespace vostra
