#pragma once

#include "inquiry/observer/CallBack.h"

namespace inquiry::quellin {

// One cloud mail of a send job. Its own class, so that an observer tells a
// cloud mail from an inquiry by the callback it gets.
class TRcSendCallBack : public TRcResPathCallBack<TRcSendCallBack> {
 public:
  using TRcResPathCallBack::TRcResPathCallBack;

 protected:
  ~TRcSendCallBack() override = default;
};

}  // namespace inquiry::quellin
