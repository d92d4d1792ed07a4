#pragma once

#include <optional>
#include <string_view>

#include "framework/core/Json.h"
#include "framework/core/Types.h"

namespace inquiry {

// A date that the business server or the mail service gives ("createDate",
// "send_date"), as local wall-clock time. Read the same on every computer,
// whatever its own date format:
// - ISO 8601 date and time, "T" or one blank between them, seconds and a
//   fraction optional, with or without a zone ("Z", "+08:00", "+0800",
//   "+08"); a zone is converted to local time, none means local time;
// - "yyyy-mm-dd hh:nn:ss" and "yyyy/mm/dd hh:nn:ss" (month, day and hour
//   may have one digit);
// - Unix milliseconds as a text of digits.
// Blanks around the text are ignored. Anything else, and a date outside the
// years 1 to 9999, gives nothing.
std::optional<vostra::TDateTime> ParseServiceDate(std::string_view aText);
// The same for the member aKey of a JSON object: a text as above, or Unix
// milliseconds as a non-negative integer number. Nothing when the member is
// missing or aJson is no object.
std::optional<vostra::TDateTime> ParseServiceDate(const vostra::TJSONValue& aJson,
                                                  std::string_view aKey);

}  // namespace inquiry
