/*
 * Stamps a queued mail event with the time it was made and gives its action a name for the log.
 */
#include "ui/inquiry/SyncListItem.h"

namespace ui {

TRcSyncListItem::TRcSyncListItem(TAction aAction)
    : Action(aAction), Date(vostra::TDateTime::Now()) {}

// Returns string literals, so the result needs no freeing and stays valid.
const char* TRcSyncListItem::ActionName(TAction aAction) {
  switch (aAction) {
    case TAction::aProcessBegin: return "aProcessBegin";
    case TAction::aProcessEnd: return "aProcessEnd";
    case TAction::aTaskBegin: return "aTaskBegin";
    case TAction::aTaskEnd: return "aTaskEnd";
    case TAction::aActivityBegin: return "aActivityBegin";
    case TAction::aActivityEnd: return "aActivityEnd";
    case TAction::aInquirySwitch: return "aInquirySwitch";
    case TAction::aInquiryUpdateDesc: return "aInquiryUpdateDesc";
    case TAction::aInquiryProgress: return "aInquiryProgress";
    case TAction::aTaskUpdateInfo: return "aTaskUpdateInfo";
    case TAction::aTaskOccurError: return "aTaskOccurError";
    case TAction::aOccurError: return "aOccurError";
    case TAction::aTaskUpdateSubject: return "aTaskUpdateSubject";
    case TAction::aOnSucess: return "aOnSucess";
    case TAction::aOnError: return "aOnError";
  }
  // Reached by a value outside the enumerators, such as 15 cast to TAction. Without a default
  // case, compilers can warn when a new action has no name here.
  return "?";
}

}  // namespace ui
