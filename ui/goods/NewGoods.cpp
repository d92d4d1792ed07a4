/*
 * Creates or edits one product in a dialog whose rows come from the property rules of its store
 * and class. FormShow starts LoadRows; TLoad fetches rule and rows on a worker, RowsLoaded puts
 * them into the list, and the delegate calls FillRow for each row. BtnOkClick goes the other way:
 * ReadRows writes the inputs into a copy of the product, MarkRows shows what was refused, and
 * TSave uploads files and saves. FRows and FTabControl belong to the rows of the current load, and
 * FLoadGeneration tells late pictures of an earlier load apart.
 */
#include "ui/goods/NewGoods.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string_view>

#include "biz/BusinessManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/product/ProductGroup.h"
#include "biz/product/ProductManager.h"
#include "biz/realplatform/RealPlatformManager.h"
#include "biz/rule/ListProductPropertyRuleOption.h"
#include "biz/rule/ProductRuleLibraryManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/core/Text.h"
#include "framework/manager/ResourceManager.h"
#include "framework/util/UserFiles.h"
#include "ui/UiTexts.h"
#include "ui/core/CurrencyText.h"
#include "ui/goods/AddImage.h"
#include "ui/goods/DialogButtons.h"
#include "ui/goods/PropertyRow.h"
#include "ui/kit/FileChooser.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

using biz::IProduct;
using biz::IProductPropertyRule;
using biz::TProductPropertyRule;
using vostra::IArcObject;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// The class-id rule of the distribution platform is named by the rule of
// this class.
constexpr const char* kClassOfClassIdRule = "!!!!";
// The two class ids TLoad accepts from a distribution product; anything else falls back to
// kDefaultClass.
constexpr const char* kDefaultClass = "0";
constexpr const char* kOtherClass = "1";

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// The result points into the rule object and is not counted, so a reference to the rule has to be
// held while it is used. Nil for no rule and for a rule of another class.
template <class T>
T* As(const Ref<IProductPropertyRule>& aRule) {
  return aRule ? dynamic_cast<T*>(aRule->OProductPropertyRule()) : nullptr;
}

bool MustInputOf(const TProductPropertyRule& aRule) {
  if (auto* text = dynamic_cast<const biz::TProductStringPropertyRule*>(&aRule))
    return text->MustInput;
  if (auto* money = dynamic_cast<const biz::TProductCurrencyPropertyRule*>(&aRule))
    return money->MustInput;
  // A combo list has no flag of its own here: it counts as required as soon as it has entries to
  // choose from. Image rows do not rely on this function, as FillImages shows their mark from Min.
  if (auto* list = dynamic_cast<const biz::TProductComboListPropertyRule*>(&aRule))
    return !list->Lists.empty();
  return false;
}

// The kinds the editor builds rows for.
bool IsBuilt(biz::TProductPropertyRuleType aType) {
  // RowsLoaded refuses the whole load when a row is of one of these two kinds.
  return aType != biz::pprtDateTime && aType != biz::pprtList;
}

// The path of an industry in the stored tree.
IResPath IndustryPath(const std::string& aParentId, const std::string& aId) {
  IResPath path = biz::BizConfigManager()->ConfigItemPathOfIndustry();
  if (!path) return nullptr;
  // A parent that is empty or "0" means an industry on the top level. Parent "3" with id "15"
  // gives the root, then 3, then 15; parent "0" with id "15" gives the root, then 15.
  if (!aParentId.empty() && aParentId != "0")
    path = path->Append(MakeRef<vostra::TResId>(biz::ResType_Industry, aParentId));
  return path->Append(MakeRef<vostra::TResId>(biz::ResType_Industry, aId));
}

// The value the combo box shows for aCurrent: its caption, else its value;
// -1 when neither is listed.
int FindEntry(const QComboBox* aCombo, const QString& aCurrent) {
  // An empty value must not be searched for, as it could match an entry whose caption or value is
  // empty.
  if (aCurrent.isEmpty()) return -1;
  // The caption wins over the value. With the entries caption "2" value "1" and caption "3" value
  // "2", the text "2" gives index 0, not 1.
  const int byCaption = aCombo->findText(aCurrent, Qt::MatchExactly);
  return byCaption >= 0 ? byCaption : aCombo->findData(aCurrent);
}

// Fills aCombo with the entries of a list rule: captions shown, values kept.
void FillEntries(QComboBox* aCombo, const biz::TProductComboListPropertyRule& aList) {
  // Captions are taken by the position in Lists, so there have to be at least as many captions as
  // values.
  const vostra::TStringList captions = aList.GetCaptionLists();
  for (std::size_t i = 0; i < aList.Lists.size(); ++i)
    aCombo->addItem(Q(captions[i]), Q(aList.Lists[i]));
}

QString ChosenValue(const QComboBox* aCombo) {
  const int index = aCombo->currentIndex();
  // Gives the stored value of the entry and not the caption on screen; without a choice it is
  // empty.
  return index >= 0 ? aCombo->itemData(index).toString() : QString();
}

// A picture of the product as it is stored: a file the user chose is read
// here, an address through the product manager. Nil when there is none.
biz::IBitmap PictureOf(const IResPath& aPath, const Ref<IProduct>& aProduct, int aIndex,
                       const Ref<IProductPropertyRule>& aRule, const std::string& aEntry) {
  if (vostra::TUserFiles::IsUserFile(aEntry)) {
    QFile file(Q(aEntry));
    // A file over the limit counts as no picture. The read below is bounded as well, so a file
    // that grows after this check still cannot bring in more than kMaxFileBytes.
    if (!file.open(QIODevice::ReadOnly) || file.size() > TFrmAddImage::kMaxFileBytes)
      return nullptr;
    const QByteArray bytes = file.read(TFrmAddImage::kMaxFileBytes);
    return biz::TBitmap::CreateFromBytes(std::string_view(bytes.constData(), bytes.size()));
  }
  if (!biz::TResPathUtils::IsProductPath(aPath)) return nullptr;
  return biz::BizProductManager()->GetProductImage(aPath, aProduct, aIndex, aRule);
}

}  // namespace

// --- What a load of the rows brings ----------------------------------------

// Runs on the load's worker: finds the rule of the store and class, builds
// it, lists the rows the editor shows and reads the industries' names.
class TfrmNewGoods::TLoad : public vostra::TArcObject {
 public:
  // In.
  IResPath StorePath;
  Ref<IProduct> Product;  // a copy
  std::string ClassId;
  bool Distribution = false;
  // Out.
  IResPath RulePath;
  Ref<biz::IProductRule> Rule;
  Ref<vostra::IResVisitor> Visitor;
  // For a distribution product: its class and the rule that holds it.
  std::string FoundClassId;
  std::string ClassIdRuleId;
  std::map<std::string, std::string> IndustryNames;

