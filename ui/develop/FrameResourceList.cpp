/*
 * Shows what lies under one resource path as rows of a list. RefreshList sends a request whose
 * data object NormalExecuting fills on the worker; NormalUpdate hands it to ShowList, which
 * rebuilds the adapter's objects and then the rows. A double click on a "more" row takes a second
 * way: LoadMore starts it, MoreUpdate stores the joined listing and MoreComplete lets MoreLoaded
 * swap it in. Both ways end at the page only while their version is current. Rows are told apart
 * by casting the adapter's object, so the order of casts and objects decides what a row is and
 * does.
 */
#include "ui/develop/FrameResourceList.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "framework/manager/ResourceManager.h"
#include "ui/UiTexts.h"
#include "ui/develop/PageRefresh.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/RowWidgets.h"

namespace ui {

using vostra::IArcObject;
using vostra::IResPath;
using vostra::IResVisitor;
using vostra::MakeRef;
using vostra::PtrError;
using vostra::Ref;
using vostra::RefCast;
using vostra::TResourceManager;

namespace {

// The title row of a resource type.
class TTypeTitle : public vostra::TArcObject, public virtual vostra::ITitlePrintable {
 public:
  explicit TTypeTitle(std::string aTitle) : FTitle(std::move(aTitle)) {}
  std::string TitleString() override { return FTitle; }

 private:
  std::string FTitle;
};

// The row widget of a type's title: the title in bold.
QWidget* MakeTitleRow() {
  auto* row = new QLabel();
  row->setObjectName(QString::fromLatin1(kStyleListBoxItemTitle));
  // Plain text keeps a title that looks like markup from being rendered as rich text.
  row->setTextFormat(Qt::PlainText);
  row->setContentsMargins(5, 0, 5, 0);
  QFont font = row->font();
  font.setBold(true);
  row->setFont(font);
  return row;
}

}  // namespace

// --- the page's refresh ---

class TFrameResourceList::TRefresh : public TPageRefresh {
 public:
  using TPageRefresh::TPageRefresh;

 protected:
  void NormalExecuting(const Ref<IArcObject>& aData, PtrError aError) override {
    // For data of another kind DataOf has already set the error, so a bare return is enough.
    auto data = DataOf<TRefreshData>(aData, aError);
    if (!data) return;
    TResourceManager* manager = TResourceManager::Instance();
    const IResPath& path = data->Path();
    data->LastTitle = manager->LastTitle(path);
    data->Title = manager->Title(path);
    data->Text = path ? path->ToString() : std::string();
    // Nothing lies under no path: the page shows only its heading.
    if (!path) return;
    // Types and Visitors grow together, one pair per turn, because ShowList reads both with the
    // same index. The first type that fails ends the loop.
    for (const Ref<vostra::IResType>& type : vostra::TResTypeUtils::Types()) {
      vostra::Ref<vostra::IError> error;
      Ref<IResVisitor> visitor = manager->List(path, type, nullptr, &error);
      if (error) {
        // Shown in place of the list.
        vostra::TError::SetError(aError, error);
        return;
      }
      // No listing and no error means the type has nothing here; skipping it keeps a title without
      // items off the page.
      if (!visitor) continue;
      data->Types.push_back(type);
      data->Visitors.push_back(visitor);
    }
  }

  void NormalUpdate(int aVersion, const Ref<IArcObject>& aData) override {
    // CurrentOwner answers null for an outdated version or a detached page, and the answer is then
    // dropped. The cast holds because the constructor creates this refresh with the page itself as
    // owner.
    auto* owner = static_cast<TFrameResourceList*>(CurrentOwner(aVersion));
    if (auto data = RefCast<TRefreshData>(aData); owner && data) owner->ShowList(*data);
  }

  void MoreUpdate(int aVersion, const Ref<IArcObject>& aData,
                  const Ref<IResVisitor>& aVisitor) override {
    // Only stores the joined listing; the rows change in MoreComplete. If this never runs,
    // MergedVisitor stays null, which MoreLoaded takes as a load that brought nothing.
    if (auto data = RefCast<TRefreshMoreData>(aData); CurrentOwner(aVersion) && data)
      data->MergedVisitor = aVisitor;
  }

