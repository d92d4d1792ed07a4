// The product editor over the sample rule library and the stand-in: the rows
// each rule gives, a stored product that breaks its rule, the classes of the
// distribution platform, and saving with its uploads, refusals and failures.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/utils/ResPathUtils.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/ui/goods/GoodsFixture.h"
#include "tools/standin/Faults.h"
#include "ui/UiTexts.h"
#include "ui/goods/AddImage.h"
#include "ui/goods/NewGoods.h"
#include "ui/goods/PropertyRow.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/Skin.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

using ui::TFrmAddImage;
using ui::TfrmNewGoods;
using ui::TGoodsPropertyRow;

// The row of a rule id; nil when the editor shows none.
QWidget* RowOf(TfrmNewGoods* aForm, const std::string& aId) {
  // Only direct children of the scrolled widget are looked at, and hidden ones are passed over, so
  // nil also means a row that exists but is not shown.
  for (QObject* child : aForm->VSProperty->widget()->children()) {
    auto* row = qobject_cast<QWidget*>(child);
    if (row && !row->isHidden() && ui::TTags::TagString(row).toStdString() == aId) return row;
  }
  return nullptr;
}

// The ids of the rows showing their error text, in row order.
std::vector<std::string> MarkedRows(TfrmNewGoods* aForm) {
  std::vector<std::string> marked;
  for (QObject* child : aForm->VSProperty->widget()->children()) {
    auto* row = qobject_cast<QWidget*>(child);
    if (!row || row->isHidden()) continue;
    // The label is looked up by object name and not through TGoodsPropertyRow, so the picture
    // frame's error text is found as well. isHidden asks about the label's own state, so the
    // answer does not depend on the form being on screen.
    auto* error = row->findChild<QLabel*>("ErrorText");
    if (error && !error->isHidden()) marked.push_back(ui::TTags::TagString(row).toStdString());
  }
  return marked;
}

// The first field of the name wins. A field that was not sent gives the same empty string as one
// sent empty.
std::string FieldOf(const standin::TRecordedRequest& aRequest, const std::string& aName) {
  for (const auto& [name, value] : aRequest.Fields)
    if (name == aName) return value;
  return {};
}

// A nil path becomes "(nil)", so a comparison with a rule id fails with readable text and LastId
// is not asked about a nil path.
std::string LastIdOf(const vostra::IResPath& aPath) {
  return aPath ? biz::TResPathUtils::LastId(aPath) : "(nil)";
}

