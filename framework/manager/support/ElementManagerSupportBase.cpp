/*
 * Serves listings, preloading, validity, titles and details for one element type by checking each
 * request and then calling hooks that a derived support overrides. The listing calls differ in
 * their checks, mode and anchor and meet in Fetch, which runs ListElements and wraps the ids in a
 * visitor. A continuation takes its path, option and anchor or page from a snapshot of an earlier
 * visitor. Requests about a single element pass IsOwnElement before an element hook runs. What
 * ListElements raises becomes an error code, and a failing detail becomes empty text, but
 * exceptions from the validity and title hooks reach the caller.
 */
#include "framework/manager/support/ElementManagerSupportBase.h"

#include <exception>
#include <limits>

#include "framework/arc/ArcClasses.h"
#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/manager/DetailPrintable.h"
#include "framework/manager/ListCountOption.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/manager/support/ArrayResVisitor.h"
#include "framework/rtti/FieldText.h"

namespace vostra {

namespace {

constexpr const char* kLineBreak = "\r\n";

void AppendQuotedLines(std::string& aBuilder, const TFieldValue& aValue, int aIndent) {
  // Entries stand 4 spaces deeper than their brackets: with aIndent 4 the brackets get 4 spaces
  // and each entry 8.
  const std::string itemIndent(static_cast<std::size_t>(aIndent) + 4, ' ');
  if (const auto* map = std::get_if<TStringMap>(&aValue)) {
    for (const auto& [key, value] : *map)
      aBuilder += itemIndent + "'" + key + "' : '" + value + "' ;" + kLineBreak;
  } else if (const auto* list = std::get_if<TStringList>(&aValue)) {
    for (const auto& item : *list) aBuilder += itemIndent + "'" + item + "' ;" + kLineBreak;
  }
}

// The class and message of a caught exception, for a log line.
std::string FailureText(std::exception_ptr aFailure) {
  // An exception_ptr cannot be inspected directly; rethrowing it lets the handlers sort it by
  // type.
  try {
    std::rethrow_exception(aFailure);
  } catch (const std::exception& e) {
    return ExceptionClassName(e) + ": " + e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void LogReadFailure(const TFieldInfo& aProperty, std::exception_ptr aFailure) {
  TLog::OFmt(lolWorn, "detail: property %s could not be read: %s", aProperty.Name,
             FailureText(aFailure));
}

// Prints every property value of an element's detail: dictionaries and
// string lists one quoted entry per line inside "[" and "]", anything else
// as its ordinary text.
bool PrintElementValue(std::string& aBuilder, const TValue& aObject, const TFieldInfo& aProperty,
                       int aIndent) {
  TFieldValue value;
  try {
    value = aProperty.Get(aObject.Obj());
  } catch (...) {
    // The detail shows the value as failed; the log keeps why.
    LogReadFailure(aProperty, std::current_exception());
    aBuilder += kTextValueError;
    return true;
  }
  const auto* map = std::get_if<TStringMap>(&value);
  const auto* list = std::get_if<TStringList>(&value);
  // A plain value or an empty collection stays on the current line; a collection with entries
  // opens a block on a new one.
  if (!map && !list) {
    aBuilder += FieldValueText(value);
  } else if (map ? map->empty() : list->empty()) {
    aBuilder += "[]";
  } else {
    const std::string indent(static_cast<std::size_t>(aIndent), ' ');
    aBuilder += kLineBreak + indent + "[" + kLineBreak;
    AppendQuotedLines(aBuilder, value, aIndent);
    aBuilder += indent + "]";
  }
  return true;
}

std::string ElementDetail(const Ref<IArcObject>& aElement) {
  if (!aElement) return {};
  if (auto printable = RefCast<IDetailPrintable>(aElement)) return printable->DetailString();
  const TValue value = aElement->ToValue();
  // Only an object has properties to walk; any other value is described by its own text.
  if (!value.IsObject()) return value.ToString();
  // An object without a class table has no properties to describe.
  if (!value.ClassInfo()) return {};
  std::string detail;
  PrintObjectDetail(detail, value.ClassInfo(), value, PrintElementValue, 4);
  return detail;
}

Ref<IResVisitor> Failed(PtrError aError, std::uint32_t aCode) {
  return TError::SetErrorResult<Ref<IResVisitor>>(nullptr, aError, TError::Make(aCode));
}

}  // namespace

TElementManagerSupportBase::TElementManagerSupportBase(const Ref<IResType>& aType, bool aSupportNew,
                                                       bool aSupportMore, bool aSupportPage,
                                                       int aCount)
    : FType(aType),
      FSupportNew(aSupportNew),
      FSupportMore(aSupportMore),
      FSupportPage(aSupportPage),
      FCount(aCount > 0 ? aCount : kDefaultCount) {
  if (!FType) throw Exception(kTextSupportParamError);
}

// With a support size of 20, a CountPerPage of 50 gives 50 and one of 0 gives 20. The constructor
// makes FCount positive, so the hook is not asked for a page of 0 unless a derived class changes
// that field.
int TElementManagerSupportBase::PageSize(const Ref<IListOption>& aOption) const {
  if (auto count = RefCast<IListCountOption>(aOption)) {
    if (int perPage = count->CountPerPage(); perPage >= 1) return perPage;
  }
  return FCount;
}

// The order matters: the nil test guards Last(), and the type test keeps paths ending in another
// type away from IsElementPath.
bool TElementManagerSupportBase::IsOwnElement(const IResPath& aPath) {
  return aPath && TResId::Match(aPath->Last(), FType) && IsElementPath(aPath);
}

// The type is compared because a snapshot of another support's listing would bring anchors that
// are not ids of this type.
bool TElementManagerSupportBase::CheckInfo(const IVisitorInfo& aInfo, PtrError aError) const {
  if (aInfo && aInfo->Path() && TResTypeUtils::Equal(aInfo->Typ(), FType)) return true;
  TError::SetError(aError, TError::Make(ecParamError));
  return false;
}

Ref<IResVisitor> TElementManagerSupportBase::Fetch(const IResPath& aPath,
                                                   const Ref<IListOption>& aOption, TListMode aMode,
                                                   const IResId& aAnchor, int aPage,
                                                   PtrError aError) {
  // The hook reports into our own error so that we know whether it did,
  // even when the caller asked for none.
  Ref<IError> error;
  try {
    // A hook that leaves the page numbers at 0 ends with nothing more to list, since 0 + 1 < 0 is
    // false. For its aHasMore to count, it must set one of them to -1.
    bool hasMore = false;
    int currPage = 0;
    int totalPage = 0;
    IListResId ids;
    // The hook gets a bare pointer, which stays valid during the call because aOption holds the
    // option.
    TArcObject* optionObject = aOption ? aOption->GetObject() : nullptr;
    const int result = ListElements(aPath, optionObject, aMode, aAnchor, aPage, PageSize(aOption),
                                    hasMore, currPage, totalPage, ids, &error);
    // The result alone decides: on kListOk an error the hook filled in is dropped. The visitor is
    // built inside the try, so a listed id of the wrong type is reported as a failure too.
    if (result == kListOk)
      return MakeRef<TArrayResVisitor>(aPath, FType, aOption, hasMore, currPage, totalPage, ids);
    // In New mode this replaces whatever error the hook set. In other modes the same result is an
    // ordinary failure and the hook's own error is kept.
    if (aMode == TListMode::New && result == kListTooMuch)
      error = TError::Make(ecDataTooMuch);
    else if (!error)
      error = TError::Make(ecOtherError);
  } catch (const std::exception& e) {
    // An error the hook set before raising is kept, and the exception's text is used only when
    // there is none.
    if (!error) error = TError::Make(ecOtherError, e.what(), e);
  } catch (...) {
    if (!error) error = TError::Make(ecOtherError);
  }
  TError::SetError(aError, std::move(error));
  return nullptr;
}

Ref<IResVisitor> TElementManagerSupportBase::List(const IResPath& aPath,
                                                  const Ref<IListOption>& aOption,
                                                  PtrError aError) {
  if (!aPath) return Failed(aError, ecParamError);
  if (!IsListPath(aPath)) return nullptr;
  return Fetch(aPath, aOption, TListMode::List, nullptr, 0, aError);
}

Ref<IResVisitor> TElementManagerSupportBase::ListNew(const IVisitorInfo& aInfo, PtrError aError) {
  if (!FSupportNew) return Failed(aError, ecInnerError);
  // CheckInfo comes first because it guards the use of aInfo. It reports ecParamError, while a
  // path that is not a list path gives nil with no error.
  if (!CheckInfo(aInfo, aError) || !IsListPath(aInfo->Path())) return nullptr;
  return Fetch(aInfo->Path(), aInfo->Option(), TListMode::New, TResPath::Last(aInfo->First()), 0,
               aError);
}

Ref<IResVisitor> TElementManagerSupportBase::ListMore(const IVisitorInfo& aInfo, PtrError aError) {
  if (!FSupportMore) {
    // Pages stand in only when the support has no listing of more items; with both flags set, More
    // mode is used.
    if (!FSupportPage) return Failed(aError, ecInnerError);
    // ListPage refuses the nil snapshot with ecParamError, so page 0 is not fetched here.
    if (!aInfo) return ListPage(aInfo, 0, aError);
    // The page number came from a server; past the largest there is no next page.
    if (aInfo->CurrPage() == std::numeric_limits<int>::max()) return Failed(aError, ecParamError);
    // From page 2 this asks for page 3; ListPage makes the type and path checks.
    return ListPage(aInfo, aInfo->CurrPage() + 1, aError);
  }
  if (!CheckInfo(aInfo, aError) || !IsListPath(aInfo->Path())) return nullptr;
  return Fetch(aInfo->Path(), aInfo->Option(), TListMode::More, TResPath::Last(aInfo->Last()), 0,
               aError);
}

Ref<IResVisitor> TElementManagerSupportBase::ListPage(const IVisitorInfo& aInfo, int aPage,
                                                      PtrError aError) {
  if (!FSupportPage) return Failed(aError, ecInnerError);
  if (!CheckInfo(aInfo, aError) || !IsListPath(aInfo->Path())) return nullptr;
  // The page number goes to the hook as given, so ListElements decides what a negative one or one
  // past the end means.
  return Fetch(aInfo->Path(), aInfo->Option(), TListMode::Page, nullptr, aPage, aError);
}

void TElementManagerSupportBase::Preload(const IResPath& aPath, PtrError aError) {
  try {
    // A path of another support is skipped without an error. The test stands inside the try
    // because IsElementPath is a hook and may raise.
    if (IsOwnElement(aPath)) PreloadElement(aPath);
  } catch (const std::exception& e) {
    TError::SetError(aError, TError::Make(ecOtherError, e.what(), e));
  } catch (...) {
    TError::SetError(aError, TError::Make(ecOtherError));
  }
}

bool TElementManagerSupportBase::IsValid(const IResPath& aPath) {
  // A nil path or one of another support counts as valid; only IsValidElement can answer false.
  if (!IsOwnElement(aPath)) return true;
  return IsValidElement(aPath);
}

std::string TElementManagerSupportBase::Title(const IResPath& aPath) {
  if (!IsOwnElement(aPath)) return {};
  if (auto printable = RefCast<ITitlePrintable>(GetElement(aPath))) return printable->TitleString();
  return {};
}

std::string TElementManagerSupportBase::Detail(const IResPath& aPath) {
  try {
    // A property that cannot be read does not end up in the handler below: PrintElementValue deals
    // with it, so the other properties are still shown.
    if (IsOwnElement(aPath)) return ElementDetail(GetElement(aPath));
  } catch (...) {
    // A detail is for looking at: what fails shows as none.
    TLog::OFmt(lolDebug, "detail: %s not printed: %s", aPath ? aPath->ToString() : "nil",
               FailureText(std::current_exception()));
  }
  return {};
}

int TElementManagerSupportBase::ListElements(const IResPath&, TArcObject*, TListMode, const IResId&,
                                             int, int, bool& aHasMore, int& aCurrPage,
                                             int& aTotalPage, IListResId& aIds, PtrError) {
  aHasMore = false;
  aCurrPage = 0;
  aTotalPage = 0;
  aIds = MakeListResId(0);
  return kListOk;
}

void TElementManagerSupportBase::PreloadElement(const IResPath&) {}

bool TElementManagerSupportBase::IsValidElement(const IResPath&) { return true; }

// With this default Detail is empty, as ElementDetail tests for nil first.
Ref<IArcObject> TElementManagerSupportBase::GetElement(const IResPath&) { return nullptr; }

}  // namespace vostra
