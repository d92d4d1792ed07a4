#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "inquiry/observer/MailSendReciveObserver.h"

namespace orvane::test {

// Records what the mail thread's jobs tell their observers, as lines a test
// compares whole ("TaskError 3 错误: ..."), and lets a test wait for a line.
// Progress events are kept apart as (max, current) pairs; OnError and
// OnSuccess keep their callback objects. Safe from any thread.
//
// Lines: "ActivityBegin <task> <caption>", "ActivityEnd <task>",
// "TaskBegin <task> <caption>", "TaskEnd <task>", "Switch <task> <index>/<count>
// <type>", "Desc <task> <desc>", "Info <task> <text>", "Subject <task>
// <text><type>", "TaskError <task> <text>", "Error <text>", "OnError <class>
// <text>", "OnSuccess <class>", "ProcessBegin", "ProcessEnd".
class SendReceiveRecorder : public vostra::TArcObject,
                            public virtual inquiry::IMailSendReciveObserver {
 public:
  void OnProcessBegin() override;
  void OnProcessEnd() override;
  void OnTaskBegin(int aTaskId, const std::string& aCaption) override;
  void OnTaskEnd(int aTaskId) override;
  void OnActivityBegin(int aTaskId, const std::string& aCaption,
                       inquiry::TRcResId* aAccountResId) override;
  void OnActivityEnd(int aTaskId) override;
  void OnMailSwitch(int aTaskId, int aCount, int aIndex, std::uint8_t aType) override;
  void OnMailUpdateDesc(int aTaskId, const std::string& aMailDesc) override;
  void OnMailProgress(int aTaskId, const std::string& aMessage, std::int64_t aMaxByte,
                      std::int64_t aCurrByte) override;
  void OnTaskUpdateInfo(int aTaskId, const std::string& aMessage) override;
  void OnTaskUpdateSubject(int aTaskId, const std::string& aMessage,
                           const std::string& aType) override;
  void OnTaskOccurError(int aTaskId, const std::string& aMessage) override;
  void OnOccurError(const std::string& aMessage) override;
  void OnError(vostra::TRcObject* aParam, const std::string& aMessage) override;
  void OnSuccess(vostra::TRcObject* aParam) override;

  std::vector<std::string> Lines() const;
  // The lines that start with aPrefix ("TaskError", "Switch 1 ").
  std::vector<std::string> Lines(const std::string& aPrefix) const;
  std::vector<std::pair<std::int64_t, std::int64_t>> Progress() const;
  // The objects of OnSuccess and OnError, in order.
  std::vector<vostra::Ref<vostra::TRcObject>> Params() const;
  // Waits until a line equals aLine or starts with it; false after aLimit.
  bool WaitForLine(const std::string& aLine,
                   std::chrono::milliseconds aLimit = std::chrono::seconds(20)) const;
  void Clear();

 private:
  void Add(std::string aLine);

  mutable std::mutex FLock;
  mutable std::condition_variable FChanged;
  std::vector<std::string> FLines;
  std::vector<std::pair<std::int64_t, std::int64_t>> FProgress;
  std::vector<vostra::Ref<vostra::TRcObject>> FParams;
};

}  // namespace orvane::test