// Opens the editor through DoNew or DoEdit and hands the steps a form whose rows are built. What
// the open form shows is checked inside the steps; the dialog's result and what the servers
// received are checked after it closed. The steps end with a key or click that closes the dialog,
// because DoNew and DoEdit give their result only then.
class NewGoodsTest : public GoodsTest {
 protected:
  // Waits until the editor shows its rows and every picture arrived.
  static bool WaitRows(UiDriver& aUi, TfrmNewGoods* aForm) {
    // The order matters: an idle moment before the rows exist would say nothing about the pictures
    // those rows load.
    return aUi.WaitUntil([aForm] { return !aForm->TabControls().empty(); }) && aUi.WaitIdle();
  }
  // The ASSERT_TRUE in here leaves only the inner lambda. When the rows never come, the steps are
  // skipped and the test body goes on with the result RunModal returns.
  int New(std::function<void(UiDriver&, TfrmNewGoods*)> aSteps) {
    return RunModal([this] { return TfrmNewGoods::DoNew(Library(), nullptr, FGroups, {}); },
                    [&](UiDriver& aUi, QWidget* aDialog) {
                      auto* form = qobject_cast<TfrmNewGoods*>(aDialog);
                      ASSERT_TRUE(form && WaitRows(aUi, form));
                      aSteps(aUi, form);
                    });
  }
  // The last argument of DoEdit is the store's name, which the editor shows in PlatformName. DoNew
  // is given none, and its form shows the default name.
  int Edit(const vostra::IResPath& aPath, vostra::Ref<biz::IProduct> aProduct,
           std::function<void(UiDriver&, TfrmNewGoods*)> aSteps) {
    return RunModal(
        [&] { return TfrmNewGoods::DoEdit(aPath, nullptr, aProduct, FGroups, {}, "店铺"); },
        [&](UiDriver& aUi, QWidget* aDialog) {
          auto* form = qobject_cast<TfrmNewGoods*>(aDialog);
          ASSERT_TRUE(form && WaitRows(aUi, form));
          aSteps(aUi, form);
        });
  }
  // Fills what a new library product needs, by keyboard where a user types.
  void FillRequired(UiDriver& aUi, TfrmNewGoods* aForm, const QString& aName) {
    // Pictures are left out although an empty picture row is marked on saving, so callers add them
    // with AddPictures. The unit needs no step, as an untouched form does not get it marked.
    aUi.Type(aUi.OnMain([&] { return aForm->findChild<QLineEdit*>("Edt_productName"); }), aName);
    aUi.Type(aUi.OnMain([&] { return aForm->findChild<QLineEdit*>("Edt_price"); }), "12.5");
    // One press of Down takes the category that the saving test reads back as ELEC.
    aUi.Key(aUi.OnMain([&] { return aForm->findChild<QComboBox*>("Com_category"); }), Qt::Key_Down);
    aUi.Type(aUi.OnMain([&] { return aForm->findChild<QLineEdit*>("Edt_subCategory"); }), "Lamps");
  }
  // Chooses picture files through the frame's "+", one after the other.
  std::vector<std::string> AddPictures(UiDriver& aUi, TfrmNewGoods* aForm,
                                       const std::vector<std::string>& aNames) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < aNames.size(); ++i) {
      const std::filesystem::path file = FFolder / aNames[i];
      WritePicture(file);
      files.push_back(file.string());
      // The file is queued before the click, because the chooser answers with the front of its
      // queue when it is asked, and with nothing when the queue is empty. The index i starts at 0,
      // so the frame must hold no pictures when AddPictures is called.
      aUi.OnMain([&] { FChooser->Files.push_back(file); });
      auto* frame = aUi.OnMain([&] { return aForm->findChild<TFrmAddImage*>(); });
      aUi.Click(aUi.OnMain([&] { return frame->Ph[i]; }));
    }
    return files;
  }
  std::vector<standin::TRecordedRequest> Sent(const char* aRoute) {
    return FStandin.Server().RequestsOf(aRoute);
  }
};