  // Works on the members alone and touches no widget. A missing step leaves its result nil:
  // without Rule, RowsLoaded shows a message; without Visitor, it returns silently.
  void Execute(vostra::PtrError aError) {
    auto* rules = biz::BizProductRuleLibraryManager();
    std::string classId = ClassId;
    if (Distribution) {
      // Finding the class takes two steps: the rule stored under kClassOfClassIdRule tells which
      // property holds the class id, and the product's value of that property then picks the rule
      // for the rows.
      const IResPath classes = rules->SearchRulePath(StorePath, kClassOfClassIdRule);
      const Ref<biz::IProductRule> classRule = classes ? rules->GetRule(classes) : nullptr;
      const Ref<IProductPropertyRule> idRule =
          classRule ? classRule->OProductRule()->ClassIdRule() : nullptr;
      classId = idRule ? vostra::Trim(idRule->OProductPropertyRule()->GetRawValue(Product)) : "";
      // After trimming, " 1 " counts as "1", while "7" or an empty value becomes "0".
      if (classId != kDefaultClass && classId != kOtherClass) classId = kDefaultClass;
      FoundClassId = classId;
      if (idRule) ClassIdRuleId = idRule->OProductPropertyRule()->Id;
    }
    RulePath = rules->SearchRulePath(StorePath, classId);
    Rule = RulePath ? rules->GetRule(RulePath) : nullptr;
    if (!Rule) return;
    Visitor =
        biz::BizResourceManager()->List(RulePath, biz::ResType_ProductPropertyRule,
                                        MakeRef<biz::TListProductPropertyRuleOption>(true), aError);
    const biz::TProductRule& rule = *Rule->OProductRule();
    // The industry names are looked up here, so that FillRow only has to read a map on the user
    // interface's thread. A name that cannot be found gets no entry, and the row's button then
    // shows the rule's hint.
    for (int i = 0; i < rule.Count(); ++i) {
      TProductPropertyRule& property = *rule.GetPropertyRule(i)->OProductPropertyRule();
      if (property.Type() != biz::pprtString || property.Style != biz::pprsProductIndustry)
        continue;
      const std::string id = property.GetRawValue(Product);
      if (id.empty()) continue;
      // The associated rule holds the id of the industry one level up, which IndustryPath needs to
      // find the second level.
      const Ref<IProductPropertyRule> parent = rule.RuleOf(property.AssociationRuleId);
      const std::string parentId =
          parent ? parent->OProductPropertyRule()->GetRawValue(Product) : std::string();
      const IResPath path = IndustryPath(parentId, id);
      if (const auto industry = path ? biz::BizConfigManager()->GetIndustry(path) : nullptr)
        IndustryNames[property.Id] = industry->OIndustry()->Name;
    }
  }

 protected:
  ~TLoad() override = default;
};

// --- What a save brings ------------------------------------------------------

// Runs on the save's worker: uploads the pictures and files the user chose
// and saves the product. What it uploaded stays in Product also when a
// later step fails.
class TfrmNewGoods::TSave : public vostra::TArcObject {
 public:
  IResPath Path;
  Ref<IProduct> Product;
  Ref<biz::IProductRule> Rule;
  Ref<vostra::IError> Error;
  bool Saved = false;

  // Uploads come first, because the product has to be saved with the addresses and not with local
  // file names. The first failure returns with Saved still false and SaveProduct not called; Error
  // was handed to the call that failed.
  void Execute() {
    auto* products = biz::BizProductManager();
    const biz::TProductRule& rule = *Rule->OProductRule();
    for (int i = 0; i < rule.Count(); ++i) {
      const Ref<IProductPropertyRule> property = rule.GetPropertyRule(i);
      TProductPropertyRule& current = *property->OProductPropertyRule();
      // Rules without EditNeed are passed over, so nothing is uploaded for them.
      if (!current.EditNeed) continue;
      if (auto* images = As<biz::TProductImageListPropertyRule>(property)) {
        vostra::TStringList urls = images->GetAsUrlArray(Product);
        bool uploaded = true;
        for (std::size_t index = 0; index < urls.size() && uploaded; ++index) {
          // Entries that are addresses already are left alone. For file a, address b, file c, the
          // uploads are a and c; if c fails, the list holds the new address of a, then b, then
          // still the file c.
          if (!vostra::TUserFiles::IsUserFile(urls[index])) continue;
          std::string url;
          uploaded = products->UpdateProductImage(Path, Product, static_cast<int>(index), property,
                                                  url, &Error);
          if (uploaded) urls[index] = url;
          // Kept as far as it got, so that no picture goes up twice.
          images->SetAsUrlArray(Product, urls);
        }
        // The associated rule repeats the first picture of the list. It is set before the return
        // below, so it matches the list after a failed upload too.
        if (const Ref<IProductPropertyRule> first = rule.RuleOf(current.AssociationRuleId))
          first->OProductPropertyRule()->SetRawValue(Product, urls.empty() ? "" : urls.front());
        if (!uploaded) return;
      } else if (current.Type() == biz::pprtString && current.Style == biz::pprsFile) {
        const std::string file = current.GetRawValue(Product);
        // A value that is no newly chosen file, such as an address from an earlier save or an
        // empty one, needs no upload.
        if (!vostra::TUserFiles::IsUserFile(file)) continue;
        std::string url;
        if (!products->UpdateProductFile(Path, Product, property, url, &Error)) return;
        current.SetRawValue(Product, url);
      }
    }
    Saved = products->SaveProduct(Path, Product, Rule, &Error) != nullptr;
  }

 protected:
  ~TSave() override = default;
};

// --- The rows ------------------------------------------------------------------

// Describes and fills the rows of property-rule paths.
class TfrmNewGoods::TDelegate : public TObjectAdapter::TItemDelegateBase {
 public:
  explicit TDelegate(TfrmNewGoods* aOwner) : FOwner(aOwner) {}

