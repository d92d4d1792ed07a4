#pragma once

#include <QPointer>

#include <map>
#include <string>
#include <vector>

#include "biz/product/Product.h"
#include "biz/rule/ProductRule.h"
#include "framework/manager/ResVisitor.h"
#include "framework/typ/ResPath.h"
#include "ui/core/Progress.h"
#include "ui/goods/GoodsDialog.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace ui {

class TFrmAddImage;
class TGoodsPropertyRow;

// Adds a product to the product library or edits a product of the library or
// of a store. Its rows are the property rules of the product rule of the
// product's store and class that the editor shows: a text, a money field
// (with a currency list), the industry, the group, a file, an entry of a
// list, or up to eight pictures. Saving reads the rows into a copy of the
// product, checks it against the rule (marking the rows that break it),
// uploads the files and pictures the user chose and saves the product. The
// rule, the rows and the pictures load in the background, and so does the
// save, under waiting overlays. The form frees itself when it closes.
class TfrmNewGoods : public TGoodsDialog {
  Q_OBJECT

 public:
  static constexpr int kFormWidth = 740;

  // Adds a product to the store aPath (the product library) and returns the
  // dialog's result: mrOk (1) saved, mrCancel (2) not. aGroupPath, the group
  // the goods tab shows, is the group chosen at first; aGroupVisitor lists
  // the library's groups.
  static int DoNew(const vostra::IResPath& aPath, const vostra::IResPath& aGroupPath,
                   const vostra::Ref<vostra::IResVisitor>& aGroupVisitor,
                   const TFrmPosition& aPosition);
  // Edits the product aPrduct of the product path aPath, a product of the
  // store named aPlatformName. A product of the distribution platform is
  // edited under the rule of its class ("0" or "1"; any other class counts
  // as "0").
  static int DoEdit(const vostra::IResPath& aPath, const vostra::IResPath& aGroupPath,
                    const vostra::Ref<biz::IProduct>& aPrduct,
                    const vostra::Ref<vostra::IResVisitor>& aGroupVisitor,
                    const TFrmPosition& aPosition, const std::string& aPlatformName);

  ~TfrmNewGoods() override;

  QLabel* TitleText = nullptr;
  QLabel* ToText = nullptr;
  QLabel* PlatformName = nullptr;
  QScrollArea* VSProperty = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;

  const vostra::IResPath& ProductRulePath() const { return FProductRulePath; }
  const vostra::Ref<biz::IProductRule>& ProductRule() const { return FProductRule; }
  // The rows' input controls in row order, as Tab and Enter walk them.
  std::vector<QWidget*> TabControls() const;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  class TDelegate;
  class TLoad;
  class TSave;

  TfrmNewGoods(vostra::IResPath aGroupPath, vostra::Ref<vostra::IResVisitor> aGroupVisitor,
               const TFrmPosition& aPosition);

  void FormCreate();
  void FormShow() override;
  // Loads the rule and its rows in the background: the rule of aClassId
  // (empty: the store's first), or for aDistribution the rule of the
  // product's class.
  void LoadRows(const std::string& aClassId, bool aDistribution);
  void RowsLoaded(TLoad& aLoad);
  // The rule of a row's path in the rule in force; nil when it has none.
  vostra::Ref<biz::IProductPropertyRule> RuleOfRow(const vostra::IResPath& aPath) const;
  // Fills a row made for aRule.
  void FillRow(const vostra::Ref<biz::IProductPropertyRule>& aRule, QWidget* aRow);
  void FillGroups(const biz::TProductPropertyRule& aRule, TGoodsPropertyRow& aRow);
  void FillMoneyType(const biz::TProductPropertyRule& aRule, QComboBox* aMoneyType);
  void FillImages(const vostra::Ref<biz::IProductPropertyRule>& aRule, TFrmAddImage& aFrame);
  void AddTabControl(QWidget* aControl);
  void FocusControl(QWidget* aControl);
  void FocusNext(QObject* aFrom);
  void ClassChanged(QComboBox* aCombo, const vostra::Ref<biz::IProductPropertyRule>& aRule);

  // Writes the rows' values into aProduct in row order: through the rules'
  // setters when aChecked (a refused value puts its rule id and the
  // refusal into aInvalid), else as raw texts. False for a row whose rule
  // the rule in force does not hold.
  bool ReadRows(const vostra::Ref<biz::IProduct>& aProduct, bool aChecked,
                std::map<std::string, std::string>& aInvalid);
  // Shows each row's error text or hides it; the first invalid row takes the
  // focus, or is given in aFirstInvalid when asked for. False for a row whose
  // rule the rule in force does not hold.
  bool MarkRows(const std::map<std::string, std::string>& aInvalid,
                QWidget** aFirstInvalid = nullptr);
  // The rule in force does not hold a row: the box "错误", and the dialog ends.
  void RowWithoutRule();
  void BtnOkClick();
  void Saved(TSave& aSave);

  vostra::Ref<biz::IProduct> FProduct;
  vostra::Ref<biz::IProductRule> FProductRule;
  vostra::IResPath FProductRulePath;
  // Where the product is saved: the library's product folder, or the
  // product's own path.
  vostra::IResPath FPath;
  // The store whose rule the product takes.
  vostra::IResPath FStorePath;
  IResVisitorAdapter FAdapter;
  vostra::Ref<TDelegate> FDelegate;
  vostra::Ref<TListRefresh> FRefresh;
  IAdapterListWorker FWorker;
  std::vector<QPointer<QWidget>> FTabControl;
  // The rows in row order.
  std::vector<QPointer<QWidget>> FRows;
  std::string FFirstIndustry;
  std::string FSecondIndustry;
  // The names of the product's industries by industry rule, read with the rule.
  std::map<std::string, std::string> FIndustryNames;
  vostra::Ref<vostra::IResVisitor> FGroupVisitor;
  bool FIsNewProduct = false;
  bool FDistribution = false;
  vostra::IResPath FGroupPath;
  int FGroupIndex = -1;
  // Counts the loads of rows: pictures of an earlier load are dropped.
  int FLoadGeneration = 0;
  bool FRowsLoaded = false;
  vostra::Ref<IProgressQueue> FPictureQueue;
  int FPicturesOnTheWay = 0;
};

}  // namespace ui