  void MoreComplete(int aVersion, const Ref<IArcObject>& aData) override {
    auto* owner = static_cast<TFrameResourceList*>(CurrentOwner(aVersion));
    if (auto data = RefCast<TRefreshMoreData>(aData); owner && data) owner->MoreLoaded(*data);
  }
};

// --- the rows ---

class TFrameResourceList::TDelegate : public TObjectAdapter::TItemDelegateBase {
 public:
  bool DescribeItem(const Ref<IArcObject>& aObject, TAdapterItemClass& aItemClass, int& aItemHeight,
                    QString& aItemStyleName, TAdapterItemType& aItemType) override {
    // The base fills in its defaults first, so the branches below override only what differs;
    // "more" rows and items keep the base's height.
    TItemDelegateBase::DescribeItem(aObject, aItemClass, aItemHeight, aItemStyleName, aItemType);
    if (RefCast<IHead>(aObject)) {
      aItemType = aitSingleText;
      aItemHeight = 40;
    } else if (RefCast<TTypeTitle>(aObject)) {
      aItemType = aitCustomStyle;
      aItemStyleName = QString::fromLatin1(kStyleListBoxItemTitle);
      aItemHeight = 20;
    } else if (RefCast<TObjectAdapter::IMoreObject>(aObject)) {
      aItemType = aitSingleMiddleText;
    } else {
      aItemType = aitTopButtomText;
    }
    return true;
  }

  bool UpdateItem(const Ref<IArcObject>& aObject, const Ref<IAdapterItem>& aItem) override {
    auto more = RefCast<TObjectAdapter::IMoreObject>(aObject);
    // False for rows other than "more" rows, whose text comes from the state of the listing they
    // continue.
    if (!more) return false;
    aItem->SetText(PagingText(more->RelatedObject()));
    aItem->SetSubText(QString());
    return true;
  }
};

// --- TFrameResourceList ---

TFrameResourceList* TFrameResourceList::CreateWithPath(QWidget* aOwner, const IResPath& aPath) {
  return new TFrameResourceList(aOwner, aPath);
}

TFrameResourceList::TFrameResourceList(QWidget* aOwner, IResPath aPath)
    : QWidget(aOwner),
      FPath(std::move(aPath)),
      FAdapter(MakeRef<TMultipleAdapter>()),
      FRefresh(MakeRef<TRefresh>(this)),
      FWorker(MakeRef<TAdapterListWorker>()) {
  // Title rows find this maker by name: DescribeItem gives them the same style name, so the two
  // must stay equal.
  TAdapterRowWidgets::Register(QString::fromLatin1(kStyleListBoxItemTitle), MakeTitleRow);
  resize(326, 506);

  lst1 = new QListWidget(this);
  lst1->setObjectName(QStringLiteral("lst1"));
  lst1->setAccessibleName(QString::fromUtf8(kTextResourceListName));
  lst1->setSelectionMode(QAbstractItemView::SingleSelection);
  lst1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The viewport, not the list widget, receives the mouse presses, so the filter has to sit there.
  lst1->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lst1);

  pm1 = new QMenu(this);
  pm1->setObjectName(QStringLiteral("pm1"));
  QAction* detail = pm1->addAction(QString::fromUtf8(kTextMenuDetail));
  detail->setObjectName(QStringLiteral("MenuItemDetail"));
  connect(detail, &QAction::triggered, this, [this] { DetailClick(); });

  FAdapter->SetItemType(aitTopButtomText);
  FAdapter->SetItemDelegate(MakeRef<TDelegate>());
  FWorker->SetListControl(lst1);
  FWorker->SetAdapter(FAdapter);
  connect(lst1, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* aItem) { lst1DoubleClick(aItem); });
}

// The refresh is reference counted and may outlive the page. Once the owner is cleared,
// CurrentOwner answers null for any version, so a late answer cannot touch the destroyed page.
TFrameResourceList::~TFrameResourceList() { FRefresh->ClearOwner(); }

void TFrameResourceList::RefreshList() {
  // The path travels inside the request's data, so the worker reads it there and not from the
  // page.
  FRefresh->RefreshNormal(-1, MakeRef<TRefreshData>(FPath));
}

// CurrPage counts from 0 and is shown from 1: page 0 of 5 gives the numbers 1 and 5 in the
// first-page text, page 2 of 5 gives 3 and 5 in the later-page text. Without a known total the
// text carries no numbers.
QString TFrameResourceList::PagingText(const Ref<IResVisitor>& aVisitor) {
  if (!aVisitor) return QString::fromUtf8(kTextMoreRow);
  if (aVisitor->TotalPage() > 0)
    return QString::asprintf(aVisitor->CurrPage() == 0 ? kTextPagingFirst : kTextPagingLater,
                             aVisitor->CurrPage() + 1, aVisitor->TotalPage());
  return QString::fromUtf8(kTextPagingMore);
}

void TFrameResourceList::ShowList(const TRefreshData& aData) {
  // The order of the AddObject calls is the order of the objects on the page, and the old ones
  // must go first or the page would show both.
  FAdapter->ClearObject();
  if (aData.Path()) {
    FAdapter->AddObject(MakeRef<THead>(aData.LastTitle, 0), false);
    FAdapter->AddObject(MakeRef<THead>(aData.Title, 1), false);
    FAdapter->AddObject(MakeRef<THead>(aData.Text, 2), false);
  } else {
    FAdapter->AddObject(MakeRef<THead>(vostra::kTextInvalidPath, 0), false);
  }
  for (std::size_t i = 0; i < aData.Types.size(); ++i) {
    FAdapter->AddObject(MakeRef<TTypeTitle>(vostra::TResTypeUtils::Title(aData.Types[i])), false);
    FAdapter->AddObject(aData.Visitors[i], true);
  }
  FWorker->FillList();
}

