#pragma once

#include <QWidget>

#include <cstdint>

#include "framework/core/Ref.h"
#include "framework/manager/ResVisitor.h"
#include "framework/typ/ResPath.h"
#include "ui/goods/FrmPosition.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;

namespace ui {

class TGroupRow;
class TMyExpander;

// Whose groups the left panel lists.
enum TGroupType : std::uint8_t { gtLibrary = 0, gtStore = 1 };

// What the left panel's refresh lists: the platforms of a platform folder,
// or the groups of a platform.
class TGoodsRefreshData : public TRefreshData {
 public:
  TGoodsRefreshData(vostra::IResPath aPath, bool aIsPlatform, TGroupType aGroupType)
      : TRefreshData(std::move(aPath)), FIsPlatform(aIsPlatform), FGroupType(aGroupType) {}

  bool IsPlatform() const { return FIsPlatform; }
  TGroupType GroupType() const { return FGroupType; }

 protected:
  ~TGoodsRefreshData() override = default;

 private:
  bool FIsPlatform;
  TGroupType FGroupType;
};

// The goods tab: the user's platforms at the left (the product library
// first, then the stores), each an expander that shows its product groups;
// at the right one page of goods of the chosen view with a toolbar that
// adds, edits, deletes, publishes, regroups, puts up and takes down the
// checked goods, and a page bar. Every list loads in the background under
// the overlay of its panel; every change goes to the server in the
// background and reloads the page.
class TFreGoods : public TFreBase {
  Q_OBJECT

 public:
  static constexpr int kPageSize = 5;
  static constexpr int kLeftWidth = 170;
  static constexpr int kExpanderHeight = 80;
  static constexpr int kLibraryGroupHeight = 35;
  static constexpr int kStoreGroupHeight = 45;
  static constexpr int kGoodsRowHeight = 82;
  static constexpr int kPlatformRowHeight = 45;
  static constexpr int kPageButtonSize = 25;
  static constexpr int kGroupNameMaxLength = 10;
  // The rename edit takes fewer characters after a refused save.
  static constexpr int kRetryNameLength = 6;

  // The toolbar's action tags.
  enum TAction { acEdit = 1, acDelete, acPublish, acGroup, acUpShelf, acDownShelf };
  // Which actions the toolbar offers beside adding, editing and deleting:
  // publishing and regrouping in the library, none in a store's group of
  // goods to be changed, putting up and taking down in a store's other groups.
  enum TToolbarMode { tmLibrary = 0, tmToBeDeployed = 1, tmStoreGroup = 2 };

  explicit TFreGoods(QWidget* aParent = nullptr);
  ~TFreGoods() override;

  void Init(const vostra::IResPath& aPath) override;
  void OnExit() override;

  // The parts of the tab, by their names.
  QScrollArea* VertScrollBox1 = nullptr;
  QListWidget* LsGroup = nullptr;
  QWidget* TopPanel = nullptr;
  QPushButton* BtnAdd = nullptr;
  QPushButton* BtnEdit = nullptr;
  QPushButton* BtnDelete = nullptr;
  QPushButton* BtnRelevancyGoods = nullptr;
  QPushButton* BtnGoodsToGroup = nullptr;
  QPushButton* BtnGoodsUpShelf = nullptr;
  QPushButton* BtnGoodsDownShelf = nullptr;
  QCheckBox* ChkSelectAll = nullptr;
  QLabel* HeaderName = nullptr;
  QLabel* Text3 = nullptr;
  QLabel* Text4 = nullptr;
  QLabel* Text5 = nullptr;
  QLabel* Text1 = nullptr;
  QWidget* Layout4 = nullptr;
  QListWidget* LSGoods = nullptr;
  QWidget* NoProduct = nullptr;
  QPushButton* Text8 = nullptr;
  QPushButton* BtnBuyPlatform = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton* BtnFirst = nullptr;
  QPushButton* BtnLeft = nullptr;
  QWidget* Panel3 = nullptr;
  QPushButton* BtnRight = nullptr;
  QPushButton* BtnLast = nullptr;
  QLineEdit* EdtPage = nullptr;
  QPushButton* BtnGo = nullptr;
  QFrame* PopupPlatform = nullptr;
  QListWidget* Platforms = nullptr;

  // What the tab shows, for its callers and tests.
  const vostra::IResPath& ResPath() const { return FResPath; }
  const vostra::Ref<vostra::IResVisitor>& PlatformVisitor() const { return FPlatformVisitor; }
  const vostra::Ref<vostra::IResVisitor>& GroupVisitor() const { return FGroupVisitor; }
  const vostra::Ref<vostra::IResVisitor>& ProductVisitor() const { return FProductVisitor; }
  QListWidgetItem* AddGroupListBoxItem() const { return FAddGroupListBoxItem; }
  // The expander of a row of the platform list, made now when it was not
  // yet; nil past its end.
  TMyExpander* Expander(int aRow) const;
  // The numbered page buttons, in order.
  QList<QPushButton*> PageButtons() const;
  // The goods rows' check boxes, in row order; nil for a row whose widget
  // is not made (its check lives in its item: TShownRows::IsChecked).
  QList<QCheckBox*> RowChecks() const;
  // The path of a goods row.
  vostra::IResPath ProductPath(int aRow) const { return FGoodsAdapter->GetPath(aRow); }
  // The path of a group row; nil for a new one.
  vostra::IResPath GroupPath(int aRow) const;
  // Where the dialogs open: over the right part, in screen coordinates.
  TFrmPosition DialogPosition() const;

