#pragma once

#include "inquiry/observer/CallBack.h"

namespace inquiry::quellin {

// The cloud mail of a receive-one job. Its own class, so that an observer
// tells a cloud mail from an inquiry by the callback it gets.
class TRcRecevieCallBack : public TRcResPathCallBack<TRcRecevieCallBack> {
 public:
  using TRcResPathCallBack::TRcResPathCallBack;

 protected:
  ~TRcRecevieCallBack() override = default;
};

}  // namespace inquiry::quellin
