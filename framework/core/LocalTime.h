#pragma once

#include <cstdint>

#include "framework/core/Types.h"

namespace vostra {

// The local wall-clock time of an instant given as milliseconds since
// 1970-01-01 UTC, by the system's time zone rules for that instant.
TDateTime LocalTimeOfUnixMs(std::int64_t aMs);

}  // namespace vostra
