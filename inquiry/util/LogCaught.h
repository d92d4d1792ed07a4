#pragma once

#include <string_view>

#include "framework/log/Log.h"

namespace inquiry {

// Writes aWhat with the exception being handled beside it ("<class>:
// <message>"), for failures that are logged instead of passed on. Call it
// inside a catch block only.
void LogCaught(vostra::TLogOutLevel aLevel, std::string_view aWhat);

}  // namespace inquiry
