/*
 * Builds the two-panel tab frame, keeps outdated background results away from a frame's lists, and
 * fills list rows with products and stores. A refresh runs its executing handler on a worker and
 * hands results to the other handlers only while the served control lives and the request's
 * version is the latest. The two delegates take a path and an adapter row, look the object up in
 * the business managers and write into the row widget's labels, found by object name through TRow.
 * An element that a row's style lacks is skipped, so one routine can serve several styles. Product
 * pictures arrive later through a queue, and a number kept on the label decides whether they still
 * belong there.
 */
#include "ui/kit/FrameBase.h"

#include <QDate>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>

#include <memory>
#include <optional>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/platform/PlatformManager.h"
#include "biz/product/ProductManager.h"
#include "biz/realplatform/RealPlatformManager.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/core/ParseNumber.h"
#include "ui/UiTexts.h"
#include "ui/kit/GoodsRow.h"
#include "ui/kit/ProductState.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/ListImpls.h"
#include "ui/kit/adapter/ShownRows.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

using vostra::IArcObject;
using vostra::Ref;

namespace {

constexpr const char* kElementDeleteGroup = "DeleteGroupLayout";
// The property rule of the date a store's product goes off the shelf.
constexpr const char* kRuleDownShelfTime = "downShelfTime";

}  // namespace

