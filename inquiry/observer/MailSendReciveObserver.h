#pragma once

#include <cstdint>
#include <string>

#include "framework/arc/ArcObject.h"

namespace vostra {
class TRcObject;
}

namespace inquiry {

class TRcResId;

// What the screens learn of the mail thread's work. Called on the mail thread;
// an observer that keeps an argument retains it, and one that updates the
// screen hands the event to the main thread itself.
class IMailSendReciveObserver : public virtual vostra::IArcObject {
 public:
  // A scheduler cycle begins / ended.
  virtual void OnProcessBegin() = 0;
  virtual void OnProcessEnd() = 0;
  // A job begins; aCaption is its kind's text.
  virtual void OnTaskBegin(int aTaskId, const std::string& aCaption) = 0;
  virtual void OnTaskEnd(int aTaskId) = 0;
  // A runnable begins work for one mail account.
  virtual void OnActivityBegin(int aTaskId, const std::string& aCaption,
                               TRcResId* aAccountResId) = 0;
  virtual void OnActivityEnd(int aTaskId) = 0;
  // The job moves to item aIndex (from 1) of aCount; aType 1 sending, 2 receiving.
  virtual void OnMailSwitch(int aTaskId, int aCount, int aIndex, std::uint8_t aType) = 0;
  // The description (subject) of the item being sent.
  virtual void OnMailUpdateDesc(int aTaskId, const std::string& aMailDesc) = 0;
  // Transfer progress of the current item.
  virtual void OnMailProgress(int aTaskId, const std::string& aMessage, std::int64_t aMaxByte,
                              std::int64_t aCurrByte) = 0;
  virtual void OnTaskUpdateInfo(int aTaskId, const std::string& aMessage) = 0;
  virtual void OnTaskUpdateSubject(int aTaskId, const std::string& aMessage,
                                   const std::string& aType) = 0;
  // An error inside a job / not tied to a job.
  virtual void OnTaskOccurError(int aTaskId, const std::string& aMessage) = 0;
  virtual void OnOccurError(const std::string& aMessage) = 0;
  // One item failed / succeeded; aParam is a callback object whose class and
  // path tell which item.
  virtual void OnError(vostra::TRcObject* aParam, const std::string& aMessage) = 0;
  virtual void OnSuccess(vostra::TRcObject* aParam) = 0;
};

}  // namespace inquiry
