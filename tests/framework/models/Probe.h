#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/rc/RcObject.h"

namespace orvane::test {

// Counts destructions and records their order by name.
struct DestructionLog {
  std::atomic<int> Count{0};
  std::vector<std::string> Order;  // written only by single-threaded tests
};

class TRcProbe : public vostra::TRcObject {
 public:
  TRcProbe(DestructionLog& aLog, std::string aName = {}) : FLog(aLog), FName(std::move(aName)) {}

 protected:
  ~TRcProbe() override {
    FLog.Count.fetch_add(1);
    if (!FName.empty()) FLog.Order.push_back(FName);
  }

 private:
  DestructionLog& FLog;
  std::string FName;
};

class TArcProbe : public vostra::TArcObject {
 public:
  explicit TArcProbe(DestructionLog& aLog) : FLog(aLog) {}

 protected:
  ~TArcProbe() override { FLog.Count.fetch_add(1); }

 private:
  DestructionLog& FLog;
};

// A plain object owned by wrappers: counts its own destruction.
struct PlainProbe {
  explicit PlainProbe(DestructionLog& aLog) : Log(aLog) {}
  ~PlainProbe() { Log.Count.fetch_add(1); }
  DestructionLog& Log;
};

template <class T>
concept Deletable = requires(T* p) { delete p; };

}  // namespace orvane::test
