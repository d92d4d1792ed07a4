#pragma once

#include <QUrl>

#include <memory>

namespace ui {

// Hands a checked link to the system (the browser, the mail program). The
// program uses the desktop's; tests put a recording one in its place.
class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // False when the system could not open it.
  virtual bool Open(const QUrl& aUrl) = 0;
};

class TDesktopUrlOpener : public IUrlOpener {
 public:
  bool Open(const QUrl& aUrl) override;
};

// The opener in use; main thread only.
IUrlOpener& UrlOpener();
// Puts aOpener in place; nullptr puts the desktop's opener back.
void SetUrlOpener(std::shared_ptr<IUrlOpener> aOpener);

}  // namespace ui
