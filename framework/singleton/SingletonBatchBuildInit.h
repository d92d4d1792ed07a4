#pragma once

#include <initializer_list>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/singleton/Singleton.h"

namespace vostra {

class TSingletonBatchBuildInit;

class ISingletonBatchBuildInit : public virtual IArcObject {
 public:
  virtual TSingletonBatchBuildInit* OBatch() = 0;
};

// Starts a group of singletons whose order matters: all are built before any
// is initialised, and they stop in exactly the reverse order. Exceptions are
// not caught: a failing member leaves the later ones unbuilt or uninitialised.
class TSingletonBatchBuildInit : public TArcObject, public virtual ISingletonBatchBuildInit {
 public:
  explicit TSingletonBatchBuildInit(std::vector<ISingletonFactory*> aFactorys)
      : FFactorys(std::move(aFactorys)) {}

  TSingletonBatchBuildInit* OBatch() override { return this; }

  void BuildAndInit() {
    for (auto* f : FFactorys) f->Build();
    for (auto* f : FFactorys) f->Init();
  }
  void UninitAndRelease() {
    for (auto it = FFactorys.rbegin(); it != FFactorys.rend(); ++it) (*it)->Uninit();
    for (auto it = FFactorys.rbegin(); it != FFactorys.rend(); ++it) (*it)->Release();
  }

 protected:
  ~TSingletonBatchBuildInit() override = default;

 private:
  std::vector<ISingletonFactory*> FFactorys;
};

}  // namespace vostra
