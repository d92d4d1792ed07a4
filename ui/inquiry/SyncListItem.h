#pragma once

#include <cstdint>
#include <string>

#include "framework/core/Ref.h"
#include "framework/core/Types.h"
#include "framework/rc/RcObject.h"
#include "inquiry/res/ResId.h"

namespace ui {

// One send or receive event of the mail thread, waiting in the inquiry
// tab's queue for the main thread. Made and filled on the mail thread, read
// on the main thread after the queue has handed it over.
class TRcSyncListItem : public vostra::TRcObject {
 public:
  enum class TAction : std::uint8_t {
    aProcessBegin = 0,
    aProcessEnd = 1,
    aTaskBegin = 2,
    aTaskEnd = 3,
    aActivityBegin = 4,
    aActivityEnd = 5,
    aInquirySwitch = 6,
    aInquiryUpdateDesc = 7,
    aInquiryProgress = 8,
    aTaskUpdateInfo = 9,
    aTaskOccurError = 10,
    aOccurError = 11,
    aTaskUpdateSubject = 12,
    aOnSucess = 13,
    aOnError = 14,
  };

  // Dated now, in local time.
  explicit TRcSyncListItem(TAction aAction);

  // The action's name, for the log ("aTaskBegin").
  static const char* ActionName(TAction aAction);

  // The account of an activity.
  vostra::Ref<inquiry::TRcResId> FAccountResId;
  TAction Action;
  vostra::TDateTime Date;
  // The task id.
  int Id = 0;
  // Caption, text or message.
  std::string Str;
  // The kind text of a subject line.
  std::string Atype;
  std::string ProcessMsg;
  // Item count and item number of a switch.
  int InquiryCount = 0;
  int InquiryIndex = 0;
  // Total and current bytes of a progress event.
  std::int64_t MaxByte = 0;
  std::int64_t CurrByte = 0;
  // The callback object of a success or a failure, which names the item.
  vostra::Ref<vostra::TRcObject> FParams;

 protected:
  ~TRcSyncListItem() override = default;
};

}  // namespace ui
