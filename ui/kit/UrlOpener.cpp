/*
 * Keeps one replaceable opener for the whole program, made on first use as the desktop's, so there
 * is one to call at any time.
 */
#include "ui/kit/UrlOpener.h"

#include <QDesktopServices>

namespace ui {

namespace {

std::shared_ptr<IUrlOpener>& CurrentOpener() {
  static std::shared_ptr<IUrlOpener> opener = std::make_shared<TDesktopUrlOpener>();
  return opener;
}

}  // namespace

bool TDesktopUrlOpener::Open(const QUrl& aUrl) { return QDesktopServices::openUrl(aUrl); }

IUrlOpener& UrlOpener() { return *CurrentOpener(); }

// Replacing the opener can destroy the old one, so don't keep the reference from UrlOpener.
void SetUrlOpener(std::shared_ptr<IUrlOpener> aOpener) {
  CurrentOpener() = aOpener ? std::move(aOpener) : std::make_shared<TDesktopUrlOpener>();
}

}  // namespace ui
