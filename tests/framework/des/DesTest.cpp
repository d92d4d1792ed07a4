/*
 * Checks DES in three layers: single 64-bit blocks, the text, hex and stream forms built on them,
 * and random input compared with OpenSSL. The text forms take the low byte of each UTF-16 unit as
 * a plain or key byte, and cipher bytes come back as characters below 256 or as hex digits; the
 * stream form carries raw bytes. Plain text is padded to whole 8-byte blocks that are enciphered
 * independently. Deciphering strips all trailing bytes from 0 to 8, so a text ending in such a
 * code does not come back whole.
 */
#include <gtest/gtest.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/des/Des.h"

namespace {

using namespace vostra;

// Each byte as the character of that code, in UTF-8: how the string forms
// carry bytes.
std::string Latin1(const std::string& aBytes) {
  std::u16string units;
  // The loop variable has to be unsigned. Where char is signed, byte 0xE9 would widen to U+FFE9
  // instead of U+00E9.
  for (unsigned char b : aBytes) units.push_back(b);
  return Utf16ToUtf8(units);
}

std::string HexOf(const std::string& aBytes) {
  static const char* cDigits = "0123456789ABCDEF";
  std::string hex;
  // Unsigned again, so that both halves index the digits within 0 to 15: 0xAB gives 10 and 11,
  // "AB".
  for (unsigned char b : aBytes) {
    hex += cDigits[b >> 4];
    hex += cDigits[b & 15];
  }
  return hex;
}

std::string Hex(std::uint64_t aValue) {
  std::string bytes;
  // Highest byte first, shifting by 56 down to 0, so the digits read like the literal and leading
  // zeros are kept.
  for (int k = 7; k >= 0; --k) bytes += static_cast<char>(aValue >> (8 * k));
  return HexOf(bytes);
}

// Known answers for the block cipher: FIPS 81's ECB example, NIST SP 800-17
// variable-plaintext and variable-key entries, and two textbook vectors.
TEST(DesBlockTest, KnownAnswers) {
  struct Vector {
    std::uint64_t Key, Plain, Cipher;
  };
  const Vector vectors[] = {
      {0x0123456789ABCDEF, 0x4E6F772069732074, 0x3FA40E8A984D4815},  // "Now is t"
      {0x0123456789ABCDEF, 0x68652074696D6520, 0x6A271787AB8883F9},  // "he time "
      {0x0123456789ABCDEF, 0x666F7220616C6C20, 0x893D51EC4B563B53},  // "for all "
      {0x0101010101010101, 0x8000000000000000, 0x95F8A5E5DD31D900},
      {0x0101010101010101, 0x4000000000000000, 0xDD7F121CA5015619},
      {0x0101010101010101, 0x2000000000000000, 0x2E8653104F3834EA},
      {0x8001010101010101, 0x0000000000000000, 0x95A8D72813DAA94D},
      {0x4001010101010101, 0x0000000000000000, 0x0EEC1487DD8C26D5},
      {0x133457799BBCDFF1, 0x0123456789ABCDEF, 0x85E813540F0AB405},
      {0x0E329232EA6D0D73, 0x8787878787878787, 0x0000000000000000},
  };
  for (const auto& v : vectors) {
    EXPECT_EQ(Hex(internal::DesEncryptBlock(v.Plain, v.Key)), Hex(v.Cipher)) << Hex(v.Key);
    EXPECT_EQ(Hex(internal::DesDecryptBlock(v.Cipher, v.Key)), Hex(v.Plain)) << Hex(v.Key);
  }
  // Parity bits (the lowest of each key byte) play no part.
  EXPECT_EQ(internal::DesEncryptBlock(0x4E6F772069732074, 0x0123456789ABCDEF ^ 0x0101010101010101),
            0x3FA40E8A984D4815u);
}

TEST(DesTextTest, FipsExampleThroughTheTextForms) {
  // The key's characters U+0001, '#', 'E', 'g', U+0089, U+00AB, U+00CD, U+00EF
  // give the key bytes 01 23 45 67 89 AB CD EF.
  std::string key = Latin1("\x01\x23\x45\x67\x89\xAB\xCD\xEF");
  std::string hex = DesEncryptHex("Now is the time for all ", key);
  ASSERT_EQ(hex.size(), 64u);  // 24 characters and a whole padding block
  // Each block is enciphered on its own, so these 48 digits are the three "Now is the time for all
  // " answers of the block test joined together.
  EXPECT_EQ(hex.substr(0, 48), "3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53");
  EXPECT_EQ(DesDecryptHex(hex, key), "Now is the time for all ");
}

struct RoundTripCase {
  const char* Name;
  std::string Plain;
  std::size_t CipherBytes;
  std::string Back;  // what DesDecryptStr gives back
};

TEST(DesTextTest, EdgeCases) {
  // "abc" with code 5 is 4 bytes and gets four bytes of value 4; stripping removes those and then
  // the 5 as well. Tab is 9, just above the limit, and stays. The astral character has the units
  // D83D DE00, so its bytes are 3D 00. The zero is stripped and "=" remains, which is also what
  // the expected literal holds, as it ends at its NUL.
  const RoundTripCase cases[] = {
      {"empty", "", 8, ""},
      {"seven", "passwor", 8, "passwor"},
      {"eight adds a block", "password", 16, "password"},
      {"nine", "password1", 16, "password1"},
      {"latin1", Latin1("caf\xE9 \xFF\x80\x09x"), 16, Latin1("caf\xE9 \xFF\x80\x09x")},
      {"ends in code 5", "abc\x05", 8, "abc"},
      {"ends in codes 0..8", std::string("ab\x01\x00\x08", 5), 8, "ab"},
      {"ends in tab (9) kept", "ab\t", 8, "ab\t"},
      {"above 255 keeps low bits", "中A", 8, "-A"},  // U+4E2D -> 0x2D
      {"astral gives surrogate low bytes", "\xF0\x9F\x98\x80", 8, Latin1("\x3D\x00")},
  };
  for (const auto& c : cases) {
    std::string cipher = DesEncryptStr(c.Plain, "k3y!");
    EXPECT_TRUE(IsValidUtf8(cipher)) << c.Name;
    // Cipher bytes from 0x80 up take two bytes in UTF-8, so the length is counted in UTF-16 units,
    // one per cipher byte.
    std::u16string units = Utf8ToUtf16(cipher);
    EXPECT_EQ(units.size(), c.CipherBytes) << c.Name;
    for (char16_t u : units) EXPECT_LT(u, 256) << c.Name;
    EXPECT_EQ(DesEncryptHex(c.Plain, "k3y!").size(), 2 * c.CipherBytes) << c.Name;
    EXPECT_EQ(DesDecryptStr(cipher, "k3y!"), c.Back) << c.Name;
    EXPECT_EQ(DesDecryptHex(DesEncryptHex(c.Plain, "k3y!"), "k3y!"), c.Back) << c.Name;
  }
}

TEST(DesTextTest, KeyTakesEightLowBytes) {
  std::string plain = "secret text";
  // A short key is filled with zero bytes up to eight. Characters after the eighth are ignored,
  // and a wide one counts by its low byte: U+4E2D acts as 0x2D, "-".
  EXPECT_EQ(DesEncryptStr(plain, "ab"), DesEncryptStr(plain, std::string("ab\0\0\0\0\0\0", 8)));
  EXPECT_EQ(DesEncryptStr(plain, "abcdefghX"), DesEncryptStr(plain, "abcdefghYZ"));
  EXPECT_EQ(DesEncryptStr(plain, ""), DesEncryptStr(plain, std::string(8, '\0')));
  EXPECT_EQ(DesEncryptStr(plain, "中bcdefgh"), DesEncryptStr(plain, "-bcdefgh"));
  // The codes of h and j, 0x68 and 0x6A, differ in a bit the cipher uses, not in the lowest one.
  EXPECT_NE(DesEncryptStr(plain, "abcdefgh"),
            DesEncryptStr(plain, "abcdefgj"));  // h/i differ only in parity
  // A wrong key gives other text, not an error.
  EXPECT_NE(DesDecryptStr(DesEncryptStr(plain, "right"), "wrong"), plain);
}

TEST(DesTextTest, DecipheringIgnoresPartialBlocksAndOddDigits) {
  std::string cipher = DesEncryptStr("abc", "key");
  EXPECT_EQ(DesDecryptStr(cipher + "xyz", "key"), "abc");
  EXPECT_EQ(DesDecryptStr("short", "key"), "");
  std::string hex = DesEncryptHex("abc", "key");
  EXPECT_EQ(DesDecryptHex(hex + "F", "key"), "abc");
  // Hex is read in pairs of characters. A wide character left over without a partner is dropped,
  // while one inside a pair raises an error, as the Errors test shows.
  EXPECT_EQ(DesDecryptHex(hex + "中", "key"), "abc");  // one odd character, not read
}

// A NUL at the end is refused when enciphering because stripping would remove it along with the
// padding, and the text would come back shorter. Inside the text it survives.
TEST(DesTextTest, Errors) {
  struct ErrorCase {
    std::string Name;
    std::function<void()> Call;
    std::string_view Text;
  };
  const ErrorCase cases[] = {
      {"NUL last", [] { DesEncryptStr(std::string("abc\0", 4), "key"); }, kDesLastCharNullError},
      {"NUL only", [] { DesEncryptHex(std::string(1, '\0'), "key"); }, kDesLastCharNullError},
      {"NUL to stream",
       [] {
         std::stringstream s;
         DesEncryptToStream(std::string("x\0", 2), "key", s);
       },
       kDesLastCharNullError},
      {"letter G", [] { DesDecryptHex("0123456789ABCDEG", "key"); }, kDesNotHexError},
      {"blank", [] { DesDecryptHex("01 3", "key"); }, kDesNotHexError},
      {"wide char in a pair", [] { DesDecryptHex("0中", "key"); }, kDesNotHexError},
  };
  for (const auto& c : cases) {
    try {
      c.Call();
      // Reached only if the call raised nothing. ADD_FAILURE records the failure without throwing,
      // so the remaining cases still run.
      ADD_FAILURE() << c.Name << ": nothing raised";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Text) << c.Name;
    }
  }
  // A NUL inside the text is fine.
  EXPECT_EQ(DesDecryptStr(DesEncryptStr(std::string("a\0b", 3), "key"), "key"),
            std::string("a\0b", 3));
}

