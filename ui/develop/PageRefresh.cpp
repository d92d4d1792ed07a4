/*
 * Finds the window for the overlay and withholds the page from answers of an outdated version.
 */
#include "ui/develop/PageRefresh.h"

namespace ui {

THudTarget TPageRefresh::GetHud() {
  if (!FOwner) return nullptr;
  QWidget* window = FOwner->window();
  return window != FOwner ? window : nullptr;
}

QWidget* TPageRefresh::CurrentOwner(int aVersion) const {
  return aVersion == FVersion ? FOwner.data() : nullptr;
}

}  // namespace ui
