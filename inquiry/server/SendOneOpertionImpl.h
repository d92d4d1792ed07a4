#pragma once

#include "framework/core/Ref.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/server/WorkerOpertion.h"

namespace inquiry {

// The option of a send-one job: the path of the item to send, retained.
class TSendOneOpertionImpl : public vostra::TRcObject, public virtual ISendOneWorkerOpertion {
 public:
  explicit TSendOneOpertionImpl(TRcResPath* aMailResPath);

  TRcResPath* MailResPath() const override { return FMailResPath.get(); }

 protected:
  ~TSendOneOpertionImpl() override = default;

 private:
  vostra::Ref<TRcResPath> FMailResPath;
};

}  // namespace inquiry