TFreBase::TFreBase(QWidget* aParent) : QWidget(aParent) {
  resize(kDesignWidth, kDesignHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  LeftPanel = new QWidget(this);
  LeftPanel->setObjectName("LeftPanel");
  TSkin::SetStyleLookup(LeftPanel, "leftbg");
  LeftPanel->setFixedWidth(kLeftPanelWidth);
  layout->addWidget(LeftPanel);

  ClientPanel = new QWidget(this);
  ClientPanel->setObjectName("ClientPanel");
  // Stretch 1 against LeftPanel's fixed 220 pixels: at the design width of 918 this panel gets
  // 698, and any further width goes to it.
  layout->addWidget(ClientPanel, 1);
}

int TFreBase::GetLeftWidth() const { return LeftPanel->width(); }

// An item outside a list, a row without a widget and a row style without the button are passed
// over silently, so the caller need not know which kind of row it has.
void TFreBase::UI_SetVisibleForDeleteGroupButton(QListWidgetItem* mItem, bool aValue) {
  if (!mItem || !mItem->listWidget()) return;
  QWidget* row = TShownRows::Of(mItem->listWidget())->RowWidget(mItem);
  if (!row) return;
  if (auto* element = row->findChild<QWidget*>(QLatin1String(kElementDeleteGroup)))
    element->setVisible(aValue);
}

void TFreBase::Init(const vostra::IResPath&) {}

void TFreBase::OnExit() {}

// --- TListRefresh -----------------------------------------------------------

void TListRefresh::SetNormalExecuting(TNormalExecuting aHandler) {
  // Workers copy this handler while the frame may be replacing it, so both sides take the lock.
  // The other handlers are set and called without one.
  std::lock_guard lock(FExecutingLock);
  FNormalExecuting = std::move(aHandler);
}

void TListRefresh::ClearOwner() {
  TRefreshBase::ClearOwner();
  // With FContent null, IsCurrent is false for every version, so results already on their way are
  // dropped from here on.
  FContent = nullptr;
  FListUpdate = nullptr;
  FNormalUpdate = nullptr;
  FNormalComplete = nullptr;
  FOnPageUpdate = nullptr;
  // Goes through the setter because a worker may be copying the handler at this moment. A copy
  // already taken still runs to its end, which is why that handler must not depend on the frame.
  SetNormalExecuting(nullptr);
}

// Copies the handler under the lock and calls it outside, so a long request does not hold up
// SetNormalExecuting or ClearOwner, and replacing the handler cannot destroy the one that is
// running. There is no version check here: an outdated request still does its work, and its result
// is dropped afterwards.
void TListRefresh::NormalExecuting(const Ref<IArcObject>& aData, vostra::PtrError aError) {
  TNormalExecuting handler;
  {
    std::lock_guard lock(FExecutingLock);
    handler = FNormalExecuting;
  }
  if (handler) handler(aData, aError);
}

// Only the version NextVersion gave last is current: once requests 4 and 5 have started, the
// answer to 4 is dropped even if it arrives after that to 5.
void TListRefresh::NormalUpdate(int aVersion, const Ref<IArcObject>& aData) {
  if (IsCurrent(aVersion) && FNormalUpdate) FNormalUpdate(aVersion, aData);
}

void TListRefresh::NormalComplete(int aVersion, const Ref<IArcObject>& aData) {
  if (IsCurrent(aVersion) && FNormalComplete) FNormalComplete(aVersion, aData);
}

void TListRefresh::ListUpdate(int aVersion, const Ref<IArcObject>&,
                              const Ref<vostra::IResVisitor>& aVisitor) {
  if (IsCurrent(aVersion) && FListUpdate) FListUpdate(aVisitor);
}

void TListRefresh::PageUpdate(int aVersion, const Ref<IArcObject>& aData,
                              const Ref<vostra::IResVisitor>& aVisitor) {
  // The base's part runs for every call; the version check below covers only the frame's own
  // handler.
  TRefreshBase::PageUpdate(aVersion, aData, aVisitor);
  if (IsCurrent(aVersion) && FOnPageUpdate) FOnPageUpdate(aVersion, aData, aVisitor);
}

THudTarget TListRefresh::GetHud() { return THudTarget(FContent.data()); }

// --- Rows -------------------------------------------------------------------

namespace {

// Makes a row's element act on a click of the left button.
class TClickAction : public QObject {
 public:
  // The object name by which Set finds the action it put on the same element before.
  static constexpr const char* kName = "clickAction";

  // aProc nil: the element takes no click.
  static void Set(QWidget* aElement, std::function<void(QObject*)> aProc) {
    // Deleting the earlier action also removes its event filter, so an element filled many times
    // still runs one procedure per click. Only direct children are searched, because a nested
    // element may carry an action of its own.
    if (QObject* old =
            aElement->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
      delete old;
    if (!aProc) {
      aElement->unsetCursor();
      return;
    }
    // The element becomes the action's parent and deletes it along with itself.
    auto* action = new TClickAction(aElement, std::move(aProc));
    aElement->installEventFilter(action);
    aElement->setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Acts on the release, and only if the pointer is still inside the element, so pressing and then
  // dragging off cancels the click. Other events return false and go on to the element.
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aEvent->type() != QEvent::MouseButtonRelease) return false;
    auto* release = static_cast<QMouseEvent*>(aEvent);
    auto* element = static_cast<QWidget*>(aWatched);
    if (release->button() != Qt::LeftButton ||
        !element->rect().contains(release->position().toPoint()))
      return false;
    // A copy: the procedure may refill the row, and so remove this object.
    const std::function<void(QObject*)> proc = FProc;
    proc(aWatched);
    // Consumes the release and reads no member, as this object may be gone by now.
    return true;
  }

 private:
  TClickAction(QWidget* aElement, std::function<void(QObject*)> aProc)
      : QObject(aElement), FProc(std::move(aProc)) {
    setObjectName(kName);
  }

  std::function<void(QObject*)> FProc;
};

// One row of an adapter's list as the delegates fill it: the elements of
// its row widget, its tag and whether it shows.
class TRow {
 public:
  // Keeps plain pointers to the widget and the list item, so a TRow should live no longer than the
  // one fill it is made for. FListItem stays null when the adapter item is not a
  // TListBoxAdapterList.
  explicit TRow(const Ref<IAdapterItem>& aItem) : FItem(aItem), FWidget(aItem->GetItem()) {
    if (auto list = vostra::RefCast<TListBoxAdapterList>(aItem))
      FListItem = list->CurrentListItem();
  }

  template <class T = QWidget>
  T* Element(const char* aName) const {
    // Searches all levels below the row widget. The result is null when the style has no element
    // of that name and class, and the setters below then do nothing.
    return FWidget ? FWidget->findChild<T*>(QLatin1String(aName)) : nullptr;
  }
  void SetText(const QString& aText) const { FItem->SetText(aText); }
  void SetElementText(const char* aName, const QString& aText) const {
    if (auto* label = Element<QLabel>(aName)) label->setText(aText);
  }
  void ClearPicture(const char* aName) const {
    if (auto* picture = Element<QLabel>(aName)) picture->clear();
  }
  // The row's tag is stored as the adapter item's version number.
  int Tag() const { return FItem->GetVersion(); }
  void SetTag(int aValue) const { FItem->SetVersion(aValue); }
  // Prefers the list item, because a hidden item gives up its place in the list, while hiding just
  // its widget would leave an empty row.
  void SetVisible(bool aVisible) const {
    if (FListItem)
      FListItem->setHidden(!aVisible);
    else if (FWidget)
      FWidget->setVisible(aVisible);
  }

 private:
  Ref<IAdapterItem> FItem;
  QWidget* FWidget;
  QListWidgetItem* FListItem = nullptr;
};

// An absent rule reads as empty text, so a column the store has no rule for shows blank.
std::string TextOf(const Ref<biz::IProductPropertyRule>& aRule,
                   const Ref<biz::IProduct>& aProduct) {
  return aRule ? aRule->OProductPropertyRule()->GetAsString(aProduct) : std::string();
}

// 0 without a rule, or for a rule that holds no date.
vostra::TDateTime DateOf(const Ref<biz::IProductPropertyRule>& aRule,
                         const Ref<biz::IProduct>& aProduct) {
  auto dates = vostra::RefCast<biz::IProductDateTimePropertyRule>(aRule);
  return dates ? dates->OProductDateTimePropertyRule()->GetAsDateTime(aProduct)
               : vostra::TDateTime{};
}

QString DateText(vostra::TDateTime aDate, const char* aFormat) {
  const vostra::TDateTime::Parts parts = aDate.Decode();
  return QDate(parts.Year, parts.Month, parts.Day).toString(QString::fromUtf8(aFormat));
}

void ShowDate(const TRow& aRow, vostra::TDateTime aDate, const char* aDateElement,
              const char* aYearElement) {
  // A date of 0 means none. Both labels are then emptied, which also removes the texts of an
  // earlier fill.
  const bool none = aDate.Ms == 0;
  aRow.SetElementText(aDateElement, none ? QString() : DateText(aDate, kFormatRowDate));
  aRow.SetElementText(aYearElement, none ? QString() : DateText(aDate, kFormatRowYear));
}

std::optional<int> NumberOf(const std::string& aText) { return vostra::ParseInteger<int>(aText); }

// Scaled into the picture's box, sharp on screens of double density.
void SetPicture(QLabel* aPicture, const QImage& aImage) {
  // The image is scaled in device pixels and the pixmap is then told the ratio, so it is drawn at
  // the label's logical size. A label of 60 by 60 at ratio 2 gets a pixmap of at most 120 by 120;
  // one side may be shorter, as the proportions are kept.
  const qreal ratio = aPicture->devicePixelRatioF();
  QPixmap pixmap = QPixmap::fromImage(
      aImage.scaled(aPicture->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  pixmap.setDevicePixelRatio(ratio);
  aPicture->setPixmap(pixmap);
}

}  // namespace

// --- TGoodsDelegate ---------------------------------------------------------

TGoodsDelegate::TGoodsDelegate(TFreBase* aOwner, TProductType aType, Ref<biz::IProductRule> aRule,
                               TNotifyEvent aImageClick)
    : FOwner(aOwner), FType(aType), FRule(std::move(aRule)), FImageClick(std::move(aImageClick)) {
  TGoodsRow::Register();
}

bool TGoodsDelegate::DescribeItem(const Ref<IArcObject>& aObject, TAdapterItemClass& aItemClass,
                                  int& aItemHeight, QString& aItemStyleName,
                                  TAdapterItemType& aItemType) {
  // Only paths are product rows; other objects keep the base's description.
  if (!vostra::RefCast<vostra::TResPath>(aObject))
    return TItemDelegateBase::DescribeItem(aObject, aItemClass, aItemHeight, aItemStyleName,
                                           aItemType);
  aItemClass = TAdapterItemClass();
  aItemType = aitCustomStyle;
  // Both store kinds share one style; UpdateItem tells them apart by the dates it fills in.
  aItemStyleName =
      QString::fromLatin1(FType == ptQuellin ? kStyleQuellinGoodsItem : kStylePlatformGoodsItem);
  aItemHeight = kRowHeight;
  return true;
}

// Returns true on every way out, also when the frame is gone or the object is no path and nothing
// was written.
bool TGoodsDelegate::UpdateItem(const Ref<IArcObject>& aObject, const Ref<IAdapterItem>& aItem) {
  const vostra::IResPath path = vostra::RefCast<vostra::TResPath>(aObject);
  if (!FOwner || !path) return true;
  const TRow row(aItem);
  const Ref<biz::IProduct> product = biz::BizProductManager()->GetProduct(path);
  // Without a rule no column can be read, so the name gives way to a message and the rest is
  // cleared. The lists name elements of both styles; those this row lacks are skipped.
  if (!FRule) {
    row.SetText(QString::fromUtf8(kTextMissingProductRule));
    for (const char* picture : {"imagestyle", "PlatformImage"}) row.ClearPicture(picture);
    for (const char* text : {"GroupName", "DownLoadDate", "DownLoadYear", "ProductState",
                             "UpLoadDate", "UpLoadYear", "Url"})
      row.SetElementText(text, QString());
    return true;
  }
  const biz::TProductRule& rule = *FRule->OProductRule();
  row.SetText(QString::fromStdString(TextOf(rule.NameRule(), product)));
  if (auto* picture = row.Element<QLabel>("imagestyle")) LoadPicture(picture, path, product);

  vostra::TDateTime date{};
  if (FType == ptQuellin) {
    date = DateOf(rule.CreateDateRule(), product);
    row.SetElementText("GroupName", QString::fromStdString(TextOf(rule.GroupNameRule(), product)));
    // Library rows all carry this constant as their tag, where store rows carry the state number
    // read from the product.
    row.SetTag(psLibrary);
    if (auto* platforms = row.Element<QLabel>("PlatformImage")) {
      // The rule gives kind numbers joined by commas, and only the first one's picture shows: for
      // "3,7" the label shows the picture of kind 3, while its tag string keeps the whole "3,7".
      // Splitting an empty text still gives one empty part, so front() is valid.
      const QStringList kinds =
          QString::fromStdString(TextOf(rule.PlatformsRule(), product)).split(QLatin1Char(','));
      const std::optional<int> first = NumberOf(kinds.front().toStdString());
      const QPixmap icon = first ? TUiUtils::GetPlatformImage(*first, false) : QPixmap();
      if (icon.isNull())
        platforms->clear();
      else
        platforms->setPixmap(icon);
      TTags::SetTagString(platforms, kinds.join(QLatin1Char(',')));
      TClickAction::Set(platforms, FImageClick);
    }
  } else {
    // Emptied first, because below only a ptPlatform product with an off-shelf date writes them.
    row.SetElementText("DownLoadDate", QString());
    row.SetElementText("DownLoadYear", QString());
    if (FType == ptPlatform) {
      date = DateOf(rule.UploadDateRule(), product);
      if (const auto downShelf = rule.RuleOf(kRuleDownShelfTime)) {
        const vostra::TDateTime down = DateOf(downShelf, product);
        if (down.Ms != 0) ShowDate(row, down, "DownLoadDate", "DownLoadYear");
      }
    } else {
      // Goods waiting to be published are dated by their creation, since the upload date is read
      // only for ptPlatform.
      date = DateOf(rule.CreateDateRule(), product);
    }
    if (const std::optional<int> state = NumberOf(TextOf(rule.StateRule(), product))) {
      // The status text depends on the state number and also on whether the store is a
      // distribution one, so the real store's path is looked up first.
      const bool distribution = biz::TResPathUtils::IsFenxiaoPlatformPath(
          biz::BizRealPlatformManager()->RealPlatformPathByPath(path));
      row.SetElementText("ProductState",
                         QString::fromStdString(TUiUtils::GetProductStatus(*state, distribution)));
      row.SetTag(*state);
    } else {
      row.SetElementText("ProductState", QString());
    }
    if (auto* url = row.Element<QLabel>("Url")) {
      // Removes the action of an earlier fill, so a product without a link does not open the link
      // of the one shown before.
      TClickAction::Set(url, nullptr);
      const std::string origin = TextOf(rule.OrginUrlRule(), product);
      const bool link = rule.OrginUrlRule() && !origin.empty();
      url->setText(QString::fromUtf8(link ? kTextOriginUrl : kTextNoOriginUrl));
      TTags::SetTagString(url, link ? QString::fromStdString(origin) : QString());
      // The procedure holds its own copy of the address and needs neither the product nor its rule
      // at the time of the click.
      if (link) TClickAction::Set(url, [origin](QObject*) { TUiUtils::OpenUrl(origin); });
      // A link looks like one.
      TSkin::Restyle(url, link ? "GoodsRowLink" : "GoodsRowText");
    }
  }
  ShowDate(row, date, "UpLoadDate", "UpLoadYear");
  return true;
}

void TGoodsDelegate::LoadPicture(QLabel* aPicture, const vostra::IResPath& aPath,
                                 const Ref<biz::IProduct>& aProduct) {
  aPicture->clear();
  // The picture's own version: a refill of the row makes a late picture stale.
  const TRefreshRow slot(aPicture);
  // Raised before the early return below, so that even a product without a picture rule makes an
  // earlier fetch stale. If the tag was 4, this fill takes 5; a refill takes 6, and the picture
  // fetched for 5 is dropped when it arrives.
  const int version = slot.Tag() + 1;
  slot.SetTag(version);
  const Ref<biz::IProductPropertyRule> imageRule = FRule->OProductRule()->ImageRule();
  if (!imageRule || !aProduct) return;
  if (!FPictureQueue) FPictureQueue = TProgressQueue::CreateQueue();
  // Counted before the work starts and counted down first thing in the completion, whether or not
  // the picture is used. Otherwise the queue would be let go too early or never.
  ++FPicturesOnTheWay;
  // Shared by both procedures below: the first writes the bitmap, and the completion reads it once
  // that work is done.
  auto picture = std::make_shared<biz::IBitmap>();
  TProgressUtils::Progress(
      FPictureQueue,
      [picture, aPath, aProduct, imageRule](const Ref<IUiQueue>&) {
        *picture = biz::BizProductManager()->GetProductImage(aPath, aProduct, imageRule);
      },
      [self = Ref<TGoodsDelegate>(this), picture, slot, version] {
        // The queue ends once its last completion has run.
        if (--self->FPicturesOnTheWay == 0) self->FPictureQueue = nullptr;
        auto* label = qobject_cast<QLabel*>(slot.Control());
        // The picture is dropped when the label is gone, when the row was filled again, or when no
        // image came back.
        if (!label || slot.Tag() != version || !*picture) return;
        SetPicture(label, (*picture)->Obj().Image());
      });
}

// --- TPlatformDelegate ------------------------------------------------------

bool TPlatformDelegate::UpdateItem(const Ref<IArcObject>& aObject, const Ref<IAdapterItem>& aItem) {
  const vostra::IResPath path = vostra::RefCast<vostra::TResPath>(aObject);
  if (!FOwner || !path) return true;
  const TRow row(aItem);
  const Ref<biz::IPlatform> platform = biz::BizPlatformManager()->GetPlatform(path);
  const std::string name = platform ? platform->OPlatform()->RealPlatformName : std::string();
  // The library store is recognised by its path, before its kind is looked at, and shows its name
  // where the other stores may show a picture.
  if (biz::TResPathUtils::IsQuellinPlatformPath(path)) {
    // Set in both directions, so a row hidden by an earlier fill can come back.
    row.SetVisible(!FIsHideQuellin);
    if (!FIsHideQuellin) row.SetText(QString::fromStdString(name));
    return true;
  }
  // Emptied here because ShowKindPicture writes the row's text only for a kind without a picture;
  // an old name would otherwise stay.
  row.SetText(QString());
  const std::string kind = platform ? platform->OPlatform()->RealPlatformId : std::string();
  if (FIsHideQuellin && kind == biz::TResPathUtils::Biz_PlatformId_Fenxiao()) {
    row.SetVisible(false);
    return true;
  }
  row.SetVisible(true);
  ShowKindPicture(aItem, kind, name, kImageWidth, true);
  return true;
}

void TPlatformDelegate::ShowKindPicture(const Ref<IAdapterItem>& aItem, const std::string& aKind,
                                        const std::string& aName, int aImageWidth, bool aIsWhite) {
  const TRow row(aItem);
  auto* image = row.Element<QLabel>("ItemImage");
  if (!image) return;
  image->setFixedWidth(aImageWidth);
  // A kind that is no number ends up like a number without a picture: the image is hidden and the
  // name shown.
  const std::optional<int> number = NumberOf(aKind);
  const QPixmap icon = number ? TUiUtils::GetPlatformImage(*number, aIsWhite) : QPixmap();
  if (!icon.isNull()) {
    image->setPixmap(icon);
    image->show();
  } else {
    image->clear();
    image->hide();
    row.SetText(QString::fromStdString(aName));
  }
  // The name shows only where the kind has no picture.
  if (auto* text = row.Element("text")) text->setVisible(icon.isNull());
}

// The worker fetches the link and the account into a shared TLink, and the completion reads them
// from there, so neither procedure touches a member of the frame. An empty link opens nothing.
void TFreBase::OpenCommonLink(std::function<std::string()> aGetLink,
                              const vostra::IResPath& aSignOnAccount) {
  struct TLink {
    std::string Url;
    Ref<biz::IAccount> Account;
  };
  auto link = std::make_shared<TLink>();
  TProgressUtils::ProgressHud(
      THudTarget(this), std::string(), false, nullptr, nullptr,
      [link, account = aSignOnAccount, getLink = std::move(aGetLink)](const Ref<IProgressHud>&,
                                                                      const Ref<IUiQueue>&) {
        link->Url = getLink();
        // Looked up on the worker too, so that the overlay covers this wait as well. Without
        // aSignOnAccount the account stays nil.
        if (account) link->Account = biz::BizAccountManager()->GetAccount(account);
      },
      [link](const Ref<IProgressHud>&, bool) {
        // A link the sign-on may not go to stays bare.
        if (!link->Url.empty()) TUiUtils::OpenUrl(TUiUtils::SignOnUrl(link->Url, link->Account));
      });
}

}  // namespace ui
