#pragma once

#include <string>

#include "biz/config/Industry.h"
#include "biz/inner/InnerOpertion.h"
#include "framework/error/Error.h"
#include "framework/typ/ResId.h"
#include "framework/typ/ResPath.h"

namespace biz::config::industry::inner {

class TDatabaseOpertion;

class IDatabaseOpertion : public virtual IInnerOpertion {
 public:
  virtual TDatabaseOpertion* ODatabaseOpertion() = 0;
};

// The industry tree in the Industry table of AppData.db3 and the program
// digest it was downloaded for (the Dict row "IndustryUpdateVersion"). Each
// access holds the worker's lock; an update holds it from BeginUpdate to
// EndUpdate, so readers never see half a tree.
class TDatabaseOpertion : public TInnerOpertion, public virtual IDatabaseOpertion {
 public:
  static constexpr const char* kDictIndustryUpdateVersion = "IndustryUpdateVersion";
  // The ParentId of the top level.
  static constexpr const char* kTopParentId = "0";

  TDatabaseOpertion* ODatabaseOpertion() override { return this; }

  // The Industry ids of one level in the table's order: the top level for
  // the industry item's path, the children of the last industry of an
  // industry path. ecParamError for another path, ecOtherError when the
  // table cannot be read.
  vostra::IListResId GetIndustryIds(const vostra::IResPath& aPath,
                                    vostra::PtrError aError = nullptr);
  // The row of the last industry of an industry path as a new industry;
  // ecOtherError when there is none, ecParamError for another path.
  vostra::Ref<IIndustry> GetIndustry(const vostra::IResPath& aPath,
                                     vostra::PtrError aError = nullptr);
  // Replaces the row of an industry path's last id, below the industry
  // before it on the path, or at the top level ("0"). ecParamError for
  // another path or no industry (nothing stored), ecOtherError when the
  // write fails.
  bool SaveIndustry(const vostra::IResPath& aPath, const vostra::Ref<IIndustry>& aIndustry,
                    vostra::PtrError aError = nullptr);
  bool DeleteAllIndustry(vostra::PtrError aError = nullptr);

  // Takes the worker's lock and begins a transaction. Every BeginUpdate is
  // followed by one EndUpdate on the same thread.
  void BeginUpdate();
  // Writes aMd5 as the tree's version and commits; when that write fails
  // the update is rolled back (False). Gives the lock back either way.
  bool EndUpdate(const std::string& aMd5, vostra::PtrError aError = nullptr);
  // Rolls the update back and gives the lock back.
  void EndUpdate() noexcept;

  // At least one industry is stored and its version is aMd5.
  bool CheckIndustryValid(const std::string& aMd5);

 protected:
  ~TDatabaseOpertion() override = default;
};

}  // namespace biz::config::industry::inner
