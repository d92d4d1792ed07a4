#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "framework/core/Ref.h"
#include "framework/core/Types.h"
#include "framework/rc/RcObject.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/server/WorkerOpertion.h"

namespace inquiry {

// One queued job of the mail thread. Kind, interval, path and option are
// fixed when it is made; the scheduler moves its due time and state, which
// other threads may read, so those two are atomic.
class TRcWorker : public vostra::TRcObject {
 public:
  enum TAction {
    waPop3NoTranslate = 0,
    waReceive = 1,
    waReceiveInquiry = 2,
    waSend = 3,
    waSendOne = 4,
    waSendInquiry = 5,
    waSendOneInquiry = 6,
    waReceiveSend = 7,
    waReceiveOne = 8,
    waReceiveOneInquiry = 9,
  };
  enum TRunState {
    wrsNew = 0,
    wrsWaitRun = 1,
    wrsNoToTime = 2,
    wrsRunOk = 3,
    wrsCancel = 4,
    wrsFail = 5,
  };

  // aInterval in minutes, 0 for a one-shot job; aAtTime 0 means at once.
  TRcWorker(int aId, TAction aAction, int aInterval, vostra::TDateTime aAtTime,
            TRcResPath* aResPath, IWorkerOpertion* aOpertion = nullptr);

  int Id() const { return FId; }
  TAction Action() const { return FAction; }
  int Interval() const { return FInterval; }
  bool IsPeriodic() const { return FInterval > 0; }
  vostra::TDateTime AtTime() const { return vostra::TDateTime{FAtTime.load()}; }
  void SetAtTime(vostra::TDateTime aValue) { FAtTime.store(aValue.Ms); }
  TRunState RunState() const { return FRunState.load(); }
  void SetRunState(TRunState aValue) { FRunState.store(aValue); }
  TRcResPath* ResPath() const { return FResPath.get(); }
  IWorkerOpertion* Opertion() const { return FOpertion.get(); }

  // For the log: "Work{ ID: ...; 动作: ..., ... }".
  std::string ToString() const override;

  static const char* ActionName(TAction aAction);
  static const char* RunStateName(TRunState aRunState);

 protected:
  ~TRcWorker() override = default;

 private:
  int FId;
  TAction FAction;
  int FInterval;
  std::atomic<std::int64_t> FAtTime;
  std::atomic<TRunState> FRunState{wrsNew};
  vostra::Ref<TRcResPath> FResPath;
  vostra::Ref<IWorkerOpertion> FOpertion;
};

}  // namespace inquiry
