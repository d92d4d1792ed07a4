/*
 * Turns a UTC instant into local wall-clock parts through the C library and encodes them, with the
 * sub-second remainder, as a TDateTime.
 */
#include "framework/core/LocalTime.h"

#include <chrono>
#include <ctime>

namespace vostra {

TDateTime LocalTimeOfUnixMs(std::int64_t aMs) {
  using namespace std::chrono;
  const milliseconds since{aMs};
  // Floor, not truncation, keeps the remainder within 0 to 999: -1 ms becomes second -1 and 999
  // ms.
  const auto second = floor<seconds>(since);
  const auto secs = static_cast<std::time_t>(second.count());
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &secs);
#else
  localtime_r(&secs, &local);
#endif
  return TDateTime::Encode({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec,
                            static_cast<int>((since - second).count())});
}

}  // namespace vostra