void TFrameResourceList::lst1DoubleClick(QListWidgetItem* aItem) {
  if (!aItem) return;
  const int row = lst1->row(aItem);
  // The list's row number serves as the adapter's item index, so the rows must mirror the
  // adapter's items one to one.
  const Ref<IArcObject> object = FAdapter->GetItem(row);
  if (IResPath path = RefCast<vostra::TResPath>(object)) {
    AddAndShow(FOnAddAndShowPath, path);
  } else if (auto head = RefCast<IHead>(object)) {
    // Heading 0 opens the detail page of this page's own path; headings 1 and 2 show their text in
    // a box.
    if (head->Kind() == 0)
      AddAndShow(FOnAddAndShowPathDetail, FPath);
    else
      TUiUtils::AlertInformationMsgDlg(head->TitleString());
  } else if (auto more = RefCast<TObjectAdapter::IMoreObject>(object)) {
    // LoadMore disables the row while it loads, so a second double click does not start the same
    // load again.
    if (aItem->flags().testFlag(Qt::ItemIsEnabled)) LoadMore(row, aItem, more->RelatedObject());
  }
}

void TFrameResourceList::DetailClick() {
  QListWidgetItem* item = lst1->currentItem();
  // clearSelection leaves the current item in place, so being current is not enough: the item must
  // also be selected.
  if (!item || !item->isSelected()) return;
  const Ref<IArcObject> object = FAdapter->GetItem(lst1->row(item));
  // Type titles and "more" rows match neither cast, so the menu does nothing on them.
  if (IResPath path = RefCast<vostra::TResPath>(object))
    AddAndShow(FOnAddAndShowPathDetail, path);
  else if (RefCast<IHead>(object))
    AddAndShow(FOnAddAndShowPathDetail, FPath);
}

void TFrameResourceList::LoadMore(int aRow, QListWidgetItem* aItem,
                                  const Ref<IResVisitor>& aVisitor) {
  // The UTF-8 temporary lives until the end of the full expression, long enough for asprintf to
  // read it.
  aItem->setText(QString::asprintf(kTextLoadingMore, PagingText(aVisitor).toUtf8().constData()));
  aItem->setFlags(aItem->flags() & ~Qt::ItemIsEnabled);
  // The page's current version: a load of another "more" row meanwhile
  // does not void this one, a refresh of the page does.
  FRefresh->RefreshMore(FRefresh->Version(), MakeRef<TRefreshMoreData>(aRow, aItem, aVisitor),
                        aVisitor);
}

void TFrameResourceList::MoreLoaded(const TRefreshMoreData& aData) {
  if (aData.MergedVisitor) {
    // The objects are copied out before ClearObject empties the adapter. The old listing is found
    // by identity and replaced at its own place, so the order of types and headings stays.
    std::vector<Ref<IArcObject>> objects;
    objects.reserve(static_cast<std::size_t>(FAdapter->ObjectCount()));
    for (int i = 0; i < FAdapter->ObjectCount(); ++i) {
      Ref<IArcObject> object = FAdapter->ObjectAt(i);
      objects.push_back(object == aData.Visitor ? Ref<IArcObject>(aData.MergedVisitor) : object);
    }
    FAdapter->ClearObject();
    for (const Ref<IArcObject>& object : objects) FAdapter->AddObject(object, true);
    FWorker->FillList();
  } else if (QListWidgetItem* item = aData.Item.ListItem()) {
    // Nothing was joined: the row gets its paging text back and is enabled, so a double click can
    // try again.
    item->setText(PagingText(aData.Visitor));
    item->setFlags(item->flags() | Qt::ItemIsEnabled);
  }
}

void TFrameResourceList::AddAndShow(const TAddAndShowPathEvent& aEvent, const IResPath& aPath) {
  // Calling an empty std::function throws, so a page without a handler ignores the request.
  if (aEvent) aEvent(this, aPath);
}

bool TFrameResourceList::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == lst1->viewport() && aEvent->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(aEvent);
    if (mouse->button() == Qt::RightButton) {
      // The position is relative to the viewport, which is what itemAt expects and why the
      // viewport maps it to the screen.
      const QPoint at = mouse->position().toPoint();
      if (QListWidgetItem* item = lst1->itemAt(at)) {
        // The row is selected before the menu opens, because DetailClick acts on the current
        // selected item.
        lst1->setCurrentItem(item);
        item->setSelected(true);
        pm1->popup(lst1->viewport()->mapToGlobal(at));
      } else {
        lst1->clearSelection();
      }
      // Consumed even beside the rows, so the list's own handling of a right press does not run.
      return true;
    }
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

}  // namespace ui
