/*
 * Lists one fixed folder under its parent: id, display text and path are set at construction, and
 * a listing wraps the id in a one-item visitor. The constructors taking a type make the id and
 * delegate to the one taking an id.
 */
#include "framework/manager/support/FolderManagerSupportBase.h"

#include "framework/core/Exception.h"
#include "framework/manager/support/ArrayResVisitor.h"

namespace vostra {

namespace {

// Checks inside the initializer list, because the path is built there before a constructor body
// could test the id.
IResId CheckedId(const IResId& aId) {
  if (!aId) throw Exception(kTextSupportParamError);
  return aId;
}

IResId MakeId(const Ref<IResType>& aType, const std::string& aId) {
  if (!aType) throw Exception(kTextSupportParamError);
  return MakeRef<TResId>(aType, aId);
}

}  // namespace

// FIds must stay declared before FPath: members are initialised in declaration order.
TFolderManagerSupportBase::TFolderManagerSupportBase(const IResId& aId, const std::string& aInfo)
    : FIds{CheckedId(aId)}, FInfos{aInfo}, FPath(MakeRef<TResPath>(FIds)) {}

TFolderManagerSupportBase::TFolderManagerSupportBase(const Ref<IResType>& aType,
                                                     const std::string& aId,
                                                     const std::string& aInfo)
    : TFolderManagerSupportBase(MakeId(aType, aId), aInfo) {}

// Arguments are evaluated in no fixed order, so the title needs its own nil test even though
// MakeId raises for a nil type.
TFolderManagerSupportBase::TFolderManagerSupportBase(const Ref<IResType>& aType,
                                                     const std::string& aId)
    : TFolderManagerSupportBase(MakeId(aType, aId), aType ? TResTypeUtils::Title(aType) : "") {}

Ref<IResType> TFolderManagerSupportBase::Typ() { return FIds.front()->Typ(); }

Ref<IResVisitor> TFolderManagerSupportBase::List(const IResPath& aPath,
                                                 const Ref<IListOption>& aOption, PtrError aError) {
  if (!aPath)
    return TError::SetErrorResult<Ref<IResVisitor>>(nullptr, aError, TError::Make(ecParamError));
  if (!IsListPath(aPath)) return nullptr;
  // Page 0 of 0 gives 0 + 1 < 0, so nothing more follows.
  return MakeRef<TArrayResVisitor>(aPath, Typ(), aOption, false, 0, 0, FIds);
}

std::string TFolderManagerSupportBase::Title(const IResPath& aPath) {
  if (IsElementPath(aPath) && TResId::Equal(TResPath::Last(aPath), FIds.front()))
    return FInfos.front();
  return {};
}

}  // namespace vostra
