#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "biz/manager/BizManager.h"
#include "biz/rule/ProductRule.h"
#include "biz/rule/inner/DatabaseOpertion.h"

namespace biz {

// The product rules of the profiles library: which properties a product of
// a platform kind has, and how each is entered and checked. Rules are built
// anew from the library's rows on every request; the rule built last for
// property look-ups is kept, and so are the ids and class ids of each
// platform kind's rules for the class search, both until another library is
// opened (guarded, like every read, by the library's lock). Supports, in
// this order: the rule folder, the rules, the property rules of a rule.
// Failures are nil, without an error.
class TProductRuleLibraryManager : public TBizManager {
 public:
  static constexpr int kRulePageSize = 10;
  static constexpr int kPropertyRulePageSize = 100;

  // ProductRuleFolder:"0" (nil while stopped).
  vostra::IResPath FolderPath() const { return FolderPathAt(0); }

  // A new rule of a rule path; nil for another path, a closed library or a
  // rule whose row or any of its property rows is missing.
  vostra::Ref<IProductRule> GetRule(const vostra::IResPath& aPath);
  // The property rule of a property-rule path, from the rule built last for
  // such look-ups when it is this one's.
  vostra::Ref<IProductPropertyRule> GetPropertyRule(const vostra::IResPath& aPath);
  // The rule of the platform kind of aPath (a platform-kind path, or a store
  // path once the store was loaded) that serves aClassId (ignoring case);
  // the kind's first rule for an empty class id. Rules are tried by their
  // CreateDate, then by their id.
  vostra::IResPath SearchRulePath(const vostra::IResPath& aPath, const std::string& aClassId);

  // Every rule's ProductRule id by CreateDate (none while the library is closed).
  vostra::IListResId GetRuleIds();
  // The ProductPropertyRule ids of a rule path in rule order, only those the
  // editor shows when aOnlyEditNeed; nil when the rule cannot be built.
  vostra::IListResId GetPropertyRuleIds(const vostra::IResPath& aPath, bool aOnlyEditNeed);

  VOSTRA_SINGLETON(TProductRuleLibraryManager)

 protected:
  void CreateOpertions() override;
  std::vector<vostra::Ref<vostra::IManagerSupportType>> CreateSupports() override;
  void ReleaseOpertionsAndCaches() override;

 private:
  rule::inner::TDatabaseOpertion& Database() const {
    return *FDatabaseOpertion->ODatabaseOpertion();
  }
  // A rule of a platform kind as the class search reads it.
  struct TKindRule {
    std::string Id;  // empty for a row without one
    vostra::TStringList ClassIds;
  };

  vostra::Ref<IProductRule> BuildRule(vostra::TDbWorker& aLibrary, const std::string& aId);
  // The rules of a platform kind in search order, read once per library.
  // Under the library's lock.
  const std::vector<TKindRule>& KindRules(const TAppProfilesLibraryLock& aLibrary,
                                          const std::string& aKind);

  vostra::Ref<rule::inner::IDatabaseOpertion> FDatabaseOpertion;
  // The rule built last for property look-ups, its path and the generation
  // of the library it was built from; all under the library's lock.
  vostra::IResPath FCurrRulePathForProperty;
  vostra::Ref<IProductRule> FCurrRuleForProperty;
  std::uint64_t FCurrRuleGeneration = 0;
  // The rules of each platform kind asked for, read from the library of
  // that generation; under the library's lock.
  std::unordered_map<std::string, std::vector<TKindRule>> FKindRules;
  std::uint64_t FKindRulesGeneration = 0;
};

}  // namespace biz
