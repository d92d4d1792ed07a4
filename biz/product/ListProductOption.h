#pragma once

#include <string>

#include "framework/manager/ListCountOption.h"
#include "framework/manager/ListOption.h"
#include "framework/typ/ResPath.h"

namespace biz {

class TListProductOption;

class IListProductOption : public virtual vostra::IArcObject {
 public:
  virtual TListProductOption* OListProductOption() = 0;
};

// How a page of goods is asked for: the group (nil: every product of the
// store), the search text and the page size.
class TListProductOption : public vostra::TArcObject,
                           public virtual vostra::IListCountOption,
                           public virtual vostra::IListOption,
                           public virtual IListProductOption {
 public:
  TListProductOption(vostra::IResPath aGroupPath, std::string aSearchText, int aCountPerPage)
      : FGroupPath(std::move(aGroupPath)),
        FSearchText(std::move(aSearchText)),
        FCountPerPage(aCountPerPage) {}

  TListProductOption* OListProductOption() override { return this; }

  const vostra::IResPath& GroupPath() const { return FGroupPath; }
  const std::string& SearchText() const { return FSearchText; }
  // Below 1 the product support's own page size applies.
  int CountPerPage() override { return FCountPerPage; }
  vostra::Ref<vostra::IListOption> Clone() override;

 protected:
  ~TListProductOption() override = default;

 private:
  const vostra::IResPath FGroupPath;
  const std::string FSearchText;
  const int FCountPerPage;
};

}  // namespace biz
