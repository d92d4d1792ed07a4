#pragma once

#include <string>
#include <utility>

#include "framework/arc/ArcObject.h"
#include "framework/manager/ListOption.h"

namespace biz {

// What a listing of customers may carry besides the group: a search text.
// The customer list reads it from any option that offers this interface
// (the mail editor's contact picker has an option of its own).
class IListCustomerOption : public virtual vostra::IListOption {
 public:
  // Contacts whose name, e-mail or company holds this text; empty for all.
  virtual std::string SearchText() = 0;
};

class TListCustomerOption : public vostra::TArcObject, public virtual IListCustomerOption {
 public:
  explicit TListCustomerOption(std::string aSearchText = {});

  std::string SearchText() override { return FSearchText; }
  void SetSearchText(std::string aSearchText) { FSearchText = std::move(aSearchText); }
  vostra::Ref<vostra::IListOption> Clone() override;

 protected:
  ~TListCustomerOption() override = default;

 private:
  std::string FSearchText;
};

}  // namespace biz
