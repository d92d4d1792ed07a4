#pragma once

#include "framework/manager/ListOption.h"

namespace biz {

class TListProductPropertyRuleOption;

class IListProductPropertyRuleOption : public virtual vostra::IArcObject {
 public:
  virtual TListProductPropertyRuleOption* OListProductPropertyRuleOption() = 0;
};

// How the property rules of a product rule are listed: all of them, or only
// those the product editor shows.
class TListProductPropertyRuleOption : public vostra::TArcObject,
                                       public virtual vostra::IListOption,
                                       public virtual IListProductPropertyRuleOption {
 public:
  explicit TListProductPropertyRuleOption(bool aOnlyEditNeed) : FOnlyEditNeed(aOnlyEditNeed) {}

  TListProductPropertyRuleOption* OListProductPropertyRuleOption() override { return this; }

  bool OnlyEditNeed() const { return FOnlyEditNeed; }
  vostra::Ref<vostra::IListOption> Clone() override;

 protected:
  ~TListProductPropertyRuleOption() override = default;

 private:
  const bool FOnlyEditNeed;
};

}  // namespace biz
