/*
 * Rethrows the exception in flight to learn its type, then logs its class and message, or a fixed
 * text for non-standard ones.
 */
#include "inquiry/util/LogCaught.h"

#include <exception>
#include <string>

#include "framework/core/Exception.h"

namespace inquiry {

void LogCaught(vostra::TLogOutLevel aLevel, std::string_view aWhat) {
  try {
    throw;
  } catch (const std::exception& e) {
    vostra::TLog::O(aLevel, aWhat, vostra::ExceptionClassName(e) + ": " + e.what());
  } catch (...) {
    vostra::TLog::O(aLevel, aWhat, "unknown exception");
  }
}

}  // namespace inquiry