  // The handlers, as the user reaches them.
  void OnExpanderChanged(TMyExpander* aSender);
  void OnExpanderOnClick(TMyExpander* aSender);
  void OnAddGroupClick();
  void OnPageBtnClick(QPushButton* aSender);
  void OnPlatformImageClick(QObject* aSender);
  void BtnAddClick();
  void BtnBuyPlatformClick();
  void BtnGoodsDownShelfClick(int aTag);
  void BtnFirstClick(QPushButton* aSender);
  void BtnGoClick();
  void ChkSelectAllChange();
  void LsGroupChange();
  void LsGroupDblClick(QListWidgetItem* aItem);
  void LSGoodsChangeCheck();
  void LSGoodsDblClick();
  void Text8Click();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  enum TTitles { ttLibrary, ttToBeDeployed, ttListed, ttDistributionListed };

  void BuildLeftPanel();
  void BuildToolbar(QWidget* aParent);
  void BuildHeader(QWidget* aParent);
  void BuildGoods(QWidget* aParent);
  void BuildPageBar(QWidget* aParent);
  void BuildPlatformPopup();

  void ShowGroups(const vostra::Ref<TGoodsRefreshData>& aData);
  void ShowPlatforms(const vostra::Ref<vostra::IResVisitor>& aVisitor);
  void ShowPage(const vostra::Ref<vostra::IResVisitor>& aVisitor);
  void ShowPageButtons(const vostra::Ref<vostra::IResVisitor>& aVisitor);
  void ClearPageButtons();
  void SetToolbarMode(TToolbarMode aMode);
  // Puts the check box on a goods row whose widget was made.
  void AddRowCheck(int aRow, QWidget* aWidget);
  void SetTitles(TTitles aTitles);
  // Makes the product rows of aType under aRule.
  void UseGoodsDelegate(TProductType aType, const vostra::Ref<biz::IProductRule>& aRule);
  // Lists the first page of aPlatform's goods (of aGroup; nil: all).
  void ListGoods(const vostra::IResPath& aPlatform, const vostra::IResPath& aGroup);
  void ClearGoods();
  // The page again: of aGroup when given, else of the chosen group, else
  // the library's goods.
  void ReloadProducts(const vostra::IResPath& aGroup = nullptr);
  void ListGroups(const vostra::IResPath& aPlatform, TGroupType aGroupType);
  void MoveGroupListTo(TMyExpander* aExpander);
  void FitExpanderToGroups();
  // The expanders made so far, in row order.
  QList<TMyExpander*> MadeExpanders() const;
  vostra::IResPath LibraryPath() const;
  // The chosen group's path; nil without one.
  vostra::IResPath SelectedGroupPath() const;

  // The checked rows' paths whose state allows aAction.
  vostra::IListResPath CheckedPaths(int aAction) const;
  void EditSelected();
  void DeleteGoods(const vostra::IListResPath& aPaths);
  void MoveGoodsToGroup(const vostra::IListResPath& aPaths);
  void Putaway(const vostra::IListResPath& aPaths, bool aPutOn);

  // The row widget of a group row, made now when it was not yet.
  TGroupRow* GroupRowOf(QListWidgetItem* aItem) const;
  void OpenNameEdit(QListWidgetItem* aItem, const QString& aName);
  void CommitNameEdit(QListWidgetItem* aItem);
  void RemoveNewGroupRow(QListWidgetItem* aItem);
  void DeleteGroup(QListWidgetItem* aItem);

  vostra::IResPath FResPath;
  IResVisitorAdapter FPlatformAdapter;
  IResVisitorAdapter FGroupAdapter;
  IResVisitorAdapter FGoodsAdapter;
  vostra::Ref<TListRefresh> FGroupRefresh;
  vostra::Ref<TListRefresh> FGoodsRefresh;
  IAdapterListWorker FAdapterListWorker;
  IAdapterListWorker FGoodsWorker;
  vostra::Ref<TGoodsDelegate> FGoodsDelegate;
  vostra::Ref<vostra::IResVisitor> FPlatformVisitor;
  vostra::Ref<vostra::IResVisitor> FGroupVisitor;
  vostra::Ref<vostra::IResVisitor> FProductVisitor;
  int FPreviousGroupIndex = -1;
  int FPreviousGoodsIndex = -1;
  QListWidgetItem* FAddGroupListBoxItem = nullptr;
  // The group type of the list LsGroup shows.
  TGroupType FGroupType = gtLibrary;
};

}  // namespace ui