TEST(DesTextTest, HexDigitsOfEitherCase) {
  std::string hex = DesEncryptHex("Mixed Case", "key");
  EXPECT_EQ(hex, UpperCase(hex));
  EXPECT_EQ(DesDecryptHex(LowerCase(hex), "key"), "Mixed Case");
  std::string mixed = hex;
  // Lowers every second digit, so a single pair can mix both cases.
  for (std::size_t i = 0; i < mixed.size(); i += 2) mixed[i] = LowerAscii(mixed[i]);
  EXPECT_EQ(DesDecryptHex(mixed, "key"), "Mixed Case");
}

TEST(DesStreamTest, SixteenBytesWriteTwentyFourAndComeBack) {
  std::string plain = "0123456789abcdef";
  std::stringstream stream;
  stream << "head";  // written at the stream's position
  DesEncryptToStream(plain, "key", stream);
  EXPECT_EQ(stream.str().size(), 4u + 24u);
  EXPECT_EQ(stream.str().substr(4), [&] {
    // The byte form agrees with the string form for bytes below 0x80.
    std::string bytes;
    for (char16_t u : Utf8ToUtf16(DesEncryptStr(plain, "key"))) bytes += static_cast<char>(u);
    return bytes;
  }());
  // Deciphering starts at the current read position, so the four bytes of "head" must be skipped
  // first.
  stream.seekg(4);
  EXPECT_EQ(DesDecryptFromStream(stream, "key"), plain);
}