TEST_F(NewGoodsTest, TheLibrarysRulesGiveEachRowItsStyleHeightNameAndMark) {
  Start();
  const int result = New([&](UiDriver& aUi, TfrmNewGoods* aForm) {
    // All checks run in one call on the main thread. A failed ASSERT leaves only this lambda, so
    // the Escape after it still closes the dialog.
    aUi.OnMain([&] {
      EXPECT_EQ(LastIdOf(aForm->ProductRulePath()), "R4");
      EXPECT_EQ(aForm->TitleText->text(), QString::fromUtf8(ui::kCaptionAddGoods));
      EXPECT_EQ(aForm->PlatformName->text(), QString::fromUtf8(ui::kTextDefaultPlatformName));
      // One expected row: its rule id, the style it looks up in the skin, its height without an
      // error text, the object name of its input, and whether the mark of a required row shows.
      // The pictures are not in the table because their row is a TFrmAddImage, which is checked
      // after the loop.
      struct Row {
        const char* Id;
        const char* Style;
        int Height;
        const char* Input;
        bool Mark;
      };
      // clang-format off
      const Row rows[] = {
          {"productName", "GoodsEnter",     56,  "Edt_productName", true},
          {"model",       "GoodsEnter",     56,  "Edt_model",       false},
          {"price",       "GoodsEnter",     56,  "Edt_price",       true},
          {"fobPrice",    "GoodsMoney",     56,  "Edt_fobPrice",    false},
          {"stock",       "GoodsEnter",     56,  "Edt_stock",       false},
          {"mainImage",   "GoodsEnter",     56,  "Edt_mainImage",   false},
          {"unit",        "GoodsComBobox",  56,  "Com_unit",        true},
          {"category",    "GoodsComBobox",  56,  "Com_category",    true},
          {"subCategory", "GoodsMoney",     56,  "Edt_subCategory", true},
          {"manual",      "GoodsFile",      56,  "Edt_manual",      false},
          {"description", "GoodsMemo",      100, "Mem_description", false},
          {"industry",    "GoodsButton",    56,  "BtnButton",       false},
          {"groupName",   "GoodsComBoedit", 56,  "Com_groupName",   false},
      };
      // clang-format on
      for (const Row& row : rows) {
        // Names the row in each failure, since the same checks run for all entries of the table.
        SCOPED_TRACE(row.Id);
        auto* panel = qobject_cast<TGoodsPropertyRow*>(RowOf(aForm, row.Id));
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->property(ui::kStyleLookupProperty).toString(), row.Style);
        EXPECT_EQ(panel->height(), row.Height);
        ASSERT_TRUE(panel->Input());
        EXPECT_EQ(panel->Input()->objectName(), row.Input);
        // isVisibleTo asks whether the mark would show once its panel does, so the check does not
        // depend on the form itself being visible.
        EXPECT_EQ(panel->MustInput->isVisibleTo(panel), row.Mark);
        EXPECT_TRUE(panel->Caption->text().endsWith(QString::fromUtf8("：")));
      }
      auto* images = qobject_cast<TFrmAddImage*>(RowOf(aForm, "images"));
      ASSERT_TRUE(images);
      EXPECT_EQ(images->height(), 100);
      EXPECT_EQ(images->MaxImage(), 5);

      // Money with its currency, the sub-category with the categories.
      auto entries = [](QComboBox* aCombo) {
        QStringList texts;
        for (int i = 0; i < aCombo->count(); ++i) texts << aCombo->itemText(i);
        return texts;
      };
      // fobPrice and subCategory both have the GoodsMoney style, so the same MoneyType box holds
      // currencies in one row and categories in the other.
      auto* fob = qobject_cast<TGoodsPropertyRow*>(RowOf(aForm, "fobPrice"));
      EXPECT_EQ(entries(fob->MoneyType), (QStringList{"USD", "CNY", "EUR"}));
      auto* sub = qobject_cast<TGoodsPropertyRow*>(RowOf(aForm, "subCategory"));
      EXPECT_EQ(entries(sub->MoneyType), (QStringList{"电子产品", "家居用品"}));
      EXPECT_EQ(entries(aForm->findChild<QComboBox*>("Com_groupName")),
                (QStringList{"数码精选", "照明灯具"}));
      // The groups are offered but none is chosen beforehand, so a product joins a group only when
      // the user picks one.
      EXPECT_EQ(aForm->findChild<QComboBox*>("Com_groupName")->currentIndex(), -1);
      EXPECT_EQ(entries(aForm->findChild<QComboBox*>("Com_unit")), (QStringList{"件", "套", "箱"}));
      // The first row's input has the focus; Tab and Enter walk the rows.
      QWidget* name = aForm->findChild<QLineEdit*>("Edt_productName");
      EXPECT_EQ(QApplication::focusWidget(), name);
      QTest::keyClick(name, Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), aForm->findChild<QLineEdit*>("Edt_model"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), aForm->findChild<QLineEdit*>("Edt_price"));
      // Enter in a memo is a new line; the last control leads to the first.
      auto* memo = aForm->findChild<QPlainTextEdit*>("Mem_description");
      memo->setFocus();
      QTest::keyClick(memo, Qt::Key_Return);
      EXPECT_EQ(QApplication::focusWidget(), memo);
      aForm->TabControls().back()->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), name);
    });
    // The key goes to the widget that has the focus, which is the name field after the walk came
    // round, and the dialog must still close as cancelled.
    aUi.Key(aUi.OnMain([&] { return QApplication::focusWidget(); }), Qt::Key_Escape);
  });
  EXPECT_EQ(result, ui::mrCancel);
}

