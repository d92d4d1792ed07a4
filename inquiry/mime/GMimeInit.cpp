/*
 * Runs g_mime_init once, even when several threads call together.
 */
#include "inquiry/mime/GMimeInit.h"

#include <gmime/gmime.h>

#include <mutex>

namespace inquiry {

void EnsureGMimeInit() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

}  // namespace inquiry
