#include "framework/rc/AutoReleasePool.h"

#include <cassert>
#include <exception>

#include "framework/core/Exception.h"
#include "framework/rc/RcObject.h"

namespace vostra {

namespace {
thread_local TAutoReleasePoolManager* tlsManager = nullptr;
}

void TAutoReleasePoolManager::PushPool(TRetainCountObjectAutoReleasePool* aPool) {
  FPoolList.push_back(aPool);
}

TRetainCountObjectAutoReleasePool* TAutoReleasePoolManager::PopPool() {
  if (FPoolList.empty()) return nullptr;
  auto* pool = FPoolList.back();
  FPoolList.pop_back();
  return pool;
}

TRetainCountObjectAutoReleasePool* TAutoReleasePoolManager::PeekPool() const {
  return FPoolList.empty() ? nullptr : FPoolList.back();
}

TAutoReleasePoolManager* TAutoReleasePoolManager::Current() { return tlsManager; }

TRetainCountObjectAutoReleasePool::TRetainCountObjectAutoReleasePool() {
  if (!tlsManager) tlsManager = new TAutoReleasePoolManager();
  tlsManager->PushPool(this);
}

TRetainCountObjectAutoReleasePool::~TRetainCountObjectAutoReleasePool() {
  if (FEnded) return;
  try {
    End();
  } catch (...) {
    // A pool left open by a raising scope: the outer scope's pools are still
    // ending in order, so only a misuse can land here.
    assert(!"autorelease pool ended out of order");
  }
}

void TRetainCountObjectAutoReleasePool::End() {
  if (FEnded) return;
  // Checked before anything changes, so a misordered End leaves every pool intact.
  if (!tlsManager || tlsManager->PeekPool() != this) throw EInvalidPointer();
  tlsManager->PopPool();
  FEnded = true;

  // Released last added first. The pool is already off the stack, so objects
  // autoreleased by these destructors go to the next outer pool.
  std::exception_ptr firstError;
  while (!FRcObjectList.empty()) {
    TRcObject* obj = FRcObjectList.back();
    FRcObjectList.pop_back();
    try {
      obj->Release();
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  FRcObjectList.shrink_to_fit();

  // A destructor above may have opened and ended a pool of its own, which
  // freed the manager when this pool was the thread's last.
  if (tlsManager && tlsManager->Empty()) {
    delete tlsManager;
    tlsManager = nullptr;
  }
  if (firstError) std::rethrow_exception(firstError);
}

void TRetainCountObjectAutoReleasePool::AddRcObjectToTopPool(TRcObject* aObject) {
  TRetainCountObjectAutoReleasePool* pool = tlsManager ? tlsManager->PeekPool() : nullptr;
  if (!pool) throw EInvalidPointer("AutoRelease without an open autorelease pool");
  pool->FRcObjectList.push_back(aObject);
}

void TRetainCountObjectAutoReleasePool::DoProc(const std::function<void()>& aProc) {
  TRetainCountObjectAutoReleasePool pool;
  try {
    if (aProc) aProc();
  } catch (...) {
    // The procedure's exception travels on; the pool still ends, and its own
    // failure must not replace the original one.
    try {
      pool.End();
    } catch (...) {
    }
    throw;
  }
  pool.End();
}

bool HandleMessage(const std::function<bool()>& aTakeAndDispatch) {
  bool handled = false;
  TRetainCountObjectAutoReleasePool::DoProc(
      [&] { handled = aTakeAndDispatch ? aTakeAndDispatch() : false; });
  return handled;
}

}  // namespace vostra
