#pragma once

#include "inquiry/server/WorkerOpertion.h"

namespace inquiry {

// The option of a POP3 receive without translation: its first and last day,
// each cut to the start of its day when the option is made.
class TRcPop3NoTranslateOpertionImpl : public vostra::TRcObject,
                                       public virtual IPop3NoTranslateWorkerOpertion {
 public:
  TRcPop3NoTranslateOpertionImpl(vostra::TDateTime aBeginDate, vostra::TDateTime aEndDate);

  vostra::TDateTime BeginDate() const override { return FBeginDate; }
  vostra::TDateTime EndDate() const override { return FEndDate; }

 protected:
  ~TRcPop3NoTranslateOpertionImpl() override = default;

 private:
  vostra::TDateTime FBeginDate;
  vostra::TDateTime FEndDate;
};

}  // namespace inquiry
