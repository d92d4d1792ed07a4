#pragma once

#include <string>

#include "framework/error/Error.h"
#include "framework/manager/ListOption.h"
#include "framework/manager/ResVisitor.h"
#include "framework/manager/VisitorInfo.h"
#include "framework/typ/ResPath.h"
#include "framework/typ/ResType.h"

namespace vostra {

// Raised for a missing type, id or support where one is required.
inline constexpr const char* kTextSupportParamError = "参数错误！";

// Answers the resource manager for the records of one resource type. Listing,
// preloading and paging never raise: failures come back through aError and
// the result is nil. Nil without an error means the path is not this
// support's business. Called from worker threads as well as the main thread.
class IManagerSupport : public virtual IArcObject {
 public:
  // The first page of the children of aPath of the support's type.
  virtual Ref<IResVisitor> List(const IResPath& aPath, const Ref<IListOption>& aOption,
                                PtrError aError = nullptr) = 0;
  // Items newer than the first item of an earlier listing.
  virtual Ref<IResVisitor> ListNew(const IVisitorInfo& aInfo, PtrError aError = nullptr) = 0;
  // Items after the last item of an earlier listing.
  virtual Ref<IResVisitor> ListMore(const IVisitorInfo& aInfo, PtrError aError = nullptr) = 0;
  // Page aPage (0-based) of the listing aInfo describes.
  virtual Ref<IResVisitor> ListPage(const IVisitorInfo& aInfo, int aPage,
                                    PtrError aError = nullptr) = 0;
  // Loads the record into the caches ahead of use.
  virtual void Preload(const IResPath& aPath, PtrError aError = nullptr) = 0;
  // Whether the record still exists and may be shown.
  virtual bool IsValid(const IResPath& aPath) = 0;
  virtual std::string Title(const IResPath& aPath) = 0;
  // Multi-line description of the record.
  virtual std::string Detail(const IResPath& aPath) = 0;
};

// A support that knows the type it serves.
class IManagerSupportType : public virtual IManagerSupport {
 public:
  virtual Ref<IResType> Typ() = 0;
};

}  // namespace vostra
