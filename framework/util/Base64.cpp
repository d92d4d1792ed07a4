/*
 * Converts bytes to Base64 text and back through one alphabet string, from which the reverse table
 * is computed at compile time, so the two directions cannot disagree. Encoding builds the whole
 * text first and then cuts it into lines. Decoding makes one pass, gathers four digits at a time
 * and answers bad input with nullopt, never with the part decoded so far.
 */
#include "framework/util/Base64.h"

#include <array>
#include <cstdint>

namespace vostra {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by the byte as unsigned char, so bytes from 0x80 up stay in range; -1 marks what is
// outside the alphabet.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}

constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::string_view aBytes, int aLineLength) {
  std::string plain;
  plain.reserve((aBytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= aBytes.size(); i += 3) {
    std::uint32_t v = (static_cast<unsigned char>(aBytes[i]) << 16) |
                      (static_cast<unsigned char>(aBytes[i + 1]) << 8) |
                      static_cast<unsigned char>(aBytes[i + 2]);
    plain.push_back(kAlphabet[(v >> 18) & 63]);
    plain.push_back(kAlphabet[(v >> 12) & 63]);
    plain.push_back(kAlphabet[(v >> 6) & 63]);
    plain.push_back(kAlphabet[v & 63]);
  }
  // One byte left over gives two digits and "==", two give three digits and "=": "A" becomes
  // "QQ==".
  if (std::size_t rest = aBytes.size() - i; rest > 0) {
    std::uint32_t v = static_cast<unsigned char>(aBytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(aBytes[i + 1]) << 8;
    plain.push_back(kAlphabet[(v >> 18) & 63]);
    plain.push_back(kAlphabet[(v >> 12) & 63]);
    plain.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    plain.push_back('=');
  }
  if (aLineLength <= 0 || plain.size() <= static_cast<std::size_t>(aLineLength)) return plain;

  std::string lines;
  const auto step = static_cast<std::size_t>(aLineLength);
  lines.reserve(plain.size() + plain.size() / step * 2);
  for (std::size_t pos = 0; pos < plain.size(); pos += step) {
    if (pos > 0) lines += "\r\n";
    lines.append(plain, pos, step);
  }
  return lines;
}

std::optional<std::string> Base64Decode(std::string_view aText) {
  std::string out;
  out.reserve(aText.size() / 4 * 3);
  std::uint32_t acc = 0;
  int digits = 0;   // digits of the current group of four
  int padding = 0;  // "=" seen so far
  for (char c : aText) {
    if (c == '\r' || c == '\n') continue;
    if (c == '=') {
      // Padding only completes a group of which at least two digits stand.
      if (digits + padding < 2 || digits + padding >= 4) return std::nullopt;
      ++padding;
      continue;
    }
    std::int8_t v = kDecode[static_cast<unsigned char>(c)];
    if (v < 0 || padding > 0) return std::nullopt;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    if (++digits == 4) {
      out.push_back(static_cast<char>((acc >> 16) & 0xFF));
      out.push_back(static_cast<char>((acc >> 8) & 0xFF));
      out.push_back(static_cast<char>(acc & 0xFF));
      acc = 0;
      digits = 0;
    }
  }
  // Padding is either absent or complete: "QQ" and "QQ==" pass, "QQ=" does not.
  if (padding > 0 && digits + padding != 4) return std::nullopt;
  switch (digits) {
    case 0: break;
    case 1: return std::nullopt;
    // Two digits hold 12 bits, the upper 8 being the byte: "QQ" gives 16 * 64 + 16 = 1040, and
    // 1040 >> 4 is 65, "A". The low bits are dropped whatever they hold.
    case 2: out.push_back(static_cast<char>((acc >> 4) & 0xFF)); break;
    case 3:
      out.push_back(static_cast<char>((acc >> 10) & 0xFF));
      out.push_back(static_cast<char>((acc >> 2) & 0xFF));
      break;
  }
  return out;
}

}  // namespace vostra
