#pragma once

#include "framework/core/Exception.h"
#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "inquiry/Texts.h"
#include "inquiry/res/ResPath.h"

namespace inquiry {

// The shape of the objects that OnSuccess and OnError receive: one retained
// path of the item that succeeded or failed. The observer tells the kind of
// item by the most derived class; each job unit declares its own.
template <class TSelf>
class TRcResPathCallBack : public vostra::TRcObject {
 protected:
  // Only Create and CreateAndAutoRelease can make one, after the nil check: a
  // retain-counted object must not fail inside its constructor.
  struct TKey {
    explicit TKey() = default;
  };

 public:
  TRcResPathCallBack(TKey, TRcResPath* aResPath) : FResPath(aResPath) {}

  // Nil raises kTextPathNil: the observer must always learn which item it was.
  static vostra::Ref<TSelf> Create(TRcResPath* aResPath) {
    CheckResPath(aResPath);
    return vostra::MakeRef<TSelf>(TKey(), aResPath);
  }
  static TSelf* CreateAndAutoRelease(TRcResPath* aResPath) {
    CheckResPath(aResPath);
    return TRcObject::CreateAndAutoRelease<TSelf>(TKey(), aResPath);
  }

  TRcResPath* ResPath() const { return FResPath.get(); }

 protected:
  ~TRcResPathCallBack() override = default;

 private:
  static void CheckResPath(const TRcResPath* aResPath) {
    if (aResPath == nullptr) throw vostra::Exception(kTextPathNil);
  }

  vostra::Ref<TRcResPath> FResPath;
};

}  // namespace inquiry
