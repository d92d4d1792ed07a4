/*
 * Turns the mail jobs' callbacks into text lines that a test can read or wait for while the jobs
 * still run. Nearly every callback ends in Add, which appends to FLines and wakes the waiters;
 * byte progress goes straight into FProgress and wakes nobody. One mutex guards the three lists,
 * and readers get copies, so a result stays valid while recording goes on.
 */
#include "tests/support/mail/SendReceiveRecorder.h"

#include <typeinfo>

#include "framework/core/Exception.h"

namespace orvane::test {

namespace {

// Dereferencing inside typeid names the object's dynamic class if TRcObject is polymorphic. Null
// is handled first, because typeid on a dereferenced null pointer of such a type throws.
std::string ClassOf(const vostra::TRcObject* aParam) {
  return aParam ? vostra::ShortTypeName(typeid(*aParam)) : std::string("nil");
}

}  // namespace

void SendReceiveRecorder::Add(std::string aLine) {
  // FLock is not recursive, so a caller must have let go of it before calling Add.
  std::lock_guard guard(FLock);
  FLines.push_back(std::move(aLine));
  FChanged.notify_all();
}

void SendReceiveRecorder::OnProcessBegin() { Add("ProcessBegin"); }
void SendReceiveRecorder::OnProcessEnd() { Add("ProcessEnd"); }

void SendReceiveRecorder::OnTaskBegin(int aTaskId, const std::string& aCaption) {
  Add("TaskBegin " + std::to_string(aTaskId) + " " + aCaption);
}

void SendReceiveRecorder::OnTaskEnd(int aTaskId) { Add("TaskEnd " + std::to_string(aTaskId)); }

void SendReceiveRecorder::OnActivityBegin(int aTaskId, const std::string& aCaption,
                                          inquiry::TRcResId*) {
  Add("ActivityBegin " + std::to_string(aTaskId) + " " + aCaption);
}

void SendReceiveRecorder::OnActivityEnd(int aTaskId) {
  Add("ActivityEnd " + std::to_string(aTaskId));
}

void SendReceiveRecorder::OnMailSwitch(int aTaskId, int aCount, int aIndex, std::uint8_t aType) {
  // The index comes before the count, the reverse of the parameters: task 3, count 5, index 2,
  // type 0 gives "Switch 3 2/5 0". std::to_string promotes the uint8_t, so the type is written as
  // a number, not as a character.
  Add("Switch " + std::to_string(aTaskId) + " " + std::to_string(aIndex) + "/" +
      std::to_string(aCount) + " " + std::to_string(aType));
}

void SendReceiveRecorder::OnMailUpdateDesc(int aTaskId, const std::string& aMailDesc) {
  Add("Desc " + std::to_string(aTaskId) + " " + aMailDesc);
}

void SendReceiveRecorder::OnMailProgress(int, const std::string&, std::int64_t aMaxByte,
                                         std::int64_t aCurrByte) {
  std::lock_guard guard(FLock);
  FProgress.emplace_back(aMaxByte, aCurrByte);
}

void SendReceiveRecorder::OnTaskUpdateInfo(int aTaskId, const std::string& aMessage) {
  Add("Info " + std::to_string(aTaskId) + " " + aMessage);
}

void SendReceiveRecorder::OnTaskUpdateSubject(int aTaskId, const std::string& aMessage,
                                              const std::string& aType) {
  Add("Subject " + std::to_string(aTaskId) + " " + aMessage + aType);
}

void SendReceiveRecorder::OnTaskOccurError(int aTaskId, const std::string& aMessage) {
  Add("TaskError " + std::to_string(aTaskId) + " " + aMessage);
}

void SendReceiveRecorder::OnOccurError(const std::string& aMessage) { Add("Error " + aMessage); }

// The object is stored before the line is added, so a test that has seen the line finds the object
// in Params. The inner block ends the lock before Add takes it again.
void SendReceiveRecorder::OnError(vostra::TRcObject* aParam, const std::string& aMessage) {
  {
    std::lock_guard guard(FLock);
    FParams.emplace_back(aParam);
  }
  Add("OnError " + ClassOf(aParam) + " " + aMessage);
}

void SendReceiveRecorder::OnSuccess(vostra::TRcObject* aParam) {
  {
    std::lock_guard guard(FLock);
    FParams.emplace_back(aParam);
  }
  Add("OnSuccess " + ClassOf(aParam));
}

std::vector<std::string> SendReceiveRecorder::Lines() const {
  std::lock_guard guard(FLock);
  return FLines;
}

std::vector<std::string> SendReceiveRecorder::Lines(const std::string& aPrefix) const {
  std::lock_guard guard(FLock);
  std::vector<std::string> lines;
  for (const std::string& line : FLines)
    if (line.starts_with(aPrefix)) lines.push_back(line);
  return lines;
}

std::vector<std::pair<std::int64_t, std::int64_t>> SendReceiveRecorder::Progress() const {
  std::lock_guard guard(FLock);
  return FProgress;
}

std::vector<vostra::Ref<vostra::TRcObject>> SendReceiveRecorder::Params() const {
  std::lock_guard guard(FLock);
  return FParams;
}

bool SendReceiveRecorder::WaitForLine(const std::string& aLine,
                                      std::chrono::milliseconds aLimit) const {
  // wait_for needs a unique_lock, since it releases the mutex while asleep; otherwise Add could
  // never record the awaited line.
  std::unique_lock guard(FLock);
  // The condition is tested before the first sleep and scans from the oldest line, so a line
  // recorded earlier returns true at once. Call Clear first to wait for a new one. As a prefix,
  // "TaskEnd 1" also matches "TaskEnd 12".
  return FChanged.wait_for(guard, aLimit, [&] {
    for (const std::string& line : FLines)
      if (line.starts_with(aLine)) return true;
    return false;
  });
}

void SendReceiveRecorder::Clear() {
  std::lock_guard guard(FLock);
  FLines.clear();
  FProgress.clear();
  FParams.clear();
}

}  // namespace orvane::test