  // Chooses in two steps: type and style of the rule give a row style, and the row style gives the
  // widget class and, for memos, a greater height. Combinations that are not listed end as a plain
  // input row. Without an owner or a rule the base class decides.
  bool DescribeItem(const Ref<IArcObject>& aObject, TAdapterItemClass& aItemClass, int& aItemHeight,
                    QString& aItemStyleName, TAdapterItemType& aItemType) override {
    const IResPath path = vostra::RefCast<vostra::TResPath>(aObject);
    const Ref<IProductPropertyRule> rule = FOwner && path ? FOwner->RuleOfRow(path) : nullptr;
    if (!rule)
      return TItemDelegateBase::DescribeItem(aObject, aItemClass, aItemHeight, aItemStyleName,
                                             aItemType);
    const TProductPropertyRule& property = *rule->OProductPropertyRule();
    aItemType = aitCustomStyle;
    aItemHeight = TGoodsPropertyRow::kRowHeight;
    const char* style = kStyleGoodsEnter;
    switch (property.Type()) {
      case biz::pprtString: {
        const auto* text = As<biz::TProductStringPropertyRule>(rule);
        switch (property.Style) {
          case biz::pprsNormal:
            // From two lines on a text gets the memo; one line stays the plain input. Text is used
            // unchecked, so a rule of type pprtString has to be a TProductStringPropertyRule.
            if (text->LineNum() >= 2) style = kStyleGoodsMemo;
            break;
          case biz::pprsProductIndustry: style = kStyleGoodsButton; break;
          case biz::pprsProductGroup: style = kStyleGoodsComBoedit; break;
          case biz::pprsFile: style = kStyleGoodsFile; break;
          case biz::pprsComboListComplex: style = kStyleGoodsMoney; break;
          default: break;
        }
        break;
      }
      case biz::pprtCurrency:
        if (property.Style == biz::pprsComboListComplex) style = kStyleGoodsMoney;
        break;
      case biz::pprtImageList:
        // Pictures have a widget class of their own and no style name, so this case returns before
        // the mapping below.
        aItemClass = TAdapterItemClass::Of<TFrmAddImage>();
        aItemHeight = TFrmAddImage::kCellHeight;
        aItemStyleName.clear();
        return true;
      case biz::pprtComboList: style = kStyleGoodsComBobox; break;
      default: break;
    }
    aItemStyleName = QString::fromLatin1(style);
    // These comparisons are between pointers, not texts. They hold because style is set only from
    // the same constants; a string literal assigned above could fail to match.
    if (style == kStyleGoodsMemo) {
      aItemClass = TAdapterItemClass::Of<TGoodsMemoRow>();
      aItemHeight = TGoodsPropertyRow::kMemoHeight;
    } else if (style == kStyleGoodsButton) {
      aItemClass = TAdapterItemClass::Of<TGoodsButtonRow>();
    } else if (style == kStyleGoodsComBoedit) {
      aItemClass = TAdapterItemClass::Of<TGoodsComBoeditRow>();
    } else if (style == kStyleGoodsFile) {
      aItemClass = TAdapterItemClass::Of<TGoodsFileRow>();
    } else if (style == kStyleGoodsMoney) {
      aItemClass = TAdapterItemClass::Of<TGoodsMoneyRow>();
    } else if (style == kStyleGoodsComBobox) {
      aItemClass = TAdapterItemClass::Of<TGoodsComBoboxRow>();
    } else {
      aItemClass = TAdapterItemClass::Of<TGoodsEnterRow>();
    }
    return true;
  }

  // RuleOfRow looks in FProductRule, so RowsLoaded has to set that before it fills the list. An
  // object without an owner, path or rule leaves the row unfilled and still reports success.
  bool UpdateItem(const Ref<IArcObject>& aObject, const Ref<IAdapterItem>& aItem) override {
    const IResPath path = vostra::RefCast<vostra::TResPath>(aObject);
    if (!FOwner || !path) return true;
    if (const Ref<IProductPropertyRule> rule = FOwner->RuleOfRow(path))
      FOwner->FillRow(rule, aItem->GetItem());
    return true;
  }

  void ClearOwner() { FOwner = nullptr; }

 protected:
  ~TDelegate() override = default;

 private:
  QPointer<TfrmNewGoods> FOwner;
};

// --- The dialog ----------------------------------------------------------------

TfrmNewGoods::TfrmNewGoods(IResPath aGroupPath, Ref<vostra::IResVisitor> aGroupVisitor,
                           const TFrmPosition& aPosition)
    : TGoodsDialog(aPosition),
      FGroupVisitor(std::move(aGroupVisitor)),
      FGroupPath(std::move(aGroupPath)) {
  setObjectName("frmNewGoods");
  // exec frees the form when it ends, so DoNew and DoEdit return its result code and do not touch
  // the form afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  resize(kFormWidth, height());

  TitleText = new QLabel(QString::fromUtf8(kCaptionAddGoods), Panel1);
  TitleText->setObjectName("TitleText");
  ToText = new QLabel(QString::fromUtf8(kTextGoodsTo), Panel1);
  ToText->setObjectName("ToText");
  PlatformName = new QLabel(QString::fromUtf8(kTextDefaultPlatformName), Panel1);
  PlatformName->setObjectName("PlatformName");
  PlatformName->setTextFormat(Qt::PlainText);
  int at = 0;
  for (QLabel* label : {TitleText, ToText, PlatformName}) {
    TSkin::SetStyleLookup(label, "GoodsTitle");
    // The labels go to positions 0, 1 and 2, ahead of whatever the title layout already holds.
    TitleLayout()->insertWidget(at++, label);
    AddDragHandle(label);
  }
  setWindowTitle(TitleText->text());

  VSProperty = new QScrollArea(Panel2);
  VSProperty->setObjectName("VSProperty");
  TSkin::SetStyleLookup(VSProperty, "GoodsProperties");
  VSProperty->setWidgetResizable(true);
  VSProperty->setFrameShape(QFrame::NoFrame);
  VSProperty->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget();
  content->setObjectName("VSPropertyContent");
  TSkin::SetStyleLookup(content, "GoodsPropertiesContent");
  VSProperty->setWidget(content);
  ClientLayout()->addWidget(VSProperty, 1);

  const TDialogButtons bottom =
      MakeDialogButtons(Panel2, "BtnOk", kTextButtonSave, QMargins(20, 10, 20, 12));
  bottom.Bar->setObjectName("BottomBar");
  TSkin::SetStyleLookup(bottom.Bar, "GoodsBottomBar");
  BtnOk = bottom.Ok;
  BtnCancel = bottom.Cancel;
  ClientLayout()->addWidget(bottom.Bar);
  connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  FormCreate();
}

TfrmNewGoods::~TfrmNewGoods() {
  // Later results find nobody: the refresh, the rows' delegate, the pictures.
  ++FLoadGeneration;
  if (FRefresh) FRefresh->ClearOwner();
  if (FDelegate) FDelegate->ClearOwner();
  // The list lets go of VSProperty while it still exists; as a child widget it is deleted later,
  // in the base class's destructor.
  if (FWorker) FWorker->SetListControl(nullptr);
}

