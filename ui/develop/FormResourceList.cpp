/*
 * Runs a browser window as a stack of pages held in tbc1. The first show pushes the root list;
 * list pages call back into the form to push a child list or a detail page, and the back button
 * pops the newest. Each push follows the same order: create the page under tbc1, add it and make
 * it current, then start its refresh. Pages belong to tbc1, so those still open are destroyed with
 * the window.
 */
#include "ui/develop/FormResourceList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/UiTexts.h"
#include "ui/develop/FrameResourceDetail.h"
#include "ui/develop/FrameResourceList.h"

namespace ui {

namespace {

// Numbers the pages of all browsers, so every page has a name of its own.
int gPageNumber = 0;

}  // namespace

TFormResourceList* TFormResourceList::MakeAndShow() {
  auto* form = new TFormResourceList();
  form->show();
  return form;
}

TFormResourceList::TFormResourceList() {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("FormResourceList"));
  setWindowTitle(QString::fromUtf8(kCaptionResourceBrowser));
  resize(350, 582);
  // The application owns the window: one still open goes with the program.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("TopBar"));
  bar->setFixedHeight(40);
  btn1 = new QPushButton(QString::fromUtf8(kTextButtonBack), bar);
  btn1->setObjectName(QStringLiteral("btn1"));
  btn2 = new QPushButton(QString::fromUtf8(kTextButtonRefresh), bar);
  btn2->setObjectName(QStringLiteral("btn2"));
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(5, 5, 5, 5);
  barLayout->addWidget(btn1);
  barLayout->addStretch(1);
  barLayout->addWidget(btn2);

  tbc1 = new QStackedWidget(this);
  tbc1->setObjectName(QStringLiteral("tbc1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(tbc1, 1);

  connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
  connect(btn2, &QPushButton::clicked, this, [this] { btn2Click(); });
}

void TFormResourceList::showEvent(QShowEvent* aEvent) {
  QWidget::showEvent(aEvent);
  // A window can be shown more than once, for example after being hidden, so the root is opened
  // just while the stack is empty. Without the check a later show would put a second root page on
  // top of the user's place.
  if (tbc1->count() == 0) AddAndShowPath(vostra::TResPath::Root());
}

void TFormResourceList::AddAndShowPath(const vostra::IResPath& aPath) {
  TFrameResourceList* page = TFrameResourceList::CreateWithPath(tbc1, aPath);
  // Both callbacks capture this form, which outlives the page because the page sits below it in
  // the widget tree. They are set before RefreshList, so they are in place by the time the page is
  // filled.
  page->SetOnAddAndShowPath(
      [this](QObject*, const vostra::IResPath& aChild) { AddAndShowPath(aChild); });
  page->SetOnAddAndShowPathDetail(
      [this](QObject*, const vostra::IResPath& aChild) { AddAndShowPathDetail(aChild); });
  AddPage(page);
  page->RefreshList();
}

void TFormResourceList::AddAndShowPathDetail(const vostra::IResPath& aPath) {
  TFrameResourceDetail* page = TFrameResourceDetail::CreateWithPath(tbc1, aPath);
  AddPage(page);
  page->RefreshDetail();
}

// Numbers rise across all windows and are not given back when a page closes: after Frame_1 and
// Frame_2, going back and opening another page gives Frame_3. The page has to be in the stack
// before setCurrentWidget can select it.
void TFormResourceList::AddPage(QWidget* aPage) {
  aPage->setObjectName(QStringLiteral("Frame_%1").arg(++gPageNumber));
  tbc1->addWidget(aPage);
  tbc1->setCurrentWidget(aPage);
}

void TFormResourceList::btn1Click() {
  // The first page stays, so the window doesn't go blank.
  if (tbc1->count() <= 1) return;
  QWidget* last = tbc1->widget(tbc1->count() - 1);
  // removeWidget takes the page out of the stack without freeing it, hence the delete below. With
  // three pages, index 2 is removed, the count becomes 2 and index 1 is shown.
  tbc1->removeWidget(last);
  tbc1->setCurrentIndex(tbc1->count() - 1);
  delete last;
}

void TFormResourceList::btn2Click() {
  QWidget* page = tbc1->currentWidget();
  // The casts pick the refresh that fits the page kind. With an empty stack currentWidget is null,
  // both casts give null and the click does nothing.
  if (auto* list = qobject_cast<TFrameResourceList*>(page))
    list->RefreshList();
  else if (auto* detail = qobject_cast<TFrameResourceDetail*>(page))
    detail->RefreshDetail();
}

}  // namespace ui
