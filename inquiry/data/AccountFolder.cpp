/*
 * Turns an account id into a folder name that keeps distinct ids apart. The id is split into
 * pieces, one per character or broken byte, which are kept or percent-encoded and then joined. "%"
 * is encoded as well, so the id "%41" becomes "%2541" and cannot be mistaken for an encoded "A".
 */
#include "inquiry/data/AccountFolder.h"

#include <vector>

#include "framework/core/Text.h"
#include "framework/util/Digest.h"
#include "framework/util/FileNames.h"

namespace inquiry {

namespace {

constexpr std::string_view kEscapedAscii = "%/\\:\"*<>?|";
constexpr std::size_t kDigestDigits = 32;
constexpr std::string_view kDigestMarker = "%%";

// The byte length of the valid UTF-8 sequence at aText[aAt], 0 when it is broken.
std::size_t Utf8SequenceLength(std::string_view aText, std::size_t aAt) {
  const auto lead = static_cast<unsigned char>(aText[aAt]);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte
  // such as 0x80 matches no case and gives 0.
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  if (length == 0 || aAt + length > aText.size()) return 0;
  return vostra::IsValidUtf8(aText.substr(aAt, length)) ? length : 0;
}

std::string Escaped(std::string_view aBytes) {
  std::string out;
  for (unsigned char c : aBytes) vostra::AppendPercentHex(out, c);
  return out;
}

}  // namespace

std::string AccountFolderName(std::string_view aId) {
  if (aId.empty()) return "%";

  // The name as characters, each already in its final form.
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < aId.size();) {
    std::size_t length = Utf8SequenceLength(aId, at);
    if (length == 0) {
      pieces.push_back(Escaped(aId.substr(at, 1)));
      ++at;
      continue;
    }
    std::string_view piece = aId.substr(at, length);
    const auto c = static_cast<unsigned char>(piece[0]);
    bool escape = length == 1 &&
                  (c < 0x20 || c == 0x7F || kEscapedAscii.find(piece[0]) != std::string_view::npos);
    pieces.push_back(escape ? Escaped(piece) : std::string(piece));
    at += length;
  }
  auto dotOrBlank = [](std::string_view aPiece) { return aPiece == "." || aPiece == " "; };
  if (dotOrBlank(pieces.front())) pieces.front() = Escaped(pieces.front());
  // For the id "." front and back are the same piece; it is "%2E" by now and is not encoded twice.
  if (dotOrBlank(pieces.back())) pieces.back() = Escaped(pieces.back());
  if (vostra::IsWindowsDeviceName(aId)) pieces.front() = Escaped(pieces.front());

  std::string name;
  for (const auto& piece : pieces) name += piece;
  if (name.size() <= kMaxAccountFolderNameBytes) return name;

  // 200 - 2 - 32 leaves 166 bytes, filled with whole pieces so that neither a character nor a %XX
  // is cut. An uncut name cannot contain "%%", as a "%" inside it is followed by hex digits.
  const std::size_t room = kMaxAccountFolderNameBytes - kDigestMarker.size() - kDigestDigits;
  name.clear();
  for (const auto& piece : pieces) {
    if (name.size() + piece.size() > room) break;
    name += piece;
  }
  std::string digest = vostra::TDigest::HexOf(vostra::TDigestKind::Sha256, aId);
  return name + std::string(kDigestMarker) + vostra::UpperCase(digest.substr(0, kDigestDigits));
}

}  // namespace inquiry
