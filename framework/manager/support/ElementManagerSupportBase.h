#pragma once

#include <string>

#include "framework/manager/support/ManagerSupportBase.h"
#include "framework/typ/ResId.h"

namespace vostra {

// The support of paged lists of elements of one type under a parent path.
// A support derives from it and fetches the ids of one page in ListElements;
// this base turns them into visitors, resolves the page size and maps the
// hook's results onto error codes.
class TElementManagerSupportBase : public TManagerSupportBase, public virtual IManagerSupportType {
 public:
  // What ListElements is asked for.
  enum class TListMode { List = 0, New = 1, More = 2, Page = 3 };
  // ListElements results; any other value is a failure.
  static constexpr int kListOk = 0;
  // Only in New mode: more new items than a page holds.
  static constexpr int kListTooMuch = 1;
  // The page size of a support made with 0 or less.
  static constexpr int kDefaultCount = 20;

  // Raises kTextSupportParamError for a nil type. aSupportNew, aSupportMore
  // and aSupportPage say which continuations the support offers; aCount is
  // the page size (kDefaultCount when 0 or less).
  TElementManagerSupportBase(const Ref<IResType>& aType, bool aSupportNew, bool aSupportMore,
                             bool aSupportPage, int aCount);

  Ref<IResType> Typ() override { return FType; }

  // Nil path: ecParamError. Not a list path: nil without an error. Else the
  // first page; its size is the option's CountPerPage when that is 1 or
  // more, else the support's.
  Ref<IResVisitor> List(const IResPath& aPath, const Ref<IListOption>& aOption,
                        PtrError aError) override;
  // Refused with ecInnerError when the support offers no newer items; the
  // hook's kListTooMuch gives ecDataTooMuch (list from the start again).
  Ref<IResVisitor> ListNew(const IVisitorInfo& aInfo, PtrError aError) override;
  // A support with pages only answers with the next page.
  Ref<IResVisitor> ListMore(const IVisitorInfo& aInfo, PtrError aError) override;
  Ref<IResVisitor> ListPage(const IVisitorInfo& aInfo, int aPage, PtrError aError) override;
  void Preload(const IResPath& aPath, PtrError aError) override;
  bool IsValid(const IResPath& aPath) override;
  // The element's ITitlePrintable title; empty otherwise.
  std::string Title(const IResPath& aPath) override;
  // The element's IDetailPrintable text; else the properties its own class
  // declares, one per line; else the text of its value. Empty on any failure.
  std::string Detail(const IResPath& aPath) override;

  // The path is the parent under which the elements are listed.
  virtual bool IsListPath(const IResPath& aPath) = 0;
  // The path names an element of this support.
  virtual bool IsElementPath(const IResPath& aPath) = 0;
  // Fetches one page of element ids under aPath. aOption is the listing
  // option's object (nil without one); aAnchor is the last id of the first
  // listed item (New) or of the last one (More), else nil; aPage is used in
  // Page mode and 0 otherwise. Fills the outputs and answers kListOk,
  // kListTooMuch (New mode only) or any other value for a failure, which it
  // may describe in aError. By default: kListOk with no ids on page 0 of 0.
  virtual int ListElements(const IResPath& aPath, TArcObject* aOption, TListMode aMode,
                           const IResId& aAnchor, int aPage, int aCount, bool& aHasMore,
                           int& aCurrPage, int& aTotalPage, IListResId& aIds, PtrError aError);
  virtual void PreloadElement(const IResPath& aPath);
  virtual bool IsValidElement(const IResPath& aPath);
  // The object behind an element path; nil by default.
  virtual Ref<IArcObject> GetElement(const IResPath& aPath);

 protected:
  ~TElementManagerSupportBase() override = default;

  Ref<IResType> FType;
  bool FSupportNew;
  bool FSupportMore;
  bool FSupportPage;
  int FCount;

 private:
  // The page size a listing with aOption uses.
  int PageSize(const Ref<IListOption>& aOption) const;
  // An element path of this support's type.
  bool IsOwnElement(const IResPath& aPath);
  // Checks a continuation's snapshot; false with ecParamError set when unusable.
  bool CheckInfo(const IVisitorInfo& aInfo, PtrError aError) const;
  // Runs the hook and builds the visitor of its page, or reports the failure.
  Ref<IResVisitor> Fetch(const IResPath& aPath, const Ref<IListOption>& aOption, TListMode aMode,
                         const IResId& aAnchor, int aPage, PtrError aError);
};

}  // namespace vostra
