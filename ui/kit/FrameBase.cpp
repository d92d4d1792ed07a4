#include "ui/kit/FrameBase.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QListWidgetItem>

#include "ui/kit/Skin.h"

namespace ui {

namespace {

constexpr const char* kElementDeleteGroup = "DeleteGroupLayout";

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
  layout->addWidget(ClientPanel, 1);
}

int TFreBase::GetLeftWidth() const { return LeftPanel->width(); }

void TFreBase::UI_SetVisibleForDeleteGroupButton(QListWidgetItem* mItem, bool aValue) {
  if (!mItem || !mItem->listWidget()) return;
  QWidget* row = mItem->listWidget()->itemWidget(mItem);
  if (!row) return;
  if (auto* element = row->findChild<QWidget*>(QLatin1String(kElementDeleteGroup)))
    element->setVisible(aValue);
}

void TFreBase::Init(const vostra::IResPath&) {}

void TFreBase::OnExit() {}

}  // namespace ui
