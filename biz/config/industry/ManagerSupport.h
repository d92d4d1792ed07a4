/*
 * Joins the industry tree to the configuration manager's list and element calls. One object holds
 * both operations: the database one answers listing and lookup, while the server one is only
 * handed out through its accessor.
 */
#pragma once

#include "biz/config/industry/inner/DatabaseOpertion.h"
#include "biz/config/industry/inner/ServerOpertion.h"
#include "biz/manager/BizElementSupport.h"

namespace biz {
// Declared, not included: ConfigManager.h includes this header, so including it here would make a
// cycle.
class TConfigManager;
}

namespace biz::config::industry {

class TIndustrySupport;

// Leads from an interface reference back to the concrete class without a cast.
class IIndustrySupport : public virtual vostra::IManagerSupportType {
 public:
  virtual TIndustrySupport* OIndustrySupport() = 0;
};

// The industries below the configuration's industry item, one level at a
// time, from AppData.db3. It owns the industry tree's operations.
class TIndustrySupport : public TBizElementSupport<TConfigManager>,
                         public virtual IIndustrySupport {
 public:
  // Given to the base class; ListElements reads the whole level whatever this value is.
  static constexpr int kPageSize = 100;

  explicit TIndustrySupport(TConfigManager* aOwner);

  TIndustrySupport* OIndustrySupport() override { return this; }
  // The pointer is borrowed and adds no reference, so it must not outlive this support.
  inner::TDatabaseOpertion* DatabaseOpertion() const {
    return FDatabaseOpertion->ODatabaseOpertion();
  }
  inner::TServerOpertion* ServerOpertion() const { return FServerOpertion->OServerOpertion(); }

  bool IsListPath(const vostra::IResPath& aPath) override;
  bool IsElementPath(const vostra::IResPath& aPath) override;
  int ListElements(const vostra::IResPath& aPath, vostra::TArcObject* aOption, TListMode aMode,
                   const vostra::IResId& aAnchor, int aPage, int aCount, bool& aHasMore,
                   int& aCurrPage, int& aTotalPage, vostra::IListResId& aIds,
                   vostra::PtrError aError) override;
  vostra::Ref<vostra::IArcObject> GetElement(const vostra::IResPath& aPath) override;

 protected:
  ~TIndustrySupport() override = default;

 private:
  // Both are set in the constructor and not replaced afterwards, so the accessors use them without
  // a null check.
  vostra::Ref<inner::IDatabaseOpertion> FDatabaseOpertion;
  vostra::Ref<inner::IServerOpertion> FServerOpertion;
};

}  // namespace biz::config::industry
