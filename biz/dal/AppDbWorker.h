#pragma once

#include <string>

#include "framework/data/Worker.h"

namespace biz {

class TAppDbWorker;
// The application database is handed around as a counted reference to its worker.
using IAppDbWorker = vostra::Ref<TAppDbWorker>;

// The application database AppData.db3: login accounts, the industry tree
// and a small dictionary. Every user holds the worker's lock around each
// access (the workers of several threads share one connection).
class TAppDbWorker : public vostra::TDbWorker {
 public:
  static constexpr int kVersion = 4;

  // A key and its value (the industries' program digest, ...).
  class TDict {
   public:
    std::string Value;
    VOSTRA_CLASS_INFO(TDict)
  };

  // A login account; Password holds the protected form of the login token.
  class TAccount {
   public:
    std::string Name;
    std::string Password;
    std::string RealId;
    VOSTRA_CLASS_INFO(TAccount)
  };

  class TIndustry {
   public:
    std::string Name;
    std::string ParentId;
    VOSTRA_CLASS_INFO(TIndustry)
  };

  explicit TAppDbWorker(const std::string& aFileName);

 protected:
  ~TAppDbWorker() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TAppDbWorker::TDict)
VOSTRA_TABLE("")
VOSTRA_COLUMN(Value)
VOSTRA_END_CLASS_INFO()

VOSTRA_BEGIN_CLASS_INFO(TAppDbWorker::TAccount)
VOSTRA_TABLE("")
VOSTRA_COLUMN(Name)
VOSTRA_COLUMN(Password)
VOSTRA_COLUMN(RealId)
VOSTRA_END_CLASS_INFO()

VOSTRA_BEGIN_CLASS_INFO(TAppDbWorker::TIndustry)
VOSTRA_TABLE("")
VOSTRA_COLUMN(Name)
VOSTRA_COLUMN(ParentId)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
