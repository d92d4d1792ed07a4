/*
 * Enciphers and deciphers text with DES, one independent 8-byte block at a time. The text
 * functions turn their input into bytes, by way of UTF-16 units or, in the stream forms, char by
 * char, and pack the first eight key bytes into a 64-bit number. CipherBlocks derives the round
 * keys once and sends each block through CipherBlock, which works by look-ups in tables built at
 * compile time. Padding is added before enciphering and taken off after deciphering, and the
 * result leaves as characters, hexadecimal digits or raw bytes. Calls share no mutable state.
 */
#include "framework/des/Des.h"

#include <array>
#include <bit>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"

namespace vostra {

namespace {

using TBlockBytes = std::vector<std::uint8_t>;

// clang-format off
// The tables of FIPS 46; entries number bits from 1, the most significant.
constexpr std::uint8_t cInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// The inverse of the initial permutation: that one puts bit 58 first, and entry 58 here is 1,
// which sends it back.
constexpr std::uint8_t cFinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Read only by the compile-time check ExpansionIsARotation; Feistel gets the same bits by
// rotating.
constexpr std::uint8_t cExpansion[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr std::uint8_t cPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23,
                                           26, 5, 18, 31, 10, 2,  8,  24, 14, 32, 27,
                                           3,  9, 19, 13, 30, 6,  22, 11, 4,  25};

// No entry is a multiple of 8, which is how the parity bits drop out and 64 key bits become 56.
constexpr std::uint8_t cPermutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
    35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
    46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// The first 24 entries lie in 1..28 and the others in 29..56, so S-boxes 0 to 3 take their key
// bits from the half c and 4 to 7 from d.
constexpr std::uint8_t cPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
    26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, so both halves are back at their starting position after the last
// round.
constexpr std::uint8_t cKeyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr std::uint8_t cSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};
// clang-format on

// Picks bits of aIn (aInBits wide) in table order; the first entry becomes
// the most significant bit of the result.
template <std::size_t N>
constexpr std::uint64_t Permute(std::uint64_t aIn, int aInBits, const std::uint8_t (&aTable)[N]) {
  std::uint64_t out = 0;
  // Bit 1 of a 64-bit input is reached by a shift of 63 and bit 64 by a shift of 0. aInBits must
  // therefore match the numbering of the table, not the width of the C++ type.
  for (std::uint8_t bit : aTable) out = (out << 1) | ((aIn >> (aInBits - bit)) & 1u);
  return out;
}

// The permutations and S-boxes above as lookup tables, computed from them at
// compile time: a byte of the block selects its share of the initial or
// final permutation, and the six bits that enter an S-box select its output
// already moved to where the permutation P puts it.
struct TDesTables {
  std::uint64_t Initial[8][256];
  std::uint64_t Final[8][256];
  std::uint32_t SBoxP[8][64];
};

// Splitting a permutation by bytes works because each bit moves independently of the others: the
// image of a block is the OR of the images of its bytes, each taken with the other bytes zero.
constexpr TDesTables MakeDesTables() {
  TDesTables t{};
  for (int at = 0; at < 8; ++at) {
    for (unsigned value = 0; value < 256; ++value) {
      std::uint64_t byte = static_cast<std::uint64_t>(value) << (56 - 8 * at);
      t.Initial[at][value] = Permute(byte, 64, cInitialPermutation);
      t.Final[at][value] = Permute(byte, 64, cFinalPermutation);
    }
  }
  for (int box = 0; box < 8; ++box) {
    for (unsigned six = 0; six < 64; ++six) {
      // The outer two bits choose the row, the inner four the column. For six = 45 (101101) the
      // row is 2 | 1 = 3 and the column 22 & 15 = 6, so entry 54 of the box is read.
      unsigned row = ((six & 0x20) >> 4) | (six & 1);
      unsigned column = (six >> 1) & 0x0F;
      // Box 0 fills the top four bits of the 32-bit word (shift 28) and box 7 the lowest four
      // (shift 0), the order in which the permutation numbers them.
      std::uint64_t s = static_cast<std::uint64_t>(cSBoxes[box][row * 16 + column])
                        << (28 - 4 * box);
      t.SBoxP[box][six] = static_cast<std::uint32_t>(Permute(s, 32, cPermutation));
    }
  }
  return t;
}

// Being constexpr, the tables need no initialisation at run time and can be read from several
// threads without a lock.
constexpr TDesTables kTables = MakeDesTables();

// A 64-bit permutation applied through its byte tables.
inline std::uint64_t PermuteBytes(std::uint64_t aIn, const std::uint64_t (&aTable)[8][256]) {
  std::uint64_t out = 0;
  for (int at = 0; at < 8; ++at) out |= aTable[at][(aIn >> (56 - 8 * at)) & 0xFF];
  return out;
}

// Round keys as the eight 6-bit groups that meet the expanded half.
using TRoundKeys = std::array<std::array<std::uint8_t, 8>, 16>;

// Keeps the key as two 28-bit halves that rotate separately and cumulatively: each round goes on
// from the position the previous one left, so the rounds must be computed in order.
TRoundKeys MakeRoundKeys(std::uint64_t aKey) {
  std::uint64_t cd = Permute(aKey, 64, cPermutedChoice1);
  std::uint32_t c = static_cast<std::uint32_t>(cd >> 28) & 0x0FFFFFFF;
  std::uint32_t d = static_cast<std::uint32_t>(cd) & 0x0FFFFFFF;
  TRoundKeys keys{};
  for (int round = 0; round < 16; ++round) {
    for (int s = 0; s < cKeyShifts[round]; ++s) {
      // A 28-bit rotation inside a 32-bit variable: the top bit comes round through c >> 27, and
      // the mask removes its copy in bit 28. 0x8000001 becomes 0x0000003.
      c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
      d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
    }
    // c goes above d to form a 56-bit number, hence the width 56: table entry 1 is the top bit of
    // c and entry 29 that of d.
    std::uint64_t key = Permute((static_cast<std::uint64_t>(c) << 28) | d, 56, cPermutedChoice2);
    for (int box = 0; box < 8; ++box)
      keys[round][box] = static_cast<std::uint8_t>((key >> (42 - 6 * box)) & 0x3F);
  }
  return keys;
}

// The expansion gives S-box n the bits 4n to 4n + 5 of the half (numbered
// from 1, wrapping around): rotating the half brings them to the top.
constexpr bool ExpansionIsARotation() {
  // Box 0, bit 0 gives 31 % 32 + 1 = 32, and box 7, bit 5 gives 64 % 32 + 1 = 1: the two places
  // where the half wraps around.
  for (int box = 0; box < 8; ++box)
    for (int bit = 0; bit < 6; ++bit)
      if (cExpansion[6 * box + bit] != (4 * box + bit + 31) % 32 + 1) return false;
  return true;
}
// Feistel never reads cExpansion, so without this check a change to the table would go unnoticed
// there.
static_assert(ExpansionIsARotation(), "the Feistel function's rotation no longer is the expansion");

inline std::uint32_t Feistel(std::uint32_t aRight, const std::array<std::uint8_t, 8>& aRoundKey) {
  std::uint32_t out = 0;
  for (int box = 0; box < 8; ++box) {
    // Box 0 rotates left by -1 & 31 = 31, which brings bit 32 to the top, followed by bits 1 to 5;
    // box 1 rotates by 3 and starts at bit 4. The shift by 26 keeps just those six bits.
    unsigned six = (std::rotl(aRight, (4 * box - 1) & 31) >> 26) ^ aRoundKey[box];
    // The outputs of the eight boxes occupy different bits, so OR joins them without loss.
    out |= kTables.SBoxP[box][six];
  }
  return out;
}

// One routine serves both directions. A round changes one half by XOR with a value computed from
// the other, which passes through unchanged, so running the same rounds with the keys in reverse
// order undoes them.
std::uint64_t CipherBlock(std::uint64_t aBlock, const TRoundKeys& aKeys, bool aDecipher) {
  std::uint64_t ip = PermuteBytes(aBlock, kTables.Initial);
  auto left = static_cast<std::uint32_t>(ip >> 32);
  auto right = static_cast<std::uint32_t>(ip);
  for (int round = 0; round < 16; ++round) {
    // Computed into a temporary because the old left and the old right are both needed before
    // either is overwritten.
    std::uint32_t next = left ^ Feistel(right, aKeys[aDecipher ? 15 - round : round]);
    left = right;
    right = next;
  }
  // The halves are swapped once more before the final permutation.
  return PermuteBytes((static_cast<std::uint64_t>(right) << 32) | left, kTables.Final);
}

// Enciphers or deciphers every whole 8-byte block of aBytes.
TBlockBytes CipherBlocks(const TBlockBytes& aBytes, std::uint64_t aKey, bool aDecipher) {
  const TRoundKeys keys = MakeRoundKeys(aKey);
  // Rounds down to whole blocks: 20 bytes give 16, and the last 4 are not processed. Fewer than 8
  // give an empty result.
  TBlockBytes out(aBytes.size() / 8 * 8);
  for (std::size_t at = 0; at < out.size(); at += 8) {
    std::uint64_t block = 0;
    // The first byte becomes the most significant, whatever the byte order of the machine; the
    // loop after CipherBlock unpacks in the same order.
    for (int k = 0; k < 8; ++k) block = (block << 8) | aBytes[at + k];
    block = CipherBlock(block, keys, aDecipher);
    for (int k = 0; k < 8; ++k) out[at + k] = static_cast<std::uint8_t>(block >> (56 - 8 * k));
  }
  return out;
}

// Low byte of each UTF-16 unit of a UTF-8 text.
TBlockBytes LowBytes(std::u16string_view aUnits) {
  TBlockBytes bytes;
  bytes.reserve(aUnits.size());
  for (char16_t unit : aUnits) bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
  return bytes;
}

// Each byte as the character of that code (U+0000..U+00FF), in UTF-8.
std::string CharsOfBytes(const TBlockBytes& aBytes) {
  std::string text;
  text.reserve(aBytes.size() * 2);
  for (std::uint8_t b : aBytes) {
    if (b < 0x80) {
      text += static_cast<char>(b);
    } else {
      // Codes from 0x80 up take two UTF-8 bytes: 0xE9 becomes 0xC3 0xA9. That is why the reserve
      // above counts two per byte.
      text += static_cast<char>(0xC0 | (b >> 6));
      text += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return text;
}

std::uint64_t KeyOf(const TBlockBytes& aKeyBytes) {
  std::uint64_t key = 0;
  // Always shifts eight times, so a short key is filled with zeros at the low end: the bytes 41 42
  // give 0x4142000000000000. Bytes after the eighth are ignored.
  for (std::size_t k = 0; k < 8; ++k) key = (key << 8) | (k < aKeyBytes.size() ? aKeyBytes[k] : 0);
  return key;
}

std::uint64_t KeyOfText(std::string_view aKey) { return KeyOf(LowBytes(Utf8ToUtf16(aKey))); }

// Takes the chars as they are. A non-ASCII key thus differs from KeyOfText: U+00E9 counts here as
// the two bytes C3 A9, there as the single byte E9.
std::uint64_t KeyOfBytes(std::string_view aKey) {
  return KeyOf(TBlockBytes(aKey.begin(), aKey.end()));
}

TBlockBytes PadAndEncipher(TBlockBytes aPlain, std::uint64_t aKey) {
  std::size_t fill = 8 - aPlain.size() % 8;  // 1..8: a whole block when already aligned
  // 13 bytes get three bytes of value 3. The length is now a multiple of 8, so CipherBlocks drops
  // nothing, and even an empty text yields one block.
  aPlain.insert(aPlain.end(), fill, static_cast<std::uint8_t>(fill));
  return CipherBlocks(aPlain, aKey, false);
}

TBlockBytes DecipherAndStrip(const TBlockBytes& aCipher, std::uint64_t aKey) {
  // The result may be empty, when aCipher holds no whole block or while stripping consumes it, so
  // emptiness must be tested before back() is called.
  TBlockBytes plain = CipherBlocks(aCipher, aKey, true);
  while (!plain.empty() && plain.back() <= 8) plain.pop_back();
  return plain;
}

std::string HexOf(const TBlockBytes& aBytes) {
  std::string hex;
  hex.reserve(aBytes.size() * 2);
  for (std::uint8_t b : aBytes) AppendHexByte(hex, b);
  return hex;
}

int HexDigit(char16_t aChar) {
  if (aChar >= u'0' && aChar <= u'9') return aChar - u'0';
  if (aChar >= u'A' && aChar <= u'F') return aChar - u'A' + 10;
  if (aChar >= u'a' && aChar <= u'f') return aChar - u'a' + 10;
  throw Exception(std::string(kDesNotHexError));
}

TBlockBytes EncipherText(std::string_view aText, std::string_view aKey) {
  std::u16string units = Utf8ToUtf16(aText);
  if (!units.empty() && units.back() == 0) throw Exception(std::string(kDesLastCharNullError));
  return PadAndEncipher(LowBytes(units), KeyOfText(aKey));
}

}  // namespace

std::string DesEncryptStr(std::string_view aText, std::string_view aKey) {
  return CharsOfBytes(EncipherText(aText, aKey));
}

std::string DesDecryptStr(std::string_view aText, std::string_view aKey) {
  return CharsOfBytes(DecipherAndStrip(LowBytes(Utf8ToUtf16(aText)), KeyOfText(aKey)));
}

std::string DesEncryptHex(std::string_view aText, std::string_view aKey) {
  return HexOf(EncipherText(aText, aKey));
}

std::string DesDecryptHex(std::string_view aText, std::string_view aKey) {
  std::u16string units = Utf8ToUtf16(aText);
  TBlockBytes cipher;
  cipher.reserve(units.size() / 2);
  // Testing at + 1 leaves an unpaired last character unexamined: "4b7" gives the one byte 4 * 16 +
  // 11 = 0x4B, and the 7 never reaches HexDigit.
  for (std::size_t at = 0; at + 1 < units.size(); at += 2)
    cipher.push_back(static_cast<std::uint8_t>(HexDigit(units[at]) * 16 + HexDigit(units[at + 1])));
  return CharsOfBytes(DecipherAndStrip(cipher, KeyOfText(aKey)));
}

void DesEncryptToStream(std::string_view aText, std::string_view aKey, std::ostream& aStream) {
  // Checked before anything is written, so the stream is untouched when this raises.
  if (!aText.empty() && aText.back() == '\0') throw Exception(std::string(kDesLastCharNullError));
  TBlockBytes cipher = PadAndEncipher(TBlockBytes(aText.begin(), aText.end()), KeyOfBytes(aKey));
  aStream.write(reinterpret_cast<const char*>(cipher.data()),
                static_cast<std::streamsize>(cipher.size()));
}

std::string DesDecryptFromStream(std::istream& aStream, std::string_view aKey) {
  TBlockBytes cipher;
  // tellg gives -1 when the position cannot be told; that, or a failed seek to the end, leads to
  // the block-by-block branch.
  auto start = aStream.tellg();
  if (start != std::istream::pos_type(-1) && aStream.seekg(0, std::ios::end)) {
    auto end = aStream.tellg();
    aStream.seekg(start);
    // From position 5 to an end at 30 there are 25 bytes, of which 24 are read. Asking for no more
    // than is there keeps the read from running into the end of the stream.
    std::streamoff whole = end > start ? (end - start) / 8 * 8 : 0;
    cipher.resize(static_cast<std::size_t>(whole));
    aStream.read(reinterpret_cast<char*>(cipher.data()), whole);
    // A read may deliver less than was asked for; gcount tells how much arrived, and again just
    // whole blocks are kept.
    cipher.resize(static_cast<std::size_t>(aStream.gcount()) / 8 * 8);
  } else {
    // A stream that cannot tell its size: read block by block to its end.
    aStream.clear();
    // A final read of fewer than 8 bytes fails and ends the loop, so its bytes are not added to
    // cipher.
    char block[8];
    while (aStream.read(block, 8)) cipher.insert(cipher.end(), block, block + 8);
  }
  TBlockBytes plain = CipherBlocks(cipher, KeyOfBytes(aKey), true);
  // The size is unsigned, so without the test an empty result would wrap round to a huge length.
  plain.resize(plain.size() >= 8 ? plain.size() - 8 : 0);
  return std::string(plain.begin(), plain.end());
}

namespace internal {

// Derives the round keys anew on each call; for longer data CipherBlocks does that once for all
// blocks.
std::uint64_t DesEncryptBlock(std::uint64_t aBlock, std::uint64_t aKey) {
  return CipherBlock(aBlock, MakeRoundKeys(aKey), false);
}

std::uint64_t DesDecryptBlock(std::uint64_t aBlock, std::uint64_t aKey) {
  return CipherBlock(aBlock, MakeRoundKeys(aKey), true);
}

}  // namespace internal

}  // namespace vostra
