/*
 * Checks which bytes decode into a bitmap and which are refused. The helpers make pictures in
 * memory with Qt, and two of them patch the width and height fields of a small valid file so that
 * it can claim a size its pixel data does not have. The tests feed these bytes to
 * TBitmap::CreateFromBytes and look at the sizes or at the empty result.
 */
#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <random>
#include <string>

#include "biz/image/Bitmap.h"

namespace {

using biz::TBitmap;

std::string Encoded(int aWidth, int aHeight, const char* aFormat, bool aNoise = false) {
  QImage image(aWidth, aHeight, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  if (aNoise) {
    // The fixed seed gives the same noise on each run. Noise compresses badly, so a cut through
    // the encoded file loses pixel data.
    std::mt19937 random(7);
    for (int y = 0; y < aHeight; ++y)
      for (int x = 0; x < aWidth; ++x) image.setPixel(x, y, random());
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, aFormat));
  return buffer.data().toStdString();
}

// The classic one-pixel GIF (Qt writes no GIF of its own).
const std::string kGif1x1(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01"
    "\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
    "D\x01\x00;",
    43);

std::uint32_t Crc32(const std::string& aBytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : aBytes) {
    crc ^= c;
    // The mask 0 - (crc & 1) is all ones for a set low bit and zero otherwise, so the polynomial
    // is mixed in just when a one is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(std::string& aBytes, std::size_t aAt, std::uint32_t aValue) {
  for (int i = 0; i < 4; ++i) aBytes[aAt + i] = static_cast<char>(aValue >> (24 - 8 * i));
}

// A valid PNG whose header announces aWidth x aHeight (the checksum fixed).
std::string PngAnnouncing(std::uint32_t aWidth, std::uint32_t aHeight) {
  std::string png = Encoded(4, 4, "PNG");
  // Signature (8), IHDR length (4), "IHDR" at 12, width at 16, height at 20.
  PutBigEndian(png, 16, aWidth);
  PutBigEndian(png, 20, aHeight);
  // The checksum covers the chunk type and its 13 data bytes: 4 + 13 = 17 bytes from 12 to 28,
  // which puts the stored value at 29. It has to come after both patches.
  PutBigEndian(png, 29, Crc32(png.substr(12, 17)));
  return png;
}

std::string BmpAnnouncing(std::int32_t aWidth, std::int32_t aHeight) {
  std::string bmp = Encoded(4, 4, "BMP");
  // BMP keeps its numbers low byte first and has no checksum to renew: 40000 is 0x9C40, so bytes
  // 18 and 19 become 40 and 9C.
  for (int i = 0; i < 4; ++i) {
    bmp[18 + i] = static_cast<char>(aWidth >> (8 * i));
    bmp[22 + i] = static_cast<char>(aHeight >> (8 * i));
  }
  return bmp;
}

TEST(TBitmap, TheUsualFormatsDecodeToTheirSizes) {
  struct Case {
    const char* What;
    std::string Bytes;
    int Width;
    int Height;
  };
  const Case cases[] = {
      {"PNG", Encoded(3, 2, "PNG"), 3, 2},
      {"JPEG", Encoded(5, 4, "JPEG"), 5, 4},
      {"GIF", kGif1x1, 1, 1},
      {"BMP", Encoded(2, 9, "BMP"), 2, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto bitmap = TBitmap::CreateFromBytes(c.Bytes);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Obj().Width(), c.Width);
    EXPECT_EQ(bitmap->Obj().Height(), c.Height);
    EXPECT_EQ(bitmap->Obj().Image().width(), c.Width);
  }
  // The one decoder check the huge headers below lean on: the patched
  // header itself is sound.
  EXPECT_TRUE(TBitmap::CreateFromBytes(PngAnnouncing(4, 4)));
}

TEST(TBitmap, DamagedPicturesGiveNil) {
  const std::string png = Encoded(64, 64, "PNG", true);
  const std::string jpeg = Encoded(64, 64, "JPEG", true);
  // Two headers go far past the limit; 8001 x 8000 is 64,008,000 pixels, one column more than 8000
  // x 8000.
  const struct {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"nothing", ""},
      {"truncated PNG", png.substr(0, png.size() / 2)},
      {"PNG signature only", png.substr(0, 8)},
      {"truncated JPEG", jpeg.substr(0, 200)},
      {"PNG announcing 40000 x 40000", PngAnnouncing(40000, 40000)},
      {"PNG just over the pixel limit", PngAnnouncing(8001, 8000)},
      {"BMP announcing 40000 x 40000", BmpAnnouncing(40000, 40000)},
      {"wrong magic", "\x89PNH" + png.substr(4)},
      {"text", "<html><body>not found</body></html>"},
  };
  for (const auto& c : cases) EXPECT_FALSE(TBitmap::CreateFromBytes(c.Bytes)) << c.What;
}

}  // namespace
