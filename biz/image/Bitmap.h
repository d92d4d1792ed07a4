#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/arc/Arc.h"

class QImage;

namespace biz {

class TBitmap;
using IBitmap = vostra::Ref<vostra::IArcWarpper<TBitmap>>;

// A decoded picture (PNG, JPEG, GIF, BMP and whatever else the system's
// image decoders read). Made only from bytes; the screens take the image
// out without a copy.
class TBitmap {
 public:
  // Pictures announcing more pixels are refused before any is allocated.
  static constexpr std::int64_t kMaxPixels = std::int64_t{64} * 1000 * 1000;

  // Nil for bytes that do not decode and for a picture over kMaxPixels.
  static IBitmap CreateFromBytes(std::string_view aBytes);

  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const;
  int Height() const;
  const QImage& Image() const { return *FImage; }

 private:
  explicit TBitmap(std::unique_ptr<QImage> aImage);

  std::unique_ptr<QImage> FImage;
};

}  // namespace biz
