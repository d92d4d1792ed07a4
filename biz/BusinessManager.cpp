#include "biz/BusinessManager.h"

namespace biz {

std::vector<vostra::ISingletonFactory*> TBusinessManager::BusinessFactories() {
  // The managers join this list, in their start order, as they are built.
  return {};
}

void TBusinessManager::Init() {
  TSingleton::Init();
  if (!FBuildInit)
    FBuildInit = vostra::MakeRef<vostra::TSingletonBatchBuildInit>(BusinessFactories());
  FBuildInit->OBatch()->BuildAndInit();
}

void TBusinessManager::Uninit() {
  TSingleton::Uninit();
  if (FBuildInit) FBuildInit->OBatch()->UninitAndRelease();
}

}  // namespace biz
