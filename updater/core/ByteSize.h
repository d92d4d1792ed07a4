#pragma once

#include <cstdint>
#include <string>

namespace tarsel {

// A byte count as the progress text shows it: "512B", "1K", "1.50M", "1.00G"
// (thresholds in powers of 1024; K without decimals, M and G with two).
std::string FormatByteSize(std::int64_t aBytes);

}  // namespace tarsel
