#include "biz/image/Bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <limits>
#include <mutex>

namespace biz {

namespace {

// Enough for the largest picture we accept at four bytes a pixel.
constexpr int kAllocationLimitMb = static_cast<int>(TBitmap::kMaxPixels * 4 / (1024 * 1024)) + 1;

}  // namespace

TBitmap::TBitmap(std::unique_ptr<QImage> aImage) : FImage(std::move(aImage)) {}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return FImage->width(); }

int TBitmap::Height() const { return FImage->height(); }

IBitmap TBitmap::CreateFromBytes(std::string_view aBytes) {
  if (aBytes.empty() ||
      aBytes.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()))
    return nullptr;
  static std::once_flag limitOnce;
  std::call_once(limitOnce, [] { QImageReader::setAllocationLimit(kAllocationLimitMb); });

  // The reader works on the caller's bytes in place.
  const QByteArray data =
      QByteArray::fromRawData(aBytes.data(), static_cast<qsizetype>(aBytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  if (!buffer.open(QIODevice::ReadOnly)) return nullptr;
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  // The header's size decides before a pixel is allocated.
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty() || std::int64_t{size.width()} * size.height() > kMaxPixels)
    return nullptr;
  auto image = std::make_unique<QImage>();
  if (!reader.read(image.get()) || image->isNull()) return nullptr;
  return vostra::TArc::Warp(new TBitmap(std::move(image)));
}

}  // namespace biz
