#include "tests/support/HttpLibSanitizer.h"

#if defined(__SANITIZE_THREAD__)
// The HTTP library is a shared library built without ThreadSanitizer: its own
// locking is invisible to the sanitizer, so reports from calls it makes are
// not about this program.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libcpp-httplib.so\n";
}
#endif

namespace orvane::test {

void UseHttpLibSanitizerSettings() {}

}  // namespace orvane::test
