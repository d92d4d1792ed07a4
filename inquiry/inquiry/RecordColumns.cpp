/*
 * Turns stored day counts into date values for the record column reader.
 */
#include "inquiry/inquiry/RecordColumns.h"

namespace inquiry::internal {

vostra::TDateTime DateFromDays(double aDays) {
  vostra::TDateTime value;
  vostra::TDateTime::TryFromDays(aDays, value);
  return value;
}

}  // namespace inquiry::internal