TEST(DesStreamTest, ShortOrRaggedStreamsGiveTheirWholeBlocks) {
  std::string plain = "01234567";  // 16 cipher bytes
  std::stringstream full;
  DesEncryptToStream(plain, "key", full);
  std::string cipher = full.str();

  std::istringstream shorter(cipher.substr(0, 7));
  EXPECT_EQ(DesDecryptFromStream(shorter, "key"), "");
  // Seven bytes are less than a block, and the read position is back where it started. The ragged
  // stream below likewise stops at 16, after its two whole blocks, with no fail bit set; with one,
  // tellg would give -1.
  EXPECT_EQ(shorter.tellg(), 0);

  std::istringstream ragged(cipher + "xyz");
  EXPECT_EQ(DesDecryptFromStream(ragged, "key"), plain);
  EXPECT_FALSE(ragged.fail());
  EXPECT_EQ(ragged.tellg(), 16);  // the partial block is left unread

  std::istringstream empty("");
  EXPECT_EQ(DesDecryptFromStream(empty, "key"), "");
}

// The string and hex forms against OpenSSL's DES-ECB with the same padding,
// on random keys (shorter ones zero-filled) and texts of characters below 256.
TEST(DesCrossCheckTest, AgreesWithOpenSsl) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 400; ++round) {
    std::string keyBytes;
    // Every fifth round takes a key of 0 to 8 bytes to test zero filling. The others take 8 to 10,
    // so surplus bytes must be ignored.
    int keyLength = round % 5 == 0 ? byte(random) % 9 : 8 + byte(random) % 3;
    for (int k = 0; k < keyLength; ++k) keyBytes += static_cast<char>(byte(random));
    std::string plainBytes;
    int length = byte(random) % 41;
    for (int k = 0; k < length; ++k) plainBytes += static_cast<char>(byte(random));
    // A final NUL would make the encipher calls raise, so it is replaced.
    if (!plainBytes.empty() && plainBytes.back() == '\0') plainBytes.back() = 'z';

    DES_cblock key{};
    for (int k = 0; k < 8 && k < keyLength; ++k) key[k] = static_cast<unsigned char>(keyBytes[k]);
    DES_key_schedule schedule;
    // The unchecked form skips OpenSSL's parity and weak-key tests, which most random keys would
    // not pass.
    DES_set_key_unchecked(&key, &schedule);
    std::string padded = plainBytes;
    // Gives 1 to 8, never 0: 5 bytes get three of value 3, and 8 bytes get a whole block of value
    // 8.
    std::size_t fill = 8 - padded.size() % 8;
    padded.append(fill, static_cast<char>(fill));
    std::string expected(padded.size(), '\0');
    for (std::size_t at = 0; at < padded.size(); at += 8) {
      DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(padded.data() + at),
                      reinterpret_cast<DES_cblock*>(expected.data() + at), &schedule, DES_ENCRYPT);
    }

    std::string keyText = Latin1(keyBytes);
    std::string plainText = Latin1(plainBytes);
    std::string cipherText = DesEncryptStr(plainText, keyText);
    ASSERT_EQ(cipherText, Latin1(expected)) << "round " << round;
    ASSERT_EQ(DesEncryptHex(plainText, keyText), HexOf(expected)) << "round " << round;
    // Repeats the stripping rule on the plain bytes, since random texts can themselves end in
    // codes up to 8.
    std::string stripped = plainBytes;
    while (!stripped.empty() && static_cast<unsigned char>(stripped.back()) <= 8)
      stripped.pop_back();
    ASSERT_EQ(DesDecryptStr(cipherText, keyText), Latin1(stripped)) << "round " << round;
    std::stringstream stream;
    // The stream form gets the raw bytes of text and key, not their Latin1 text. In UTF-8, bytes
    // from 0x80 up would be doubled and the output would differ.
    DesEncryptToStream(plainBytes, keyBytes, stream);
    ASSERT_EQ(stream.str(), expected) << "round " << round;
  }
}

}  // namespace
