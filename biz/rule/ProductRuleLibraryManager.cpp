/*
 * Serves product rules and their property rules from the profiles library as resource ids, paths
 * and objects. The support classes recognise a path and forward list and element requests to the
 * manager, which locks the library, reads rows through its database operation and builds rule
 * objects from them. Two caches, the rule behind the last property look-up and the class ids per
 * platform kind, are compared with the library's generation before use, so opening another library
 * makes them stale. GetRule empties the first cache, so GetPropertyRule can fill it only after
 * GetRule has returned.
 */
#include "biz/rule/ProductRuleLibraryManager.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>

#include "biz/Texts.h"
#include "biz/manager/BizElementSupport.h"
#include "biz/manager/BizFolderSupport.h"
#include "biz/rule/ListProductPropertyRuleOption.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"

namespace biz {

using vostra::IListResId;
using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;
using Utils = biz::TResPathUtils;
using TRuleRow = TAppProfilesDb::TProductRule;
using TPropertyRow = TAppProfilesDb::TPropertyRule;

namespace rule {

namespace {

// The lines of a text: CR LF, LF and CR each end one; a last line break
// adds no empty line.
vostra::TStringList LinesOf(const std::string& aText) {
  // An empty line inside the text is kept: "a", CR LF, LF, "b" gives "a", "" and "b", while an
  // empty text gives no lines at all.
  vostra::TStringList lines;
  std::size_t start = 0;
  while (start < aText.size()) {
    const std::size_t end = aText.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(aText.substr(start));
      break;
    }
    lines.push_back(aText.substr(start, end - start));
    // Steps over both characters of a CR LF; taking them singly would put an empty line after each
    // such break. The length test comes first so that a CR at the very end does not read past the
    // text.
    start = end + (aText[end] == '\r' && end + 1 < aText.size() && aText[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// The position of aText among aTexts without regard to case; aDefault when
// none.
template <std::size_t N>
int IndexOfText(const char* const (&aTexts)[N], const std::string& aText, int aDefault) {
  // Callers cast the index straight to an enum, so the order of a text table has to match the
  // values of the enumerators.
  for (std::size_t i = 0; i < N; ++i)
    if (vostra::SameText(aTexts[i], aText)) return static_cast<int>(i);
  return aDefault;
}

// A count of pictures from an amount, cut toward zero.
int WholeOf(vostra::TCurrency aAmount) {
  // Raw counts ten-thousandths, so 35000 becomes 3 and -35000 becomes -3.
  const std::int64_t whole = aAmount.Raw / 10000;
  // Limiting the value before the cast keeps an amount beyond int at int's nearest limit instead
  // of wrapping it to an unrelated number.
  return static_cast<int>(std::clamp<std::int64_t>(whole, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// The property rule of the kind the row's type names (a string for a type
// text we do not know).
Ref<IProductPropertyRule> NewPropertyRule(const TPropertyRow& aRow) {
  // PropertyRuleOf dereferences the result, so each text in kTextRuleTypeTexts needs a case here.
  // Only the fields special to a kind are set in this function.
  switch (static_cast<TProductPropertyRuleType>(
      IndexOfText(kTextRuleTypeTexts, aRow.Type, pprtString))) {
    case pprtString: {
      auto text = vostra::MakeRef<TProductStringPropertyRule>();
      text->Length = aRow.Length;
      text->SetLineNum(aRow.LineNumber);
      text->SetRegex(aRow.Regex);
      text->MustInput = aRow.MustInput;
      return text;
    }
    case pprtCurrency: {
      auto money = vostra::MakeRef<TProductCurrencyPropertyRule>();
      money->SetDecimal(aRow.Decimal);
      money->Min = aRow.MinNum;
      money->Max = aRow.MaxNum;
      money->MustInput = aRow.MustInput;
      return money;
    }
    case pprtDateTime: return vostra::MakeRef<TProductDateTimePropertyRule>();
    case pprtImageList: {
      auto images = vostra::MakeRef<TProductImageListPropertyRule>();
      // MinNum and MaxNum are stored as amounts for currency rules too; here they are picture
      // counts, hence the conversion.
      images->Min = WholeOf(aRow.MinNum);
      images->Max = WholeOf(aRow.MaxNum);
      return images;
    }
    case pprtList: return vostra::MakeRef<TProductListPropertyRule>();
    case pprtComboList: {
      auto combo = vostra::MakeRef<TProductComboListPropertyRule>();
      combo->CanEdit = aRow.CanEdit;
      // One entry per line; a blank line between others stays as an empty entry, so the entries
      // after it keep their positions.
      combo->Lists = LinesOf(aRow.ListContent);
      combo->CaptionLists = LinesOf(aRow.CaptionListContent);
      return combo;
    }
  }
  return nullptr;
}

// Builds in two steps: NewPropertyRule picks the concrete class and fills what is special to it,
// then the part common to all kinds is filled through OProductPropertyRule. The Id set here comes
// from the row's Iid and is the one GetPropertyRuleIds lists.
Ref<IProductPropertyRule> PropertyRuleOf(const TPropertyRow& aRow) {
  Ref<IProductPropertyRule> made = NewPropertyRule(aRow);
  TProductPropertyRule& rule = *made->OProductPropertyRule();
  rule.Id = aRow.Iid;
  // A style text missing from the table falls back to the normal style, so it does not stop the
  // rule from being built.
  rule.Style = static_cast<TProductPropertyRuleStyle>(
      IndexOfText(kTextRuleStyleTexts, aRow.Style, pprsNormal));
  rule.AssociationRuleId = aRow.AssociationRuleId;
  rule.VerifyNeed = aRow.VerifyNeed;
  rule.EditNeed = aRow.EditNeed;
  rule.Caption = aRow.Caption;
  rule.Hint = aRow.Hint;
  rule.InputHint = aRow.InputHint;
  return made;
}

}  // namespace

// Needs no manager: the base class is given two path tests, one for the root path and one for the
// rule folder's path.
class TProductRuleFolderSupport : public TBizFolderSupport {
 public:
  TProductRuleFolderSupport()
      : TBizFolderSupport(ResType_ProductRuleFolder, &vostra::TResPathUtils::IsRootPath,
                          &Utils::IsProductRuleFolderPath) {}
};

// Lists rules under the folder path and resolves single rule paths. The list mode, the start id
// and the two numbers of a request are ignored: the complete id list goes to Listed each time.
class TProductRuleSupport : public TBizElementSupport<TProductRuleLibraryManager> {
 public:
  explicit TProductRuleSupport(TProductRuleLibraryManager* aOwner)
      : TBizElementSupport(aOwner, ResType_ProductRule, TProductRuleLibraryManager::kRulePageSize) {
  }

  bool IsListPath(const IResPath& aPath) override { return Utils::IsProductRuleFolderPath(aPath); }
  bool IsElementPath(const IResPath& aPath) override { return Utils::IsProductRulePath(aPath); }
  int ListElements(const IResPath&, vostra::TArcObject*, TListMode, const vostra::IResId&, int, int,
                   bool& aHasMore, int& aCurrPage, int& aTotalPage, IListResId& aIds,
                   PtrError) override {
    return Listed(FOwner->GetRuleIds(), aHasMore, aCurrPage, aTotalPage, aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    return FOwner->GetRule(aPath);
  }
};

// The list path here is a rule path, the very path TProductRuleSupport treats as an element, so a
// rule is both an element of the folder and the container of its property rules.
class TProductPropertyRuleSupport : public TBizElementSupport<TProductRuleLibraryManager> {
 public:
  explicit TProductPropertyRuleSupport(TProductRuleLibraryManager* aOwner)
      : TBizElementSupport(aOwner, ResType_ProductPropertyRule,
                           TProductRuleLibraryManager::kPropertyRulePageSize) {}

  bool IsListPath(const IResPath& aPath) override { return Utils::IsProductRulePath(aPath); }
  bool IsElementPath(const IResPath& aPath) override {
    return Utils::IsProductPropertyRulePath(aPath);
  }
  int ListElements(const IResPath& aPath, vostra::TArcObject* aOption, TListMode,
                   const vostra::IResId&, int, int, bool& aHasMore, int& aCurrPage, int& aTotalPage,
                   IListResId& aIds, PtrError) override {
    // The cast gives null for a missing option as well as for one of another type; both then list
    // every property rule.
    auto* option = dynamic_cast<IListProductPropertyRuleOption*>(aOption);
    const bool onlyEditNeed = option && option->OListProductPropertyRuleOption()->OnlyEditNeed();
    return Listed(FOwner->GetPropertyRuleIds(aPath, onlyEditNeed), aHasMore, aCurrPage, aTotalPage,
                  aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    return FOwner->GetPropertyRule(aPath);
  }
};

}  // namespace rule

// Database() dereferences this object without a test, so it has to exist before the first read.
void TProductRuleLibraryManager::CreateOpertions() {
  FDatabaseOpertion = vostra::MakeRef<rule::inner::TDatabaseOpertion>();
}

std::vector<Ref<vostra::IManagerSupportType>> TProductRuleLibraryManager::CreateSupports() {
  return {
      vostra::MakeRef<rule::TProductRuleFolderSupport>(),
      vostra::MakeRef<rule::TProductRuleSupport>(this),
      vostra::MakeRef<rule::TProductPropertyRuleSupport>(this),
  };
}

// Brings the caches and their generations back to the values of a new manager, so nothing read
// before the stop is found after a restart. CreateOpertions makes the database operation again.
void TProductRuleLibraryManager::ReleaseOpertionsAndCaches() {
  FCurrRulePathForProperty = nullptr;
  FCurrRuleForProperty = nullptr;
  FCurrRuleGeneration = 0;
  FKindRules.clear();
  FKindRulesGeneration = 0;
  FDatabaseOpertion = nullptr;
}

// The caller must hold the library's lock, since aLibrary belongs to it; the reads through
// Database() take the lock once more. The result is all or nothing: a missing row, a failed read,
// a property row without an id or an exception gives null, never a partly filled rule.
Ref<IProductRule> TProductRuleLibraryManager::BuildRule(vostra::TDbWorker& aLibrary,
                                                        const std::string& aId) {
  try {
    // Both reads see one state of the file and lock it once.
    vostra::TDbWorker::TReadTransaction read(aLibrary);
    std::optional<TRuleRow> row = Database().GetRuleRow(aId);
    if (!row) return nullptr;
    auto properties = Database().GetPropertyRuleRows(aId);
    // Only a failed read has no value here. A rule without property rows yields an empty list and
    // is still built.
    if (!properties) return nullptr;
    auto rule = vostra::MakeRef<TProductRule>();
    rule->Code = row->Code;
    rule->Name = row->Name;
    rule->ClassIds = rule::LinesOf(row->ClassIds);
    rule->NameRuleId = row->NameRuleId;
    rule->CreateDateRuleId = row->CreateDateRuleId;
    rule->UploadDateRuleId = row->UploadDateRuleId;
    rule->StateRuleId = row->StateRuleId;
    rule->OrginUrlRuleId = row->OrginUrlRuleId;
    rule->ImageRuleId = row->ImageRuleId;
    rule->GroupNameRuleId = row->GroupNameRuleId;
    rule->PlatformsRuleId = row->PlatformsRuleId;
    rule->FenxiaoPlatformsRuleId = row->FenxiaoPlatformsRuleId;
    rule->ClassIdRuleId = row->ClassIdRuleId;
    // The rows arrive sorted by Order and then Id, and adding them in that sequence sets the rule
    // order GetPropertyRuleIds walks through.
    for (const auto& [id, property] : *properties) {
      // A row without an id cannot be looked up: the rule does not hold together.
      if (id.empty()) return nullptr;
      rule->AddProductPropertyRule(rule::PropertyRuleOf(property));
    }
    return rule;
  } catch (const std::exception& e) {
    // A library whose rule does not hold together (two property rules of one id).
    vostra::TLog::O(vostra::lolError, "product rule not built", e.what());
    return nullptr;
  }
}

// Any product-rule path empties the property look-up cache, even when it names the cached rule; a
// path of another kind returns earlier and leaves the cache alone. Reading several properties of
// one rule in a row through GetPropertyRule therefore builds the rule once, but a GetRule in
// between forces a new build.
Ref<IProductRule> TProductRuleLibraryManager::GetRule(const IResPath& aPath) {
  if (!Utils::IsProductRulePath(aPath)) return nullptr;
  auto library = rule::inner::TDatabaseOpertion::LockLibrary();
  FCurrRulePathForProperty = nullptr;
  FCurrRuleForProperty = nullptr;
  if (!library.Db()) return nullptr;
  return BuildRule(*library.Db(), aPath->Last()->Id());
}

// The lock is held from the generation check to the look-up, so the library cannot be exchanged
// between them; GetRule locks again inside it.
Ref<IProductPropertyRule> TProductRuleLibraryManager::GetPropertyRule(const IResPath& aPath) {
  if (!Utils::IsProductPropertyRulePath(aPath)) return nullptr;
  auto library = rule::inner::TDatabaseOpertion::LockLibrary();
  const IResPath rulePath = aPath->Parent();
  Ref<IProductRule> rule;
  // A rule built from a library that has since been replaced is built anew.
  if (FCurrRuleGeneration == library.Generation() &&
      vostra::TResPath::Equal(FCurrRulePathForProperty, rulePath)) {
    rule = FCurrRuleForProperty;
  } else {
    // This call clears the cached path and rule, so the three fields are set afterwards, and only
    // on success. A failed build leaves no rule cached.
    rule = GetRule(rulePath);
    if (rule) {
      FCurrRulePathForProperty = rulePath;
      FCurrRuleForProperty = rule;
      FCurrRuleGeneration = library.Generation();
    }
  }
  return rule ? rule->OProductRule()->RuleOf(aPath->Last()->Id()) : nullptr;
}

// The reference points into FKindRules, or to a shared empty list, so it may be used only under
// the lock and until the next change of generation clears the map. A kind without rules is
// remembered as an empty list and not read again.
const std::vector<TProductRuleLibraryManager::TKindRule>& TProductRuleLibraryManager::KindRules(
    const TAppProfilesLibraryLock& aLibrary, const std::string& aKind) {
  // The library is only read while the program runs: what was read of it
  // holds until another library is opened.
  if (FKindRulesGeneration != aLibrary.Generation()) {
    // All kinds go at once, since entries from two libraries must not stand side by side under one
    // generation.
    FKindRules.clear();
    FKindRulesGeneration = aLibrary.Generation();
  }
  if (auto found = FKindRules.find(aKind); found != FKindRules.end()) return found->second;
  auto rows = Database().GetRuleRowsOfKind(aKind);
  // A read that failed is tried again next time.
  static const std::vector<TKindRule> kNone;
  // This must come before FKindRules[aKind], which would create an entry and make the failed read
  // look like a kind without rules.
  if (!rows) return kNone;
  std::vector<TKindRule>& rules = FKindRules[aKind];
  for (const auto& [id, row] : *rows) rules.push_back({id, rule::LinesOf(row.ClassIds)});
  return rules;
}

// The first rule in search order wins. If rule A lists classes 10 and 11 and rule B lists 11 and
// 12, class 11 gives A, 12 gives B, 13 gives null and an empty class id gives A.
IResPath TProductRuleLibraryManager::SearchRulePath(const IResPath& aPath,
                                                    const std::string& aClassId) {
  // Asked before the library's lock: the store's kind comes from the store manager.
  const std::string kind = Database().PlatformKindIdOf(aPath);
  const IResPath folder = FolderPath();
  if (kind.empty() || !folder) return nullptr;
  auto library = rule::inner::TDatabaseOpertion::LockLibrary();
  if (!library.Db()) return nullptr;
  const std::vector<TKindRule>& rules = KindRules(library, kind);
  auto pathOf = [&](const std::string& aId) {
    return folder->Append(vostra::MakeRef<vostra::TResId>(ResType_ProductRule, aId));
  };
  if (rules.empty()) return nullptr;
  if (aClassId.empty()) return pathOf(rules.front().Id);
  for (const TKindRule& rule : rules) {
    // A rule without an id cannot be read.
    if (rule.Id.empty()) continue;
    if (std::any_of(rule.ClassIds.begin(), rule.ClassIds.end(),
                    [&](const std::string& aLine) { return vostra::SameText(aLine, aClassId); }))
      return pathOf(rule.Id);
  }
  return nullptr;
}

// Takes no lock itself, as the read does. A closed or unreadable library gives an empty list, not
// null.
IListResId TProductRuleLibraryManager::GetRuleIds() {
  const std::vector<std::string> rules = Database().GetRuleIds();
  IListResId ids = vostra::MakeListResId(static_cast<int>(rules.size()));
  for (const std::string& id : rules)
    ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(ResType_ProductRule, id));
  return ids;
}

// Builds the whole rule through GetRule and so also empties the property look-up cache. With
// EditNeed true, false and true, the filtered list holds the first and third ids.
IListResId TProductRuleLibraryManager::GetPropertyRuleIds(const IResPath& aPath,
                                                          bool aOnlyEditNeed) {
  Ref<IProductRule> rule = GetRule(aPath);
  if (!rule) return nullptr;
  const TProductRule& productRule = *rule->OProductRule();
  IListResId ids = vostra::MakeListResId(productRule.Count());
  for (int i = 0; i < productRule.Count(); ++i) {
    TProductPropertyRule& property = *productRule.GetPropertyRule(i)->OProductPropertyRule();
    if (aOnlyEditNeed && !property.EditNeed) continue;
    ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(ResType_ProductPropertyRule, property.Id));
  }
  return ids;
}

}  // namespace biz
