#pragma once

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "inquiry/listing/ListOpertion.h"
#include "inquiry/listing/ResVisitor.h"
#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"

namespace inquiry {

class TResVisitorFactoryBase;

// A factory class as the registry keeps it: the one stateless instance of
// that class (FactoryClassOf).
using TResVisitorFactoryClass = const TResVisitorFactoryBase*;

// Makes the visitors of one resource type. Factories keep no state and are
// reached through the registry, one slot per resource type, which the
// engine's units fill when the program starts (RegisterUnits) and empty when
// it ends. Listing reads the registry from any thread; registering belongs to
// the start and the end.
class TResVisitorFactoryBase {
 public:
  TResVisitorFactoryBase() = default;
  TResVisitorFactoryBase(const TResVisitorFactoryBase&) = delete;
  TResVisitorFactoryBase& operator=(const TResVisitorFactoryBase&) = delete;
  virtual ~TResVisitorFactoryBase() = default;

  // The visitor of the children of aPath that this factory lists; nil when it
  // lists none for that path. aOpertion may be nil.
  virtual vostra::Ref<IResVisitor> CreateVisitor(const TRcResPath* aPath,
                                                 IListOpertion* aOpertion) const = 0;
  // A visitor over given ids. No factory lists that way: the base raises
  // kTextAbstractError.
  virtual vostra::Ref<IResVisitor> CreateVisitor(const vostra::TRcList<TRcResId>* aResIdList) const;
  // The one resource below aPath, when there is one; nil here.
  virtual vostra::Ref<TRcResPath> GetSingleton(const TRcResPath* aPath) const;

  // Fills the slot of aType. A taken slot raises kTextFactoryAlreadyRegistered,
  // nil kTextFactoryNil.
  static void RegisterFactory(TResType aType, TResVisitorFactoryClass aFactory);
  // Empties the slot of aType; an empty one raises kTextFactoryNotRegistered.
  static void UnregisterFactory(TResType aType);
  // The factory in the slot of aType; nil for an empty slot or a value
  // outside the resource types.
  static TResVisitorFactoryClass FactoryOf(TResType aType);
  // Raises kTextFactoryStillRegistered with the first slot, in type order,
  // that is still filled; what the end of the program checks once every unit
  // has unregistered. The slots stay as they are.
  static void CheckAllUnregistered();
};

// The registry's handle of factory class T.
template <class T>
TResVisitorFactoryClass FactoryClassOf() {
  static const T instance;
  return &instance;
}

}  // namespace inquiry
