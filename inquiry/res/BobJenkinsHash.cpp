/*
 * Computes 32-bit hashes over bytes or over the UTF-16 form of a text. HashLittle does the work:
 * it folds whole 12-byte blocks into three words with Mix and closes the remainder with Final. The
 * other functions only prepare its input or turn its result into a signed value, so a change here
 * alters every hash code built on it.
 */
#include "inquiry/res/BobJenkinsHash.h"

#include <string>

#include "framework/core/Text.h"

namespace inquiry {

namespace {

// aK must lie in 1..31: with 0 or 32 one of the shifts would be by the full word width, which is
// undefined.
constexpr std::uint32_t Rot(std::uint32_t aX, int aK) { return (aX << aK) | (aX >> (32 - aK)); }

void Mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  a -= c;
  a ^= Rot(c, 4);
  c += b;
  b -= a;
  b ^= Rot(a, 6);
  a += c;
  c -= b;
  c ^= Rot(b, 8);
  b += a;
  a -= c;
  a ^= Rot(c, 16);
  c += b;
  b -= a;
  b ^= Rot(a, 19);
  a += c;
  c -= b;
  c ^= Rot(b, 4);
  b += a;
}

void Final(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  c ^= b;
  c -= Rot(b, 14);
  a ^= c;
  a -= Rot(c, 11);
  b ^= a;
  b -= Rot(a, 25);
  c ^= b;
  c -= Rot(b, 16);
  a ^= c;
  a -= Rot(c, 4);
  b ^= a;
  b -= Rot(a, 14);
  c ^= b;
  c -= Rot(b, 24);
}

// Up to four bytes from aKey as a little-endian word; missing bytes are zero.
std::uint32_t Word(const std::uint8_t* aKey, std::size_t aCount) {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < aCount; ++i) word |= static_cast<std::uint32_t>(aKey[i]) << (8 * i);
  return word;
}

}  // namespace

std::uint32_t HashLittle(const void* aData, std::size_t aLength, std::uint32_t aInitVal) {
  const auto* key = static_cast<const std::uint8_t*>(aData);
  std::uint32_t a = 0xDEADBEEFu + static_cast<std::uint32_t>(aLength) + aInitVal;
  std::uint32_t b = a;
  std::uint32_t c = a;
  // Strictly more than 12, so a last block of exactly 12 bytes is left for Final. 24 bytes give
  // one Mix and one Final.
  while (aLength > 12) {
    a += Word(key, 4);
    b += Word(key + 4, 4);
    c += Word(key + 8, 4);
    Mix(a, b, c);
    key += 12;
    aLength -= 12;
  }
  // Only an input of length 0 gets here with nothing left; it returns the start value without
  // Final.
  if (aLength == 0) return c;
  a += Word(key, aLength < 4 ? aLength : 4);
  // With 7 bytes left, a takes 4, b takes 3 and c stays as it is.
  if (aLength > 4) b += Word(key + 4, aLength < 8 ? aLength - 4 : 4);
  if (aLength > 8) c += Word(key + 8, aLength - 8);
  Final(a, b, c);
  return c;
}

std::int32_t BobJenkinsHash(const void* aData, std::size_t aLength, std::int32_t aInitVal) {
  return static_cast<std::int32_t>(
      HashLittle(aData, aLength, static_cast<std::uint32_t>(aInitVal)));
}

std::int32_t BobJenkinsHashUtf16(std::string_view aUtf8, std::int32_t aInitVal) {
  std::u16string units = vostra::Utf8ToUtf16(aUtf8);
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    // Low byte first whatever the machine: "A" gives the bytes 41 00. A character outside the
    // basic plane is two units and so adds four bytes.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return BobJenkinsHash(bytes.data(), bytes.size(), aInitVal);
}

}  // namespace inquiry
