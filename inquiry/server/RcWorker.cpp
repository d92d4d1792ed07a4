/*
 * Keeps the data of one job and turns it into a log line. The due time is held as the plain
 * integer inside TDateTime so that it can be atomic, and is wrapped again when read.
 */
#include "inquiry/server/RcWorker.h"

#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"

namespace inquiry {

TRcWorker::TRcWorker(int aId, TAction aAction, int aInterval, vostra::TDateTime aAtTime,
                     TRcResPath* aResPath, IWorkerOpertion* aOpertion)
    : FId(aId),
      FAction(aAction),
      FInterval(aInterval),
      FAtTime(aAtTime.Ms),
      FResPath(aResPath),
      FOpertion(aOpertion) {}

// Has no default case, so a compiler with switch warnings can point out a new enumerator without a
// name; a value outside the enum gives "".
const char* TRcWorker::ActionName(TAction aAction) {
  switch (aAction) {
    case waPop3NoTranslate: return "waPop3NoTranslate";
    case waReceive: return "waReceive";
    case waReceiveInquiry: return "waReceiveInquiry";
    case waSend: return "waSend";
    case waSendOne: return "waSendOne";
    case waSendInquiry: return "waSendInquiry";
    case waSendOneInquiry: return "waSendOneInquiry";
    case waReceiveSend: return "waReceiveSend";
    case waReceiveOne: return "waReceiveOne";
    case waReceiveOneInquiry: return "waReceiveOneInquiry";
  }
  return "";
}

const char* TRcWorker::RunStateName(TRunState aRunState) {
  switch (aRunState) {
    case wrsNew: return "wrsNew";
    case wrsWaitRun: return "wrsWaitRun";
    case wrsNoToTime: return "wrsNoToTime";
    case wrsRunOk: return "wrsRunOk";
    case wrsCancel: return "wrsCancel";
    case wrsFail: return "wrsFail";
  }
  return "";
}

// Due time and state are two separate atomic reads, so a line written while the scheduler moves
// the job may pair an old time with a new state.
std::string TRcWorker::ToString() const {
  return vostra::SafeSprintf(kTextWorkerToString, FId, ActionName(FAction), FInterval,
                             AtTime().ToText(), RunStateName(RunState()),
                             FResPath ? FResPath->ToString() : std::string("nil"),
                             FOpertion ? kTextWorkerHasOpertion : "");
}

}  // namespace inquiry
