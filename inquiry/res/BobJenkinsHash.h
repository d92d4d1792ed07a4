#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace inquiry {

// Bob Jenkins' lookup3 hashlittle over aLength bytes with an initial value.
// Stored keys and list look-ups depend on these exact values, so the byte
// order is fixed (little-endian reading) whatever the machine.
std::uint32_t HashLittle(const void* aData, std::size_t aLength, std::uint32_t aInitVal);

// The same as a signed 32-bit value, the form hash codes take.
std::int32_t BobJenkinsHash(const void* aData, std::size_t aLength, std::int32_t aInitVal);

// The hash of a text's UTF-16LE code units (two bytes each).
std::int32_t BobJenkinsHashUtf16(std::string_view aUtf8, std::int32_t aInitVal);

}  // namespace inquiry
