#pragma once

#include "inquiry/observer/CallBack.h"

namespace inquiry {

// One inquiry of a receive-one job.
class TRcRecevieCallBack : public TRcResPathCallBack<TRcRecevieCallBack> {
 public:
  using TRcResPathCallBack::TRcResPathCallBack;

 protected:
  ~TRcRecevieCallBack() override = default;
};

}  // namespace inquiry