void TfrmNewGoods::FormCreate() {
  FAdapter = MakeRef<TResVisitorAdapter>();
  FDelegate = MakeRef<TDelegate>(this);
  FAdapter->SetItemDelegate(FDelegate);
  FRefresh = MakeRef<TListRefresh>(Panel2);
  // Captures nothing of the dialog: all the work needs travels inside the TLoad object, so the
  // worker thread does not reach into the form.
  FRefresh->SetNormalExecuting([](const Ref<IArcObject>& aData, vostra::PtrError aError) {
    if (auto load = vostra::RefCast<TLoad>(aData)) load->Execute(aError);
  });
  // This handler and the next hold a bare pointer to the dialog, which is why the destructor has
  // to clear the owner of FRefresh.
  FRefresh->SetNormalUpdate([this](int, const Ref<IArcObject>& aData) {
    if (auto load = vostra::RefCast<TLoad>(aData)) RowsLoaded(*load);
  });
  // A load that found no rows (no rule, a failed list) leaves nothing to edit.
  FRefresh->SetNormalComplete([this](int, const Ref<IArcObject>&) {
    if (!FRowsLoaded) done(mrCancel);
  });
  FWorker = MakeRef<TAdapterListWorker>();
  FWorker->SetListControl(VSProperty);
  FWorker->SetAdapter(FAdapter);
  FTabControl.clear();
}

// For a new product aPath is the store, and FPath becomes the folder of products below it.
// FIsNewProduct keeps RowsLoaded from checking the product, so an untouched form does not open
// full of error marks.
int TfrmNewGoods::DoNew(const IResPath& aPath, const IResPath& aGroupPath,
                        const Ref<vostra::IResVisitor>& aGroupVisitor,
                        const TFrmPosition& aPosition) {
  auto* form = new TfrmNewGoods(aGroupPath, aGroupVisitor, aPosition);
  form->FIsNewProduct = true;
  form->FStorePath = aPath;
  form->FPath = biz::BizProductManager()->ProductFolderPath(aPath);
  form->FProduct = biz::BizProductManager()->CreateProduct();
  return form->exec();
}

// Here aPath is the product itself, and the store is derived from it. The form holds the caller's
// product and not a copy; BtnOkClick makes the copy that is saved. A nil product is replaced by a
// fresh one.
int TfrmNewGoods::DoEdit(const IResPath& aPath, const IResPath& aGroupPath,
                         const Ref<IProduct>& aPrduct,
                         const Ref<vostra::IResVisitor>& aGroupVisitor,
                         const TFrmPosition& aPosition, const std::string& aPlatformName) {
  auto* form = new TfrmNewGoods(aGroupPath, aGroupVisitor, aPosition);
  form->FPath = aPath;
  form->FStorePath = biz::TResPathUtils::PlatformPath(aPath);
  form->FProduct = aPrduct ? aPrduct : biz::BizProductManager()->CreateProduct();
  form->FDistribution = biz::TResPathUtils::IsFenxiaoPlatformPath(
      biz::BizRealPlatformManager()->RealPlatformPathByPath(aPath));
  form->TitleText->setText(QString::fromUtf8(kCaptionEditGoods));
  form->setWindowTitle(form->TitleText->text());
  form->PlatformName->setText(Q(aPlatformName));
  return form->exec();
}

// The first load asks with an empty class id; for a distribution product TLoad replaces it with
// the id it finds.
void TfrmNewGoods::FormShow() { LoadRows(std::string(), FDistribution); }

// Leaves out controls whose widgets are gone, so positions in the result can differ from those in
// FTabControl.
std::vector<QWidget*> TfrmNewGoods::TabControls() const {
  std::vector<QWidget*> controls;
  for (const QPointer<QWidget>& control : FTabControl)
    if (control) controls.push_back(control);
  return controls;
}

// Clearing FRowsLoaded makes BtnOkClick do nothing until the new rows stand. The raised generation
// makes pictures that were requested for earlier rows count as outdated.
void TfrmNewGoods::LoadRows(const std::string& aClassId, bool aDistribution) {
  FRowsLoaded = false;
  ++FLoadGeneration;
  auto load = MakeRef<TLoad>();
  load->StorePath = FStorePath;
  // The worker gets its own copy, since FProduct can change on the user interface's thread while
  // the load runs.
  load->Product = FProduct->OProduct()->Copy();
  load->ClassId = aClassId;
  load->Distribution = aDistribution;
  FRefresh->RefreshNormal(-1, load);
}

// The last id of a row's path is the id of its rule. Nil until the first load has set
// FProductRule.
Ref<IProductPropertyRule> TfrmNewGoods::RuleOfRow(const IResPath& aPath) const {
  return FProductRule ? FProductRule->OProductRule()->RuleOf(biz::TResPathUtils::LastId(aPath))
                      : nullptr;
}

// Checks the whole result before the first row is built, then stores the rule, fills the list and,
// for an existing product, marks what is invalid already. FRowsLoaded stays false on each early
// return, and the refresh's completion then cancels the dialog.
void TfrmNewGoods::RowsLoaded(TLoad& aLoad) {
  if (!aLoad.Rule) {
    TUiUtils::AlertErrorMsgDlg(kTextMissingProductRule);
    return;
  }
  if (!aLoad.Visitor) return;
  FProductRulePath = aLoad.RulePath;
  FProductRule = aLoad.Rule;
  FIndustryNames = aLoad.IndustryNames;
  // Writes the class TLoad settled on into the product, so that the rows show it and a save
  // carries it. An id such as "7" has become "0" by now.
  if (!aLoad.ClassIdRuleId.empty())
    FProduct->OProduct()->Propertys.AddOrSetValue(aLoad.ClassIdRuleId, aLoad.FoundClassId);
  // Every row needs its rule, of a kind the editor builds.
  for (int row = 0; row < aLoad.Visitor->Count(); ++row) {
    aLoad.Visitor->Move(row);
    const Ref<IProductPropertyRule> rule = RuleOfRow(aLoad.Visitor->Current());
    if (!rule || !IsBuilt(rule->OProductPropertyRule()->Type())) {
      RowWithoutRule();
      return;
    }
  }
  FRowsLoaded = true;
  // FillList leads to FillRow, which appends to both lists, so they have to be empty before it.
  // Right after it the first control is taken as the focus, which needs the rows to be filled by
  // then.
  FTabControl.clear();
  FRows.clear();
  FAdapter->SetVisitor(aLoad.Visitor, false);
  FWorker->FillList();
  QWidget* focus = FTabControl.empty() ? nullptr : FTabControl.front().data();
  // An existing product may break the rules before anything is typed. Its invalid rows are marked
  // at once, and focus moves from the first control to the first invalid one.
  if (!FIsNewProduct) {
    std::map<std::string, std::string> invalid;
    std::string first;
    biz::BizProductManager()->VerifyProduct(
        FProduct, FProductRule, first,
        [&invalid](const Ref<IProductPropertyRule>& aRule, bool aFailed) {
          // The check reports only that a rule failed, so the text stays empty and MarkRows
          // chooses one.
          if (aFailed) invalid.emplace(aRule->OProductPropertyRule()->Id, std::string());
        });
    if (!invalid.empty() && !MarkRows(invalid, &focus)) {
      RowWithoutRule();
      return;
    }
  }
  // The rows came while the waiting overlay covers them: the focus goes to
  // them once it went.
  QMetaObject::invokeMethod(
      this, [this, target = QPointer<QWidget>(focus)] { FocusControl(target); },
      Qt::QueuedConnection);
}