// The rule is checked on opening here: the marks are there before any click on BtnOk.
TEST_F(NewGoodsTest, AStoredProductThatBreaksTheRuleOpensWithThoseRowsMarked) {
  Start();
  // Fetched before the editor opens, so that the industry button can show a name; the steps expect
  // 手机配件 on it.
  ASSERT_TRUE(biz::BizConfigManager()->DownloadIndustry());
  const vostra::IResPath path = ProductPath(Library(), "P1001");
  const int result = Edit(path, LoadProduct(path), [&](UiDriver& aUi, TfrmNewGoods* aForm) {
    aUi.OnMain([&] {
      EXPECT_EQ(aForm->TitleText->text(), QString::fromUtf8(ui::kCaptionEditGoods));
      EXPECT_EQ(aForm->PlatformName->text(), QString::fromUtf8("店铺"));
      // No pictures, a category not in the list, and so the sub-category.
      EXPECT_EQ(MarkedRows(aForm), (std::vector<std::string>{"images", "category", "subCategory"}));
      auto* sub = qobject_cast<TGoodsPropertyRow*>(RowOf(aForm, "subCategory"));
      // A marked row is 20 higher to make room for its error text: 56 becomes 76 here, and the
      // picture row's 100 becomes 120.
      EXPECT_EQ(sub->height(), 76);
      EXPECT_EQ(sub->ErrorText->text(), QString::fromUtf8("请填写子类目并选择类目"));
      EXPECT_EQ(RowOf(aForm, "images")->height(), 120);
      // The focus starts in the first marked row, here the pictures, and not in the product name
      // as it does for a new product.
      EXPECT_EQ(QApplication::focusWidget(),
                qobject_cast<TFrmAddImage*>(RowOf(aForm, "images"))->Ph[0]);
      // What the product holds.
      EXPECT_EQ(aForm->findChild<QLineEdit*>("Edt_productName")->text(),
                QString::fromUtf8("蓝牙耳机 Pro"));
      EXPECT_EQ(aForm->findChild<QLineEdit*>("Edt_price")->text(), "199.5");
      EXPECT_EQ(aForm->findChild<QLineEdit*>("Edt_stock")->text(), "120");
      EXPECT_EQ(aForm->findChild<QPushButton*>("BtnButton")->text(), QString::fromUtf8("手机配件"));
      EXPECT_EQ(aForm->findChild<QComboBox*>("Com_groupName")->currentText(),
                QString::fromUtf8("数码精选"));
      // A unit the list does not name but the rule allows stays.
      EXPECT_EQ(aForm->findChild<QComboBox*>("Com_unit")->currentText(), QString::fromUtf8("件"));
    });
    aUi.Click(aUi.OnMain([&] { return aForm->BtnCancel; }));
  });
  EXPECT_EQ(result, ui::mrCancel);
  EXPECT_TRUE(Sent(kSaveRoute).empty());
}

TEST_F(NewGoodsTest, ADistributionProductOfAnotherClassOpensUnderClassZeroAndCanChangeClass) {
  Start();
  const vostra::IResPath path = ProductPath(Store(kDistributionStore), "D7001");
  const int result = Edit(path, LoadProduct(path), [&](UiDriver& aUi, TfrmNewGoods* aForm) {
    QComboBox* classes = aUi.OnMain([&] {
      EXPECT_EQ(LastIdOf(aForm->ProductRulePath()), "R6");
      // moq belongs to the rule R7 only. Its absence under R6 is what makes its presence after the
      // change a proof that the rows were replaced.
      EXPECT_FALSE(RowOf(aForm, "moq"));
      return aForm->findChild<QComboBox*>("Com_classId");
    });
    ASSERT_TRUE(classes);
    EXPECT_EQ(aUi.OnMain([&] { return classes->currentText(); }), QString::fromUtf8("零售"));
    // What was typed stays with the rows of the other class.
    auto* name = aUi.OnMain([&] { return aForm->findChild<QLineEdit*>("Edt_productName"); });
    // The stored name is removed first, so the field holds exactly the typed text when the class
    // changes.
    aUi.OnMain([&] { name->clear(); });
    aUi.Type(name, "Wholesale Lamp");
    aUi.Key(classes, Qt::Key_Down);
    // The rule must be waited for before the rows. The rows of R6 already fill TabControls, so
    // WaitRows alone could be satisfied before the change has happened.
    ASSERT_TRUE(aUi.WaitUntil([&] { return LastIdOf(aForm->ProductRulePath()) == "R7"; }));
    ASSERT_TRUE(WaitRows(aUi, aForm));
    aUi.OnMain([&] {
      EXPECT_TRUE(RowOf(aForm, "moq"));
      // The widgets are looked up again, because classes and name point into the rows of the
      // former class.
      EXPECT_EQ(aForm->findChild<QComboBox*>("Com_classId")->currentText(),
                QString::fromUtf8("批发"));
      EXPECT_EQ(aForm->findChild<QLineEdit*>("Edt_productName")->text(), "Wholesale Lamp");
    });
    aUi.Click(aUi.OnMain([&] { return aForm->BtnCancel; }));
  });
  EXPECT_EQ(result, ui::mrCancel);
}

