#pragma once

#include <string>

#include "framework/rtti/ClassInfo.h"

namespace vostra {

// The ordinary text form of a field value: numbers in C locale with the
// shortest exact form for doubles, "True"/"False", currency with "." and up to
// four decimals, date-times as "yyyy-mm-dd hh:nn:ss" (with ".zzz" when the
// milliseconds are not 0), texts as they are. Lists and maps print flat as
// "[a, b]" and "[k=v, ...]", bytes as their decimal values, an interface as
// its object's ToString ("nil" when empty); the empty value gives "".
std::string FieldValueText(const TFieldValue& aValue);

}  // namespace vostra
