/*
 * Copies the listing option by building a new object from its flag.
 */
#include "biz/rule/ListProductPropertyRuleOption.h"

namespace biz {

vostra::Ref<vostra::IListOption> TListProductPropertyRuleOption::Clone() {
  return vostra::MakeRef<TListProductPropertyRuleOption>(FOnlyEditNeed);
}

}  // namespace biz
