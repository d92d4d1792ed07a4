// The real program on a real X server: a new product of the library filled
// by keyboard, with an industry and two pictures chosen through the real file
// dialog, saved with its uploads, then published to both demo stores.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/platform/PlatformManager.h"
#include "biz/product/ProductManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/TestEnv.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "tests/ui/goods/GoodsTestSupport.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/goods/AddImage.h"
#include "ui/goods/ModifyGroup.h"
#include "ui/goods/NewGoods.h"
#include "ui/goods/RelevancyGoods.h"
#include "ui/kit/FileChooser.h"
#include "ui/kit/MessageBoxPresenter.h"

namespace orvane::test {
namespace {

using vostra::IResPath;

// Returns aParent as it came in; the listing itself is handed out through aVisitor, which is
// overwritten. The error is not passed on, so the caller has to check the visitor before using it.
IResPath Listed(const IResPath& aParent, const vostra::Ref<vostra::IResType>& aType,
                vostra::Ref<vostra::IResVisitor>& aVisitor) {
  vostra::Ref<vostra::IError> error;
  aVisitor = biz::BizResourceManager()->List(aParent, aType, nullptr, &error);
  return aParent;
}

// One run of the program in which each part builds on the one before: the listed stores and groups
// feed the dialogs, and the id found after saving is the product that is published.
TEST(ProductEditorE2E, ANewProductWithTwoPicturesIsSavedAndPublished) {
  // Both conditions are needed, the xcb platform and a display to connect to. Other runs skip the
  // test and do not fail it.
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  standin::TStandin& standin = sandbox.Standin().Server();
  TempDir pictures;
  // One wide and one tall picture, in two formats, so the screenshots show both shapes in the
  // editor.
  WritePicture(pictures / "front.png", 320, 240);
  WritePicture(pictures / "back.jpg", 240, 320);

  const int code = RunOrvane([&](UiDriver& aUi) {
    auto* window = aUi.Find<ui::TfrmMain>("frmMain");
    ASSERT_TRUE(window);
    // The demo's login as the home tab saves it, and what the goods tab
    // loads before it opens the editor: the stores and the library's groups.
    const IResPath account = SaveLoginAccount(StandinServer::DemoUserId,
                                              StandinServer::Token(StandinServer::DemoPassword));
    vostra::Ref<vostra::IResVisitor> stores;
    vostra::Ref<vostra::IResVisitor> groups;
    Listed(biz::BizPlatformManager()->PlatformFolderPath(account), biz::ResType_Platform, stores);
    // The library is addressed like a store: a platform id of its own under the account's platform
    // folder.
    const IResPath library = biz::BizPlatformManager()->PlatformFolderPath(account)->Append(
        vostra::MakeRef<vostra::TResId>(biz::ResType_Platform,
                                        biz::TResPathUtils::Biz_PlatformId_Quellin()));
    Listed(biz::BizProductManager()->ProductGroupFolderPath(library), biz::ResType_ProductGroup,
           groups);
    ASSERT_TRUE(stores && groups);
    // Over the goods tab's right part, as the tab places its dialogs.
    const ui::TFrmPosition position = aUi.OnMain([window] {
      const QRect frame = window->geometry();
      // For a window at 100, 50 of 1200 x 800 this gives 320, 122 and 1001 x 748. The right edge
      // is then 1321, 21 past the window's 1300, and the bottom 870, 20 past its 850.
      return ui::TFrmPosition{frame.x() + 220, frame.y() + 72, frame.width() - 220 + 21,
                              frame.height() - 72 + 20};
    });

    // -1 means that DoNew has not returned yet. OpenModal comes back while the dialog is still
    // open, so saved, groups and position have to live until DoNew is done with them.
    std::atomic<int> saved{-1};
    auto* form = qobject_cast<ui::TfrmNewGoods*>(aUi.OpenModal(
        [&] { saved = ui::TfrmNewGoods::DoNew(library, nullptr, groups, position); }));
    ASSERT_TRUE(form);
    ASSERT_TRUE(aUi.WaitUntil([form] { return !form->TabControls().empty(); }));
    aUi.WaitIdle();
    aUi.Screenshot(form, "editor_new");

    // Saving the empty form marks the required rows.
    aUi.Click(aUi.OnMain([form] { return form->BtnOk; }));
    // The name is the first required row, and the first marked row takes the focus.
    ASSERT_TRUE(aUi.WaitUntil([form] {
      auto* name = form->findChild<QLineEdit*>("Edt_productName");
      return name && name->hasFocus();
    }));
    aUi.Screenshot(form, "editor_marked");

    // By keyboard: Tab and Enter walk the rows.
    auto* name = aUi.Find<QLineEdit>("Edt_productName");
    aUi.Type(name, "Desk Lamp");
    aUi.Key(name, Qt::Key_Tab);
    aUi.Type(aUi.Find<QLineEdit>("Edt_model"), "DL-01");
    aUi.Key(aUi.Find<QLineEdit>("Edt_model"), Qt::Key_Return);
    auto* price = aUi.Find<QLineEdit>("Edt_price");
    EXPECT_TRUE(aUi.OnMain([price] { return price->hasFocus(); }));
    aUi.Type(price, "35.5");
    aUi.Key(price, Qt::Key_Tab);
    // Leaving the field writes the price with two decimals, so 35.5 becomes 35.50.
    EXPECT_EQ(aUi.OnMain([price] { return price->text(); }), "35.50");
    aUi.Key(aUi.Find<QComboBox>("Com_category"), Qt::Key_Down);
    aUi.Type(aUi.Find<QLineEdit>("Edt_subCategory"), "Lamps");

    // An industry from the picker, its button scrolled into view.
    auto* industryButton = aUi.Find<QPushButton>("BtnButton");
    aUi.OnMain([form, industryButton] { form->VSProperty->ensureWidgetVisible(industryButton); });
    aUi.Click(industryButton);
    auto* right = aUi.Find<QListWidget>("RightListBox");
    ASSERT_TRUE(right);
    // The list must be filled before an entry can be searched for; three entries are expected.
    ASSERT_TRUE(aUi.WaitUntil([right] { return right->count() == 3; }));
    const QPoint industry = aUi.OnMain([right] {
      const auto found = right->findItems(QString::fromUtf8("LED 照明"), Qt::MatchExactly);
      right->setCurrentItem(found.value(0));
      return right->visualItemRect(found.value(0)).center();
    });
    // visualItemRect gives coordinates of the viewport, so the double click goes there and not to
    // the list widget.
    aUi.DoubleClick(right->viewport(), industry);
    // The picker is a popup. Its closing is waited for before the button's new text is read.
    EXPECT_TRUE(aUi.WaitUntil([] { return !QApplication::activePopupWidget(); }));
    EXPECT_EQ(aUi.Find<QPushButton>("BtnButton")->text(), QString::fromUtf8("LED 照明"));

    // Two pictures through the real file dialog: the file's name typed into
    // its name field.
    auto* frame = aUi.OnMain([form] { return form->findChild<ui::TFrmAddImage*>(); });
    aUi.OnMain([form, frame] { form->VSProperty->ensureWidgetVisible(frame); });
    for (const char* file : {"front.png", "back.jpg"}) {
      // The number of pictures so far is the next index: 0 for front.png, 1 for back.jpg.
      const int slot =
          aUi.OnMain([frame] { return static_cast<int>(frame->Ctrl_GetImageFileList().size()); });
      auto* dialog =
          qobject_cast<QFileDialog*>(aUi.OpenModal([frame, slot] { frame->Ph[slot]->click(); }));
      ASSERT_TRUE(dialog);
      EXPECT_EQ(aUi.OnMain([dialog] { return dialog->windowTitle(); }),
                QString::fromUtf8(ui::kCaptionChooseProductImage));
      // The editor with the dialog over it.
      if (slot == 0) aUi.Screenshot(form, "file_dialog");
      auto* fileName =
          aUi.OnMain([dialog] { return dialog->findChild<QLineEdit*>("fileNameEdit"); });
      ASSERT_TRUE(fileName);
      // The whole path is typed, so it does not matter which folder the dialog opens in.
      aUi.Type(fileName, QString::fromStdString((pictures / file).string()));
      aUi.Key(fileName, Qt::Key_Return);
      // Two things must have happened: the list has grown by one, and the active modal window is
      // no longer the file dialog. Going on earlier could send the next click while that dialog is
      // still in front.
      ASSERT_TRUE(aUi.WaitUntil([frame, slot] {
        return frame->Ctrl_GetImageFileList().size() == slot + 1 &&
               QApplication::activeModalWidget() != nullptr &&
               !qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      }));
    }
    aUi.OnMain([form, frame] { form->VSProperty->ensureWidgetVisible(frame); });
    aUi.Screenshot(form, "editor_pictures");

    aUi.Click(aUi.OnMain([form] { return form->BtnOk; }));
    // Saving includes two uploads, hence the longer limit. The value changes only when DoNew has
    // returned.
    ASSERT_TRUE(aUi.WaitUntil([&] { return saved != -1; }, std::chrono::seconds(30)));
    EXPECT_EQ(saved, ui::mrOk);
    EXPECT_EQ(standin.RequestsOf("fileAction!uploadFile.action").size(), 2u);
    std::string productId;
    for (const auto& user : standin.Snapshot().Users)
      for (const auto& product : user.Library)
        if (product.Properties.value("productName", "") == "Desk Lamp") {
          productId = product.Properties.value("productId", "");
          const std::string images = product.Properties.value("images", "");
          // Two addresses have exactly one semicolon between them.
          EXPECT_EQ(std::count(images.begin(), images.end(), ';'), 1) << images;
          EXPECT_NE(images.find("/files/"), std::string::npos) << images;
          // The industry is stored by id together with its parent's: 102 under 1 for LED 照明.
          EXPECT_EQ(product.Properties.value("industry", ""), "102");
          EXPECT_EQ(product.Properties.value("industryParent", ""), "1");
        }
    ASSERT_FALSE(productId.empty());

    // Published to both stores.
    auto products = vostra::MakeListResPath(1);
    products->Obj().push_back(biz::BizProductManager()->ProductFolderPath(library)->Append(
        vostra::MakeRef<vostra::TResId>(biz::ResType_Product, productId)));
    std::atomic<int> published{-1};
    auto* publish = qobject_cast<ui::TFrmRelevancyGoods*>(aUi.OpenModal(
        [&] { published = ui::TFrmRelevancyGoods::Placements(products, position, stores); }));
    ASSERT_TRUE(publish);
    aUi.Click(aUi.OnMain([publish] { return publish->ChkSelectAll; }));
    EXPECT_EQ(aUi.OnMain([publish] { return publish->CheckedPlatforms().size(); }), 2u);
    aUi.Screenshot(publish, "publish");
    aUi.Click(aUi.OnMain([publish] { return publish->BtnRelevancy; }));
    // The box has to be answered first, since the publishing dialog returns its result only
    // afterwards.
    EXPECT_EQ(aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonOk)).Text,
              QString::fromUtf8(ui::kTextPublished));
    ASSERT_TRUE(aUi.WaitUntil([&] { return published != -1; }));
    EXPECT_EQ(published, ui::mrOk);
    // One release request for each of the two ticked stores.
    EXPECT_EQ(standin.RequestsOf("product!keyToRelease.action").size(), 2u);

    // The group dialog, as the goods tab would show it, left with Esc.
    auto* group = qobject_cast<ui::TFrmModifyGroup*>(
        aUi.OpenModal([&] { ui::TFrmModifyGroup::DoModifyGroup(groups, position); }));
    ASSERT_TRUE(group);
    aUi.OnMain([group] { group->LsGroup->setCurrentRow(1); });
    aUi.Screenshot(group, "group");
    aUi.Key(group->LsGroup, Qt::Key_Escape);
    // The group dialog must be gone before the main window is asked to close, so that the next
    // modal window is the closing question.
    ASSERT_TRUE(aUi.WaitUntil([] { return !QApplication::activeModalWidget(); }));

    // Closing the window asks first. The Yes ends the program, and RunOrvane then returns its exit
    // code.
    aUi.OpenModal([window] { window->BtnCloseClick(); });
    aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes));
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