// For rows and rules that do not fit together: the form cannot be read or saved correctly, so it
// reports an error and ends with mrCancel.
void TfrmNewGoods::RowWithoutRule() {
  FRowsLoaded = false;
  TUiUtils::AlertErrorMsgDlg(kTitleError);
  done(mrCancel);
}

// The order of the calls is the order in which Tab and Enter move. Keys arrive at the child that
// has the focus and not at its container, so each focusable child gets the filter too; FocusNext
// finds the control it belongs to. Children created later are not covered.
void TfrmNewGoods::AddTabControl(QWidget* aControl) {
  FTabControl.emplace_back(aControl);
  aControl->installEventFilter(this);
  for (QWidget* child : aControl->findChildren<QWidget*>())
    if (child->focusPolicy() != Qt::NoFocus) child->installEventFilter(this);
}

void TfrmNewGoods::FillRow(const Ref<IProductPropertyRule>& aRule, QWidget* aRow) {
  if (!aRow) return;
  const TProductPropertyRule& rule = *aRule->OProductPropertyRule();
  // ReadRows, MarkRows and Saved find the rule of a row by this tag, so it has to be set before
  // the row enters FRows.
  TTags::SetTagString(aRow, Q(rule.Id));
  FRows.emplace_back(aRow);
  if (auto* frame = qobject_cast<TFrmAddImage*>(aRow)) {
    FillImages(aRule, *frame);
    AddTabControl(frame);
    return;
  }
  auto* row = qobject_cast<TGoodsPropertyRow*>(aRow);
  // A widget of another class stays in FRows, but reading and marking pass over it.
  if (!row) return;
  // The inputs are named by their rule.
  if (row->Edit) row->Edit->setObjectName("Edt_" + Q(rule.Id));
  if (row->Memo) row->Memo->setObjectName("Mem_" + Q(rule.Id));
  if (row->Combo) row->Combo->setObjectName("Com_" + Q(rule.Id));
  row->SetCaption(Q(rule.Caption), MustInputOf(rule));
  row->setToolTip(Q(rule.Hint));
  const QString value = Q(rule.GetRawValue(FProduct));
  switch (rule.Type()) {
    case biz::pprtString:
      switch (rule.Style) {
        case biz::pprsProductIndustry: {
          const Ref<IProductPropertyRule> parent =
              FProductRule->OProductRule()->RuleOf(rule.AssociationRuleId);
          // The form keeps a single pair of industry ids, which ReadRows writes back. A second
          // industry row would overwrite it.
          FFirstIndustry =
              parent ? parent->OProductPropertyRule()->GetRawValue(FProduct) : std::string();
          FSecondIndustry = rule.GetRawValue(FProduct);
          const auto name = FIndustryNames.find(rule.Id);
          row->Button->setText(name != FIndustryNames.end() ? Q(name->second) : Q(rule.Hint));
          QPushButton* button = row->Button;
          connect(button, &QPushButton::clicked, this, [this, button] {
            TUiUtils::AlertGetIndustry(button, [this, button](const IResPath& aPath) {
              const IResPath parent = aPath->Parent();
              // A choice on the second level gives both ids: the path ending in 3, 15 sets "3" and
              // "15". When the parent is no industry, the first id is emptied so that no former
              // parent remains.
              FFirstIndustry = biz::TResPathUtils::IsIndustryPath(parent)
                                   ? biz::TResPathUtils::LastId(parent)
                                   : std::string();
              FSecondIndustry = biz::TResPathUtils::LastId(aPath);
              button->setText(Q(biz::BizResourceManager()->LastTitle(aPath)));
            });
          });
          break;
        }
        case biz::pprsProductGroup: FillGroups(rule, *row); break;
        case biz::pprsFile: {
          row->Edit->setText(value);
          row->Edit->setPlaceholderText(Q(rule.Hint));
          // The tag holds the file or address that counts: ReadRows takes the tag of this edit and
          // not its text. Whoever changes one has to change the other.
          TTags::SetTagString(row->Edit, value);
          QLineEdit* edit = row->Edit;
          const QString caption = Q(rule.Caption);
          connect(row->Browse, &QPushButton::clicked, this, [this, edit, caption] {
            const QString file = ChooseUserFile(this, caption, QString());
            if (file.isEmpty()) return;
            edit->setText(file);
            TTags::SetTagString(edit, file);
          });
          break;
        }
        default:
          if (row->Memo) {
            row->Memo->setPlainText(value);
            row->Memo->setPlaceholderText(Q(rule.Hint));
          } else {
            row->Edit->setText(value);
            row->Edit->setPlaceholderText(Q(rule.Hint));
          }
          break;
      }
      // FillMoneyType enters its combo box into the tab order at once, so it comes before the
      // row's own input, which is added at the end.
      if (row->MoneyType) FillMoneyType(rule, row->MoneyType);
      break;
    case biz::pprtCurrency: {
      // A cast to a reference throws when it fails, so a rule of type pprtCurrency has to be a
      // TProductCurrencyPropertyRule.
      auto& money = dynamic_cast<const biz::TProductCurrencyPropertyRule&>(rule);
      QLineEdit* edit = row->Edit;
      const int decimal = money.Decimal();
      TTags::SetTag(edit, decimal);
      edit->setPlaceholderText(Q(rule.Hint));
      edit->setText(Q(CurrencyShown(money.GetAsCurrency(FProduct))));
      // textEdited comes from typing and not from setText, so the correction does not call itself.
      // The text is set only when it differs, because setText moves the cursor to the end.
      connect(edit, &QLineEdit::textEdited, edit, [edit, decimal](const QString& aText) {
        const QString kept = Q(CurrencyTyped(aText.toStdString(), decimal));
        if (kept != aText) edit->setText(kept);
      });
      // Runs when the field is left. Enter is taken by eventFilter, but it moves the focus on, and
      // losing the focus raises editingFinished too.
      connect(edit, &QLineEdit::editingFinished, edit, [edit, decimal] {
        const QString left = Q(CurrencyLeft(edit->text().toStdString(), decimal));
        if (left != edit->text()) edit->setText(left);
      });
      if (row->MoneyType) FillMoneyType(rule, row->MoneyType);
      break;
    }
    case biz::pprtComboList: {
      auto& list = dynamic_cast<const biz::TProductComboListPropertyRule&>(rule);
      QComboBox* combo = row->Combo;
      FillEntries(combo, list);
      int index = FindEntry(combo, value);
      // An unlisted value that the rule allows stays what it is.
      if (index < 0 && list.CanEdit && !value.isEmpty()) {
        // With three entries in the list, the value becomes the fourth and index is 3. It serves
        // as caption and value alike, so ReadRows gets it back unchanged.
        combo->addItem(value, value);
        index = combo->count() - 1;
      }
      // Set for -1 as well: a combo box may select its first entry by itself when entries are
      // added, and that would look like a choice.
      combo->setCurrentIndex(index);
      // Only the combo box of the class rule reloads the rows. The signal activated is raised by
      // the user's choice and not by setCurrentIndex, so filling the row does not start another
      // load.
      const Ref<IProductPropertyRule> classRule = FProductRule->OProductRule()->ClassIdRule();
      if (classRule && classRule->OProductPropertyRule()->Id == rule.Id) {
        connect(combo, &QComboBox::activated, this,
                [this, combo, aRule](int) { ClassChanged(combo, aRule); });
      }
      break;
    }
    default: break;
  }
  // The input joins the tab order last, after its name, value and signals are in place.
  if (QWidget* input = row->Input()) AddTabControl(input);
}

