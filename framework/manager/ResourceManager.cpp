/*
 * Forwards each listing, preload, validity and naming call to the support registered for a
 * resource type. The type comes from the caller in List, from the earlier listing's info in the
 * continuations, and from the path's last id elsewhere. Calls with an error parameter look the
 * support up through RequireSupport, which reports a missing one; IsValid and the title calls use
 * SupportOf and fall back to false or a bracketed id. Nil and root paths are answered here without
 * asking a support, except in List, which passes its path on unchecked.
 */
#include "framework/manager/ResourceManager.h"

#include <fmt/printf.h>

#include <algorithm>

namespace vostra {

TResourceManager::TResourceManager() : FRegister(MakeRef<TInnerRegister>()) {}

void TResourceManager::RegisterSupport(const Ref<IResType>& aType,
                                       const Ref<IManagerSupport>& aSupport) {
  FRegister->RegisterSupport(aType, aSupport);
}

// aSupport is ignored: the type alone selects the entry, so passing a different support still
// removes the registered one.
void TResourceManager::UnRegisterSupport(const Ref<IResType>& aType,
                                         const Ref<IManagerSupport>& /*aSupport*/) {
  FRegister->UnRegisterSupport(aType);
}

Ref<IManagerSupport> TResourceManager::SupportOf(const Ref<IResType>& aType) const {
  return FRegister->GetSupport(aType);
}

// A nil result means the error has already been handed to aError, so callers just return nil or do
// nothing.
Ref<IManagerSupport> TResourceManager::RequireSupport(const Ref<IResType>& aType,
                                                      PtrError aError) const {
  Ref<IManagerSupport> support = SupportOf(aType);
  if (!support) {
    // A nil type is allowed here and gives an empty name in the message.
    const std::string typeText = aType ? aType->ToString() : std::string();
    TError::SetError(aError,
                     TError::Make(ecInnerError, fmt::sprintf(kTextNoSupportForType, typeText)));
  }
  return support;
}

Ref<IResVisitor> TResourceManager::List(const IResPath& aPath, const Ref<IResType>& aType,
                                        const Ref<IListOption>& aOption, PtrError aError) {
  Ref<IManagerSupport> support = RequireSupport(aType, aError);
  // The support gets the same aError, so its own failures reach the caller unchanged.
  return support ? support->List(aPath, aOption, aError) : nullptr;
}

Ref<IResVisitor> TResourceManager::ListNew(const IVisitorInfo& aInfo, PtrError aError) {
  // Must come before aInfo->Typ(), which would otherwise go through a nil reference; ListMore and
  // ListPage begin the same way.
  if (!aInfo)
    return TError::SetErrorResult<Ref<IResVisitor>>(nullptr, aError, TError::Make(ecParamError));
  Ref<IManagerSupport> support = RequireSupport(aInfo->Typ(), aError);
  return support ? support->ListNew(aInfo, aError) : nullptr;
}

Ref<IResVisitor> TResourceManager::ListMore(const IVisitorInfo& aInfo, PtrError aError) {
  if (!aInfo)
    return TError::SetErrorResult<Ref<IResVisitor>>(nullptr, aError, TError::Make(ecParamError));
  Ref<IManagerSupport> support = RequireSupport(aInfo->Typ(), aError);
  return support ? support->ListMore(aInfo, aError) : nullptr;
}

Ref<IResVisitor> TResourceManager::ListPage(const IVisitorInfo& aInfo, int aPage, PtrError aError) {
  if (!aInfo)
    return TError::SetErrorResult<Ref<IResVisitor>>(nullptr, aError, TError::Make(ecParamError));
  Ref<IManagerSupport> support = RequireSupport(aInfo->Typ(), aError);
  // Supports called from here see pages from 0 up: -3 arrives as 0. There is no upper limit here,
  // so a page past the end is left to the support.
  return support ? support->ListPage(aInfo, std::max(aPage, 0), aError) : nullptr;
}

void TResourceManager::Preload(const IResPath& aPath, PtrError aError) {
  if (!aPath) return TError::SetError(aError, TError::Make(ecParamError));
  // The root is answered before Last() is used to find a type; it counts as nothing to load, not
  // as an error.
  if (aPath->IsRoot()) return;
  if (Ref<IManagerSupport> support = RequireSupport(aPath->Last()->Typ(), aError))
    support->Preload(aPath, aError);
}

bool TResourceManager::IsValid(const IResPath& aPath) {
  if (!aPath) return false;
  if (aPath->IsRoot()) return true;
  // There is no error parameter here, so a type without a support simply makes the record invalid.
  Ref<IManagerSupport> support = SupportOf(aPath->Last()->Typ());
  return support && support->IsValid(aPath);
}

// aText selects Title or Detail, so both share one lookup and one fallback. aPath must be neither
// nil nor the root, which the public callers check first.
std::string TResourceManager::ElementText(
    const IResPath& aPath, std::string (IManagerSupport::*aText)(const IResPath&)) const {
  const IResId last = aPath->Last();
  std::string text;
  if (Ref<IManagerSupport> support = SupportOf(last->Typ())) text = (support.get()->*aText)(aPath);
  // An empty text from the support is treated like a missing support, so the result still
  // identifies the record.
  return text.empty() ? "[" + last->ToString() + "]" : text;
}

std::string TResourceManager::LastTitle(const IResPath& aPath) {
  if (!aPath) return kTextInvalidPath;
  if (aPath->IsRoot()) return kTextRootTitle;
  return ElementText(aPath, &IManagerSupport::Title);
}

std::string TResourceManager::Detail(const IResPath& aPath) {
  if (!aPath) return kTextInvalidPath;
  if (aPath->IsRoot()) return kTextRootTitle;
  return ElementText(aPath, &IManagerSupport::Detail);
}

std::string TResourceManager::Title(const IResPath& aPath) {
  if (!aPath) return kTextInvalidPath;
  if (aPath->IsRoot()) return "\\";
  std::string title;
  // Prefix lengths run from 1 to Count, and ElementText names the last element of each prefix.
  // Titles A and B give "\A\B"; if B has no support, its part becomes the bracketed id and A
  // stays.
  for (int i = 1; i <= aPath->Count(); ++i) {
    title += '\\';
    title += ElementText(aPath->Prefix(i), &IManagerSupport::Title);
  }
  return title;
}

}  // namespace vostra
