/*
 * Hands a fixed page size to code that takes a listing option; the count is set at construction,
 * and Clone makes a separate object with the same count.
 */
#pragma once

#include "framework/manager/ListCountOption.h"
#include "framework/manager/ListOption.h"

namespace orvane::test {

// A listing option that carries a page size.
class TPageOption : public vostra::TArcObject,
                    public virtual vostra::IListOption,
                    public virtual vostra::IListCountOption {
 public:
  explicit TPageOption(int aCount) : FCount(aCount) {}
  vostra::Ref<vostra::IListOption> Clone() override { return vostra::MakeRef<TPageOption>(FCount); }
  int CountPerPage() override { return FCount; }

 private:
  int FCount;
};

}  // namespace orvane::test