// Shows names and keeps ids. With the groups A, B, C and B as the group passed to the dialog, a
// product without a group selects B at index 1, the value "C" selects index 2, and an unknown "D"
// selects nothing and stays as text.
void TfrmNewGoods::FillGroups(const TProductPropertyRule& aRule, TGoodsPropertyRow& aRow) {
  QComboBox* combo = aRow.Combo;
  combo->lineEdit()->setPlaceholderText(Q(aRule.Hint));
  FGroupIndex = -1;
  int current = -1;
  const std::string value = aRule.GetRawValue(FProduct);
  if (FGroupVisitor) {
    for (int i = 0; i < FGroupVisitor->Count(); ++i) {
      FGroupVisitor->Move(i);
      const IResPath path = FGroupVisitor->Current();
      const Ref<biz::IProductGroup> group = biz::BizProductManager()->GetProductGroup(path);
      const std::string name = group ? group->OProductGroup()->Name : std::string();
      combo->addItem(Q(name), QVariant::fromValue(Q(biz::TResPathUtils::LastId(path))));
      if (FGroupPath && vostra::TResPath::Equal(path, FGroupPath)) FGroupIndex = i;
      // The product names its group by name, or by id when it was saved here.
      if (current < 0 && !value.empty() &&
          (name == value || biz::TResPathUtils::LastId(path) == value))
        current = i;
    }
  }
  // The dialog's group is only a default for a product that names none; it does not replace a
  // value that matches no entry.
  if (current < 0 && value.empty()) current = FGroupIndex;
  combo->setCurrentIndex(current);
  // The text of an unlisted group stays in the edit, and ReadRows then stores that text rather
  // than an id.
  if (current < 0) combo->setEditText(Q(value));
}

void TfrmNewGoods::FillMoneyType(const TProductPropertyRule& aRule, QComboBox* aMoneyType) {
  const Ref<IProductPropertyRule> associated =
      FProductRule->OProductRule()->RuleOf(aRule.AssociationRuleId);
  auto* list = As<biz::TProductComboListPropertyRule>(associated);
  // Without an associated combo list the box stays empty and out of the tab order.
  if (!list) return;
  FillEntries(aMoneyType, *list);
  int index = FindEntry(aMoneyType, Q(list->GetRawValue(FProduct)));
  // A single entry leaves nothing to choose, so it is selected. That raises no activated signal;
  // for a currency row with an amount, ReadRows stores it.
  if (index < 0 && aMoneyType->count() == 1) index = 0;
  aMoneyType->setCurrentIndex(index);
  // The choice goes to the associated rule at once.
  connect(aMoneyType, &QComboBox::activated, this, [this, associated, aMoneyType](int) {
    associated->OProductPropertyRule()->SetRawValue(FProduct,
                                                    ChosenValue(aMoneyType).toStdString());
  });
  AddTabControl(aMoneyType);
}

void TfrmNewGoods::FillImages(const Ref<IProductPropertyRule>& aRule, TFrmAddImage& aFrame) {
  auto* images = As<biz::TProductImageListPropertyRule>(aRule);
  // The frame has kSlots places at most, so a larger Max of the rule is cut down to that, and the
  // loop below shows no more pictures than MaxImage.
  aFrame.SetMaxImage(std::min(images->Max, TFrmAddImage::kSlots));
  aFrame.MustInput->setVisible(images->Min > 0);
  aFrame.setToolTip(Q(images->Hint));
  const vostra::TStringList urls = images->GetAsUrlArray(FProduct);
  QPointer<TFrmAddImage> frame(&aFrame);
  const int generation = FLoadGeneration;
  for (std::size_t i = 0; i < urls.size() && static_cast<int>(i) < aFrame.MaxImage(); ++i) {
    // Slots follow the positions in the list, so an empty entry leaves a gap and the pictures
    // after it do not move up.
    if (urls[i].empty()) continue;
    const QString url = Q(urls[i]);
    // The slot gets its address at once and without a picture, which Ui_SetLoadedImage brings
    // later.
    aFrame.Ui_UpdateImageList(static_cast<int>(i), nullptr, url);
    // The pictures come one after the other on a queue of their own, each
    // into its slot as it arrives.
    if (!FPictureQueue) FPictureQueue = TProgressQueue::CreateQueue();
    ++FPicturesOnTheWay;
    auto picture = std::make_shared<biz::IBitmap>();
    // The first function runs on the queue and works on captured values and a copy of the product.
    // The shared pointer carries the picture to the second function, which is the one that touches
    // the dialog.
    TProgressUtils::Progress(
        FPictureQueue,
        [picture, path = FPath, product = FProduct->OProduct()->Copy(), index = static_cast<int>(i),
         rule = aRule, entry = urls[i]](const Ref<IUiQueue>&) {
          *picture = PictureOf(path, product, index, rule, entry);
        },
        [self = QPointer<TfrmNewGoods>(this), frame, picture, url, generation] {
          if (!self) return;
          // Counts down before the result is judged, so outdated pictures are counted too. With
          // the last one the queue is given up, and a later load creates a new one.
          if (--self->FPicturesOnTheWay == 0) self->FPictureQueue = nullptr;
          // When a class change has raised the generation from 1 to 2, a picture requested under 1
          // is dropped here. The frame is checked on its own, since its row may be deleted while
          // the dialog lives on.
          if (frame && self->FLoadGeneration == generation) frame->Ui_SetLoadedImage(url, *picture);
        });
  }
}

