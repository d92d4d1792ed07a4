#pragma once

#include <vector>

#include "framework/singleton/Singleton.h"
#include "framework/singleton/SingletonBatchBuildInit.h"

namespace biz {

// Root of the business layer: starts the business managers as one batch in a
// fixed order and stops them in the reverse order.
class TBusinessManager : public vostra::TSingleton {
 public:
  void Init() override;
  void Uninit() override;

  // The business managers' factories in start order.
  static std::vector<vostra::ISingletonFactory*> BusinessFactories();

  VOSTRA_SINGLETON(TBusinessManager)

 private:
  // Made on the first Init and kept afterwards.
  vostra::Ref<vostra::ISingletonBatchBuildInit> FBuildInit;
};

}  // namespace biz
