#pragma once

#include <span>
#include <vector>

#include "framework/manager/ResVisitor.h"
#include "framework/typ/ResId.h"

namespace vostra {

inline constexpr const char* kTextVisitorParamError = "参数错误";

class TArrayResVisitor;
using IArrayResVisitor = Ref<TArrayResVisitor>;

// The visitor over an array of item paths.
class TArrayResVisitor : public TArcObject, public virtual IResVisitor {
 public:
  // aPath and aType must be given and every id must be of aType, else
  // kTextVisitorParamError. Each item's path is aPath plus its id, in the ids'
  // order. When neither aCurrPage nor aTotalPage is -1, has-more is
  // aCurrPage + 1 < aTotalPage whatever aHasMore says.
  TArrayResVisitor(const IResPath& aPath, const Ref<IResType>& aType,
                   const Ref<IListOption>& aOption, bool aHasMore, int aCurrPage, int aTotalPage,
                   std::span<const IResId> aIds);
  // The same over a counted list of ids (nil: no items).
  TArrayResVisitor(const IResPath& aPath, const Ref<IResType>& aType,
                   const Ref<IListOption>& aOption, bool aHasMore, int aCurrPage, int aTotalPage,
                   const IListResId& aIds);

  IResPath Path() override { return FPath; }
  Ref<IResType> Typ() override { return FType; }
  Ref<IListOption> Option() override { return FOption; }
  bool HasMore() override { return FHasMore; }
  int CurrPage() override { return FCurrPage; }
  int TotalPage() override { return FTotalPage; }
  int Count() override { return static_cast<int>(FPathArray.size()); }
  IResPath Current() override;
  bool Move(int aPos) override;

  // Every item's full path, in order.
  const std::vector<IResPath>& PathArray() const { return FPathArray; }

 protected:
  ~TArrayResVisitor() override = default;

 private:
  IResPath FPath;
  Ref<IResType> FType;
  Ref<IListOption> FOption;
  bool FHasMore;
  int FCurrPage;
  int FTotalPage;
  std::vector<IResPath> FPathArray;
  int FIndex = 0;
};

}  // namespace vostra
