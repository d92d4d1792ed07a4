#pragma once

#include "inquiry/observer/CallBack.h"

namespace inquiry {

// One inquiry of a send job.
class TRcSendCallBack : public TRcResPathCallBack<TRcSendCallBack> {
 public:
  using TRcResPathCallBack::TRcResPathCallBack;

 protected:
  ~TRcSendCallBack() override = default;
};

}  // namespace inquiry