void TfrmNewGoods::ClassChanged(QComboBox* aCombo, const Ref<IProductPropertyRule>& aRule) {
  const std::string classId = ChosenValue(aCombo).toStdString();
  // Has to come before ReadRows, which writes the combo box's new value into FProduct; compared
  // after that, the two would be equal. Choosing the current class again ends here.
  if (classId == aRule->OProductPropertyRule()->GetRawValue(FProduct)) return;
  // Another choice in the old box must not start a second change while the rows are replaced.
  disconnect(aCombo, nullptr, this, nullptr);
  // What was typed so far stays for the rows of the new class.
  std::map<std::string, std::string> ignored;
  // Unchecked, so that half-typed values are kept as they are, and into FProduct itself, because
  // LoadRows copies it for the worker and FillRow reads it again.
  ReadRows(FProduct, false, ignored);
  aRule->OProductPropertyRule()->SetRawValue(FProduct, classId);
  FTabControl.clear();
  FRows.clear();
  if (FWorker->List()) FWorker->List()->Clear();
  // Passing false makes TLoad use the chosen class; with true it would look up the class by itself
  // and ignore this one.
  LoadRows(classId, false);
}

void TfrmNewGoods::FocusControl(QWidget* aControl) {
  // Nil when the load gave no control, or when the widget was deleted before the queued call ran.
  if (!aControl) return;
  if (auto* frame = qobject_cast<TFrmAddImage*>(aControl))
    frame->FocusFirstSlot();
  else
    aControl->setFocus(Qt::TabFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(aControl)) edit->selectAll();
  if (auto* combo = qobject_cast<QComboBox*>(aControl); combo && combo->lineEdit())
    combo->lineEdit()->selectAll();
  // Moving the focus by code does not make sure that the row is in view, so the area is scrolled
  // to it.
  VSProperty->ensureWidgetVisible(aControl, 0, 0);
}

// Goes round in a circle: with three controls, the third leads to the first, and an unknown source
// starts at the first too. A child counts as the control that contains it, so Tab inside a picture
// frame leaves the whole frame. The dialog's buttons are not in the circle.
void TfrmNewGoods::FocusNext(QObject* aFrom) {
  const std::vector<QWidget*> controls = TabControls();
  if (controls.empty()) return;
  auto owner = std::find_if(controls.begin(), controls.end(), [aFrom](QWidget* control) {
    return control == aFrom || control->isAncestorOf(qobject_cast<QWidget*>(aFrom));
  });
  const std::size_t next =
      owner == controls.end() ? 0 : (owner - controls.begin() + 1) % controls.size();
  FocusControl(controls[next]);
}

bool TfrmNewGoods::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(aEvent);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool tab = key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier;
    // In a memo Enter has to make a new line, while Tab leaves it like the other inputs. Shift+Tab
    // is not handled here and goes on to Qt. Returning true also keeps Enter from pressing a
    // default button.
    if (tab || (enter && !qobject_cast<QPlainTextEdit*>(aWatched))) {
      FocusNext(aWatched);
      return true;
    }
  }
  return TGoodsDialog::eventFilter(aWatched, aEvent);
}

// False means that a row has no rule and the form cannot be used. Refused values do not stop the
// reading: they are gathered in aInvalid under the row's id. With aChecked the text and list
// values go through SetAsString, which may refuse them; without it they are stored raw.
bool TfrmNewGoods::ReadRows(const Ref<IProduct>& aProduct, bool aChecked,
                            std::map<std::string, std::string>& aInvalid) {
  const biz::TProductRule& productRule = *FProductRule->OProductRule();
  for (const QPointer<QWidget>& row : FRows) {
    if (!row) continue;
    const std::string id = TTags::TagString(row).toStdString();
    const Ref<IProductPropertyRule> ruleRef = productRule.RuleOf(id);
    if (!ruleRef) return false;
    TProductPropertyRule& rule = *ruleRef->OProductPropertyRule();
    // A refusal of a row's value, or of its associated rule's, marks the row.
    auto set = [&](TProductPropertyRule& aTarget, const std::string& aValue) {
      try {
        if (aChecked)
          aTarget.SetAsString(aProduct, aValue);
        else
          aTarget.SetRawValue(aProduct, aValue);
      } catch (const biz::EProductRule& e) {
        // emplace keeps the first message of a row. The id is the row's own even when the
        // associated rule refused, because that rule may have no row to mark.
        aInvalid.emplace(id, e.what());
      }
    };
    auto setAssociated = [&](const std::string& aValue) {
      // A rule without an associated one is normal, and the value is then dropped.
      if (const Ref<IProductPropertyRule> other = productRule.RuleOf(rule.AssociationRuleId))
        set(*other->OProductPropertyRule(), aValue);
    };
    if (auto* frame = qobject_cast<TFrmAddImage*>(row)) {
      vostra::TStringList files;
      for (const QString& file : frame->Ctrl_GetImageFileList())
        files.push_back(file.toStdString());
      if (auto* images = dynamic_cast<biz::TProductImageListPropertyRule*>(&rule))
        images->SetAsUrlArray(aProduct, files);
      // Keeps the associated rule equal to the first picture, or empty without pictures, as TSave
      // does after the upload.
      setAssociated(files.empty() ? std::string() : files.front());
      continue;
    }
    auto* panel = qobject_cast<TGoodsPropertyRow*>(row);
    if (!panel) continue;
    switch (rule.Type()) {
      case biz::pprtString:
        if (rule.Style == biz::pprsProductIndustry) {
          setAssociated(FFirstIndustry);
          set(rule, FSecondIndustry);
        } else if (rule.Style == biz::pprsProductGroup) {
          // An editable combo box can keep its index while the user types over the text, so both
          // are compared. With the entry "Shoes" of id "7" selected, the row gives "7"; after
          // typing "Shoes2" it gives "Shoes2", a name and not an id.
          const int index = panel->Combo->currentIndex();
          const QString typed = panel->Combo->currentText();
          set(rule, index >= 0 && typed == panel->Combo->itemText(index)
                        ? ChosenValue(panel->Combo).toStdString()
                        : typed.toStdString());
        } else if (rule.Style == biz::pprsFile) {
          set(rule, TTags::TagString(panel->Edit).toStdString());
        } else {
          set(rule, (panel->Memo ? panel->Memo->toPlainText() : panel->Edit->text()).toStdString());
        }
        break;
      case biz::pprtCurrency: {
        auto& money = dynamic_cast<biz::TProductCurrencyPropertyRule&>(rule);
        const std::string text = panel->Edit->text().toStdString();
        vostra::TCurrency amount;
        // An empty field clears the value; a required one then fails the check.
        if (text.empty()) {
          money.Clear(aProduct);
          break;
        }
        // An unchecked read keeps the text even when it is no number. A checked one marks the row
        // when TryParse fails, without a message, so that MarkRows chooses the text.
        if (!aChecked)
          money.SetRawValue(aProduct, text);
        else if (vostra::TCurrency::TryParse(text, amount))
          money.SetAsCurrency(aProduct, amount);
        else
          aInvalid.emplace(id, std::string());
        if (panel->MoneyType) setAssociated(ChosenValue(panel->MoneyType).toStdString());
        break;
      }
      case biz::pprtComboList: set(rule, ChosenValue(panel->Combo).toStdString()); break;
      default: break;
    }
  }
  return true;
}