TEST_F(NewGoodsTest, SavingUploadsTheChosenPicturesAndSavesTheProductWithTheirAddresses) {
  Start();
  const int result = New([&](UiDriver& aUi, TfrmNewGoods* aForm) {
    FillRequired(aUi, aForm, "Desk Lamp");
    AddPictures(aUi, aForm, {"front.png", "side.jpg"});
    auto* group = aUi.OnMain([&] { return aForm->findChild<QComboBox*>("Com_groupName"); });
    // Index 1 is 照明灯具, the second of the two groups, which the saved groupName must show.
    aUi.OnMain([&] { group->setCurrentIndex(1); });
    aUi.Click(aUi.OnMain([&] { return aForm->BtnOk; }));
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_TRUE(FPresenter->Requests.empty());
  const auto uploads = Sent(kUploadRoute);
  ASSERT_EQ(uploads.size(), 2u);
  const vostra::TJSONValue saved = LibraryProduct("Desk Lamp");
  ASSERT_TRUE(saved.is_object());
  const std::string images = saved.value("images", "");
  // The addresses are joined by a semicolon. For "a;b" the separator is at 1, so the two parts are
  // substr(0, 1), "a", and substr(2), "b".
  const auto separator = images.find(';');
  ASSERT_NE(separator, std::string::npos) << images;
  for (const std::string& url : {images.substr(0, separator), images.substr(separator + 1)})
    EXPECT_EQ(url.rfind(FStandin.RootUrl() + "files/", 0), 0u) << url;
  EXPECT_EQ(saved.value("groupName", ""), "照明灯具");
  // The category is stored by its code, not by the text its list shows.
  EXPECT_EQ(saved.value("category", ""), "ELEC");
  EXPECT_EQ(saved.value("price", ""), "12.5");
  // An optional amount left empty is cleared, not 0.
  EXPECT_EQ(saved.value("fobPrice", "(none)"), "");
}

TEST_F(NewGoodsTest, AnInvalidFormMarksItsRowsAndSendsNothing) {
  Start();
  const int result = New([&](UiDriver& aUi, TfrmNewGoods* aForm) {
    // Breaks the pattern twice, with small letters and with a space. The 7 typed as stock is
    // accepted, so that row must stay unmarked.
    aUi.Type(aUi.OnMain([&] { return aForm->findChild<QLineEdit*>("Edt_model"); }), "bad model");
    aUi.Type(aUi.OnMain([&] { return aForm->findChild<QLineEdit*>("Edt_stock"); }), "7");
    aUi.Click(aUi.OnMain([&] { return aForm->BtnOk; }));
    aUi.OnMain([&] {
      // The marks come in row order, not in the order of typing. unit is required too but is
      // missing here, because the untouched form already has a valid one.
      EXPECT_EQ(MarkedRows(aForm), (std::vector<std::string>{"productName", "model", "price",
                                                             "images", "category", "subCategory"}));
      // The first marked row takes the focus.
      EXPECT_EQ(QApplication::focusWidget(), aForm->findChild<QLineEdit*>("Edt_productName"));
      EXPECT_EQ(qobject_cast<TGoodsPropertyRow*>(RowOf(aForm, "model"))->ErrorText->text(),
                QString::fromUtf8("只能填写大写字母、数字和“-”"));
    });
    // Mended, the marks go.
    aUi.OnMain([&] { aForm->findChild<QLineEdit*>("Edt_model")->clear(); });
    // Saving checks the form again. The model is not required, so the emptied field passes: the
    // six marks become five and the row is back at 56.
    aUi.Click(aUi.OnMain([&] { return aForm->BtnOk; }));
    aUi.OnMain([&] {
      EXPECT_EQ(qobject_cast<TGoodsPropertyRow*>(RowOf(aForm, "model"))->height(), 56);
      EXPECT_EQ(MarkedRows(aForm).size(), 5u);
    });
    aUi.Click(aUi.OnMain([&] { return aForm->BtnCancel; }));
  });
  EXPECT_EQ(result, ui::mrCancel);
  EXPECT_TRUE(Sent(kSaveRoute).empty());
  EXPECT_TRUE(Sent(kUploadRoute).empty());
}

TEST_F(NewGoodsTest, AFailedUploadKeepsTheDialogOpenAndWhatWentUp) {
  // The first upload gets an address from the queued reply; the standing reply set next answers
  // the later ones with a 500. So one.png goes up and two.png fails.
  FFiles.Then("/fileAction!uploadFile.action",
              FakeReply::Json(R"({"result": true, "fileID": "https://files.example/1.png"})"));
  FFiles.On("/fileAction!uploadFile.action", FakeReply::Text(500, "down"));
  // Start is given the address of FFiles, so the uploads arrive at the server whose replies this
  // test controls.
  Start(FFiles.BaseUrl() + "/");
  std::vector<std::string> files;
  const int result = New([&](UiDriver& aUi, TfrmNewGoods* aForm) {
    FillRequired(aUi, aForm, "Upload Lamp");
    files = AddPictures(aUi, aForm, {"one.png", "two.png"});
    aUi.Click(aUi.OnMain([&] { return aForm->BtnOk; }));
    // The message box is the sign that the upload has failed. Before it appears, the picture list
    // may still be in its old state.
    ASSERT_TRUE(aUi.WaitUntil([&] { return !FPresenter->Requests.empty(); }));
    ASSERT_TRUE(aUi.WaitIdle());
    auto* frame = aUi.OnMain([&] { return aForm->findChild<TFrmAddImage*>(); });
    // The first entry has become its address while the second is still the local path. This
    // difference tells the next save which picture is left to send.
    EXPECT_EQ(aUi.OnMain([&] { return frame->Ctrl_GetImageFileList(); }),
              (QStringList{"https://files.example/1.png", QString::fromStdString(files[1])}));
    EXPECT_TRUE(aUi.OnMain([&] { return aForm->isVisible(); }));
    // Once the server answers, only what did not go up goes.
    FFiles.On("/fileAction!uploadFile.action",
              FakeReply::Json(R"({"result": true, "fileID": "https://files.example/2.png"})"));
    aUi.Click(aUi.OnMain([&] { return aForm->BtnOk; }));
  });
  EXPECT_EQ(result, ui::mrOk);
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Title, ui::kTitleError);
  // Three requests: one that succeeded, one that failed and one repeated. Sending both pictures
  // again would have made four.
  EXPECT_EQ(FFiles.Count("/fileAction!uploadFile.action"), 3u);
  EXPECT_EQ(LibraryProduct("Upload Lamp").value("images", ""),
            "https://files.example/1.png;https://files.example/2.png");
}

TEST_F(NewGoodsTest, AServerValueNamingAFileIsNoFileToUpload) {
  Start();
  // The file really exists, so the uploads cannot be missing merely because there was nothing to
  // read.
  const std::filesystem::path file = FFolder / "private.png";
  WritePicture(file);
  const vostra::IResPath path = ProductPath(Library(), "P1005");
  auto product = LoadProduct(path);
  // The values are put into the product before the editor opens, so to the form they are stored
  // values and not files chosen by the user.
  auto& values = product->OProduct()->Propertys;
  values.AddOrSetValue("images", file.string());
  values.AddOrSetValue("manual", file.string());
  // Gives the product a category that its rule accepts, as the form must pass its check to be
  // saved.
  values.AddOrSetValue("category", "HOME");
  const int result = Edit(path, product, [&](UiDriver& aUi, TfrmNewGoods* aForm) {
    // With a marked row nothing would be sent at all, and the missing uploads would prove nothing.
    EXPECT_TRUE(aUi.OnMain([&] { return MarkedRows(aForm).empty(); }));
    aUi.Click(aUi.OnMain([&] { return aForm->BtnOk; }));
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_TRUE(Sent(kUploadRoute).empty());
  ASSERT_EQ(Sent(kSaveRoute).size(), 1u);
  // Read from the save request itself, so the check sees what the editor sent: both paths
  // unchanged, as plain text.
  const vostra::TJSONValue saved = vostra::ParseJson(FieldOf(Sent(kSaveRoute)[0], "productJson"));
  EXPECT_EQ(saved.value("manual", ""), file.string());
  EXPECT_EQ(saved.value("images", ""), file.string());
}

TEST_F(NewGoodsTest, WithoutARuleForTheStoreTheEditorEndsSayingSo) {
  Start(std::string(), false);
  // RunModal is called directly, because New would wait for rows that never come and fail. The
  // steps close nothing: the editor has to end by itself, as cancelled, after a single message.
  const int result = RunModal([&] { return TfrmNewGoods::DoNew(Library(), nullptr, FGroups, {}); },
                              [&](UiDriver& aUi, QWidget*) { aUi.WaitIdle(); });
  EXPECT_EQ(result, ui::mrCancel);
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Text, ui::kTextMissingProductRule);
}

}  // namespace
}  // namespace orvane::test
