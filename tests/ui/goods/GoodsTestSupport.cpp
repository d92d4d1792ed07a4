/*
 * Makes a real picture file for tests that need one on disk, and throws when saving fails, so a
 * test stops at its setup.
 */
#include "tests/ui/goods/GoodsTestSupport.h"

#include <QColor>
#include <QImage>

#include <stdexcept>

namespace orvane::test {

void WritePicture(const std::filesystem::path& aFile, int aWidth, int aHeight) {
  QImage image(aWidth, aHeight, QImage::Format_RGB32);
  image.fill(QColor(0x25, 0x63, 0xEB));
  if (!image.save(QString::fromStdString(aFile.string())))
    throw std::runtime_error("picture not written: " + aFile.string());
}

}  // namespace orvane::test