// Visits the rows in their order and sets the error state of each, so marks from an earlier try
// disappear once their value is accepted. False means that a row has no rule.
bool TfrmNewGoods::MarkRows(const std::map<std::string, std::string>& aInvalid,
                            QWidget** aFirstInvalid) {
  QWidget* firstInvalid = nullptr;
  for (const QPointer<QWidget>& row : FRows) {
    if (!row) continue;
    const std::string id = TTags::TagString(row).toStdString();
    const Ref<IProductPropertyRule> rule = FProductRule->OProductRule()->RuleOf(id);
    if (!rule) return false;
    const auto invalid = aInvalid.find(id);
    QString text;
    if (invalid != aInvalid.end()) {
      // The rule's own InputHint comes first, then the message of the refusal, then the general
      // text.
      const std::string& hint = rule->OProductPropertyRule()->InputHint;
      text = Q(!hint.empty()              ? hint
               : !invalid->second.empty() ? invalid->second
                                          : std::string(kTextInvalidInput));
    }
    const bool shown = invalid != aInvalid.end();
    if (auto* frame = qobject_cast<TFrmAddImage*>(row)) {
      frame->SetErrorText(text, shown);
      if (shown && !firstInvalid) firstInvalid = frame;
    } else if (auto* panel = qobject_cast<TGoodsPropertyRow*>(row)) {
      panel->SetErrorText(text, shown);
      if (shown && !firstInvalid) firstInvalid = panel->Input();
    }
  }
  // With aFirstInvalid the caller moves the focus itself, as RowsLoaded does after the waiting
  // overlay has gone; the pointer keeps its former value when no row is invalid. Without it the
  // focus moves at once.
  if (aFirstInvalid) {
    if (firstInvalid) *aFirstInvalid = firstInvalid;
  } else if (firstInvalid) {
    FocusControl(firstInvalid);
  }
  return true;
}

void TfrmNewGoods::BtnOkClick() {
  // Rows that are still loading, or whose load failed, must not be read.
  if (!FProductRule || !FRowsLoaded) return;
  // Reading into a copy leaves FProduct as it was when a value is refused or the save fails.
  const Ref<IProduct> copy = FProduct->OProduct()->Copy();
  std::map<std::string, std::string> invalid;
  if (!ReadRows(copy, true, invalid)) {
    RowWithoutRule();
    return;
  }
  std::string first;
  biz::BizProductManager()->VerifyProduct(
      copy, FProductRule, first, [&invalid](const Ref<IProductPropertyRule>& aRule, bool aFailed) {
        // emplace does not overwrite, so a message from ReadRows survives when the same rule fails
        // here too.
        if (aFailed) invalid.emplace(aRule->OProductPropertyRule()->Id, std::string());
      });
  // Called without invalid rows as well, because that clears the marks of the last try.
  if (!MarkRows(invalid)) {
    RowWithoutRule();
    return;
  }
  if (!invalid.empty()) return;

  // The object carries all the worker needs and brings the result back. The dialog is held only by
  // a guarded pointer, since it may be gone when the save ends.
  auto save = MakeRef<TSave>();
  save->Path = FPath;
  save->Product = copy;
  save->Rule = FProductRule;
  TProgressUtils::ProgressHud(
      THudTarget(this), kTextSavingGoods, false, nullptr, nullptr,
      [save](const Ref<IProgressHud>&, const Ref<IUiQueue>&) { save->Execute(); },
      [self = QPointer<TfrmNewGoods>(this), save](const Ref<IProgressHud>&, bool) {
        if (self) self->Saved(*save);
      });
}

// The addresses go into the widgets and not into FProduct, because the next BtnOkClick reads the
// rows again.
void TfrmNewGoods::Saved(TSave& aSave) {
  // The addresses of what went up replace the chosen files, so that trying
  // again uploads nothing twice.
  const biz::TProductRule& rule = *FProductRule->OProductRule();
  for (const QPointer<QWidget>& row : FRows) {
    if (!row) continue;
    const Ref<IProductPropertyRule> property = rule.RuleOf(TTags::TagString(row).toStdString());
    if (!property) continue;
    if (auto* frame = qobject_cast<TFrmAddImage*>(row)) {
      if (auto* images = As<biz::TProductImageListPropertyRule>(property)) {
        // Taken from the saved copy: after a failure it holds addresses for what went up and local
        // files for the rest, so the next try goes on from there.
        const vostra::TStringList urls = images->GetAsUrlArray(aSave.Product);
        for (std::size_t i = 0; i < urls.size(); ++i)
          frame->Ctrl_SetFileUrl(static_cast<int>(i), Q(urls[i]));
      }
    } else if (auto* panel = qobject_cast<TGoodsPropertyRow*>(row);
               panel && panel->Browse && panel->Edit) {
      const QString value = Q(property->OProductPropertyRule()->GetRawValue(aSave.Product));
      panel->Edit->setText(value);
      // The tag is what ReadRows takes; with the text alone the old file would be uploaded again.
      TTags::SetTagString(panel->Edit, value);
    }
  }
  if (aSave.Saved) {
    done(mrOk);
    return;
  }
  // The dialog stays open after a failure, with its inputs kept, so the user can try again.
  TUiUtils::AlertSysErrorMsgDlg(aSave.Error, elStreamline);
}

}  // namespace ui
