#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/typ/ResType.h"
#include "tests/ui/assistant/AssistantFixture.h"
#include "tools/standin/Faults.h"
#include "ui/kit/UiSettings.h"

namespace orvane::test {
namespace {

// The requests that the tests make fail, count or look into; the same text has to serve FailNext,
// Sent and LastField.
constexpr const char* kProductCount = "product!getProductCount.action";
constexpr const char* kContactList = "contacts!getContactList.action";
constexpr const char* kCustomsConfig = "hsCode!getConfig.action";
constexpr const char* kCustomsCodes = "hsCode!getCodeInterface.action";
constexpr const char* kCodesByKey = "hsCode!getCodeByKey.action";

// Returns the panel at position aIndex, counted from 0, among the marked panels lying directly in
// the box's layout, or null when there are fewer. Layout items without a widget and panels of
// other names are passed over and not counted. The box must already have a widget with a layout.
QWidget* Marked(const QScrollArea* aBox, int aIndex) {
  int found = 0;
  auto* column = aBox->widget()->layout();
  for (int i = 0; i < column->count(); ++i)
    if (QWidget* panel = column->itemAt(i)->widget())
      if (panel->objectName() == "Panel15" || panel->objectName() == "Panel16" ||
          panel->objectName() == "AssistantStoreMonitor")
        if (found++ == aIndex) return panel;
  return nullptr;
}

// The four goods are the sum of the states in the text: 2 not on the shelves, 1 on them, 0 taken
// down and 1 under review.
TEST_F(AssistantTest, TheGoodsPageSummarisesTheLibraryAndTheStatesOfTheGoods) {
  Open();
  EXPECT_EQ(FFrame->UserName->text(), "小赵");
  EXPECT_EQ(FFrame->UserCompany->text(), "赵氏灯具有限公司");
  EXPECT_TRUE(FFrame->UnUploadGoods->isHidden());
  EXPECT_FALSE(FFrame->Panel3->isHidden());
  EXPECT_EQ(FFrame->SpeedButton3->text(), "4");
  EXPECT_FALSE(FFrame->UnAudited->isHidden());
  EXPECT_EQ(FFrame->BtnUnAuditedCount->text(), "4");
  EXPECT_EQ(FFrame->Text7->text().toStdString(),
            "共有 4 件商品\n其中 2 件商品未上架 1 件商品已上架 0 件商品已下架 1 件商品上架审核中");
  // The goods messages: one of tag 1.
  EXPECT_EQ(MarkedPanels(FFrame->VertScrollBox1), std::vector<std::string>{"Panel15"});
  EXPECT_TRUE(Boxes().empty());

  // Init again (the tab chosen again): the messages are not doubled.
  FFrame->Init(AccountPath());
  // Init's results are there only once the frame is idle; looked at earlier, the list could not
  // prove that the old messages had gone.
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(MarkedPanels(FFrame->VertScrollBox1), std::vector<std::string>{"Panel15"});
}

// With a count of zero the upload panel appears and UnAudited goes, while Panel3 stays and shows
// the 0.
TEST_F(AssistantTest, AUserWithoutGoodsIsAskedToUploadAndAGivenUserNamesTheCard) {
  Open(kEmptyUserId, kEmptyPassword);
  // Read by the account alone, the card shows the nickname, empty here.
  EXPECT_EQ(FFrame->UserName->text(), "");
  EXPECT_FALSE(FFrame->UnUploadGoods->isHidden());
  EXPECT_FALSE(FFrame->Panel3->isHidden());
  EXPECT_EQ(FFrame->SpeedButton3->text(), "0");
  EXPECT_TRUE(FFrame->UnAudited->isHidden());

  // The home tab's user: the first name that is not blank.
  auto user = biz::BizAccountManager()->GetRealAccount(
      biz::BizAccountManager()->RealAccountFolderPath()->Append(
          vostra::MakeRef<vostra::TResId>(biz::ResType_RealAccount, kEmptyUserId)),
      StandinServer::Token(kEmptyPassword));
  // The lookup must have found a user before it goes to Init. The account path is the same as
  // before, so the name on the card can only come from this second argument.
  ASSERT_TRUE(user);
  FFrame->Init(AccountPath(), user);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FFrame->UserName->text(), "钱多多");
}

TEST_F(AssistantTest, ARefusedCountShowsTheErrorAndNoPanel) {
  // Queued before Open, because opening the frame already asks for the product count. Only one
  // request fails.
  FStandin->Server().FailNext(kProductCount, 1, standin::TFault::ErrorCode("E0000024"));
  Open();
  // Exactly one box: a single refusal is reported once. The check also makes sure that there is a
  // last box to read.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(LastBox().find("系统繁忙"), std::string::npos) << LastBox();
  for (QWidget* panel : {FFrame->UnUploadGoods, FFrame->Panel3, FFrame->UnAudited})
    EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
}

TEST_F(AssistantTest, TheStorePageShowsMessagesByTemplateAndFiguresOfTheUsersOwnStores) {
  Open();
  ClickAndWait(FFrame->BtnStore);
  ASSERT_EQ(FFrame->TabControl1->currentIndex(), ui::TFreMyClould::pgStore);
  // Tags 1 and 2 pick their templates, tag 3 shows nothing; the library and
  // the distribution store get no figures.
  EXPECT_EQ(MarkedPanels(FFrame->VertScrollBox3),
            (std::vector<std::string>{"Panel15", "Panel16", "AssistantStoreMonitor",
                                      "AssistantStoreMonitor"}));
  // The positions follow the list checked above: 0 and 1 are the two messages, 2 and 3 the figures
  // of the two stores.
  QWidget* join = Marked(FFrame->VertScrollBox3, 0);
  QWidget* more = Marked(FFrame->VertScrollBox3, 1);
  EXPECT_EQ(TextOf(join, "MessageText"), "春季促销活动报名开始了。");
  // The %s belongs to the message itself and must come through unchanged, so the text may not be
  // used as a format.
  EXPECT_EQ(TextOf(more, "MessageText"), "店铺装修指南 %s");
  // An empty address gives no button; a button opens its address.
  EXPECT_FALSE(more->findChild<QPushButton*>("MessageButton"));
  auto* open = join->findChild<QPushButton*>("MessageButton");
  // Stops here when the button is missing, since the next lines use the pointer.
  ASSERT_TRUE(open);
  EXPECT_EQ(open->text(), "现在参与");
  QTest::mouseClick(open, Qt::LeftButton);
  ASSERT_EQ(FOpener->Opened.size(), 1u);
  EXPECT_EQ(FOpener->Opened[0], FStandin->RootUrl() + "messages/ZM1");

  QWidget* first = Marked(FFrame->VertScrollBox3, 2);
  QWidget* second = Marked(FFrame->VertScrollBox3, 3);
  // The TestWan labels carry the unit and show only beside a scaled figure: 2.5 and 0.1 have it,
  // while 999 is written whole and hides it.
  EXPECT_EQ(TextOf(first, "TestCount1"), "2.5");
  EXPECT_FALSE(first->findChild<QLabel*>("TestWan1")->isHidden());
  EXPECT_EQ(TextOf(first, "TestCount2"), "0.1");
  EXPECT_FALSE(first->findChild<QLabel*>("TestWan2")->isHidden());
  EXPECT_EQ(TextOf(second, "TestCount1"), "999");
  EXPECT_TRUE(second->findChild<QLabel*>("TestWan1")->isHidden());
  EXPECT_EQ(first->height(), ui::TFreMyClould::kStorePanelHeight);

  // Another page and back: the page is filled anew, not doubled.
  ClickAndWait(FFrame->BtnGoods);
  ClickAndWait(FFrame->BtnStore);
  // Four again, as in the first visit: two messages and two stores. Panels left over from that
  // visit would make it more.
  EXPECT_EQ(MarkedPanels(FFrame->VertScrollBox3).size(), 4u);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AssistantTest, TheCustomersPageCountsTheUngroupedContacts) {
  Open();
  // A refusal hides both panels.
  FStandin->Server().FailNext(kContactList, 1, standin::TFault::ErrorCode("E0000024"));
  // Opening the page sends the request, so a fault queued after Open still hits it.
  ClickAndWait(FFrame->BtnCustomer);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(FFrame->Panel12->isHidden());
  EXPECT_TRUE(FFrame->Panel14->isHidden());

  ClickAndWait(FFrame->BtnGoods);
  // Coming back asks the server again. The fault was good for one request, so this time the
  // contacts arrive and both panels return.
  ClickAndWait(FFrame->BtnCustomer);
  EXPECT_FALSE(FFrame->Panel12->isHidden());
  EXPECT_EQ(FFrame->Text15->text().toStdString(),
            "您有 2 个联系人尚未归类\n归类您的联系人，以便后续的持续跟踪和管理");
  EXPECT_FALSE(FFrame->Panel14->isHidden());
  // Still the box of the first visit; the successful one added none.
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(AssistantTest, TheInquiryPageWithoutNewInquiriesShowsOnlyItsMessages) {
  Open();
  ClickAndWait(FFrame->BtnInquiry);
  // Panel5 stays hidden while the page's own message still appears, so the two do not depend on
  // each other.
  EXPECT_TRUE(FFrame->Panel5->isHidden());
  EXPECT_EQ(MarkedPanels(FFrame->VertScrollBox2), std::vector<std::string>{"Panel16"});
}

TEST_F(AssistantTest, TheCustomsPageLoadsItsYearsOnceAndChecksTheQueryInOrder) {
  Open();
  ClickAndWait(FFrame->BtnIntelligence);
  // The second click is intended: the single configuration request below shows that the years are
  // kept and not fetched again.
  ClickAndWait(FFrame->BtnIntelligence);
  EXPECT_EQ(Sent(kCustomsConfig).size(), 1u);
  ASSERT_EQ(FFrame->ComYear->count(), 2);
  EXPECT_EQ(FFrame->ComYear->itemText(0), "2023");
  EXPECT_EQ(FFrame->ComYear->itemText(1), "2022");
  // The first year in the list, 2023, is chosen without any action of the user.
  EXPECT_EQ(FFrame->ComYear->currentIndex(), 0);
  EXPECT_FALSE(FFrame->TxtCustomUrl->isHidden());
  EXPECT_TRUE(FFrame->SpeedButton5->isChecked());
  EXPECT_EQ(FFrame->TabAssistant->currentWidget(), FFrame->TabProductGroup);

  // Link to the paid query.
  QTest::mouseClick(FFrame->TxtCustomUrl, Qt::LeftButton);
  ASSERT_EQ(FOpener->Opened.size(), 1u);
  EXPECT_EQ(FOpener->Opened[0], FStandin->RootUrl() + "hscode/pay");

  // The checks, in their order.
  ClickAndWait(FFrame->SpeedButton6);
  ASSERT_EQ(FFrame->TabAssistant->currentWidget(), FFrame->TabCustoms);
  // A code of blanks counts as no code.
  FFrame->EdtHsCode->setText("  ");
  ClickAndWait(FFrame->BtnStatistics);
  EXPECT_EQ(LastBox(), "请输入海关编码！");
  // Each step mends what the last message complained about and leaves the next field empty, so the
  // following message proves the order: code, year, direction. An index of -1 means that nothing
  // is chosen.
  FFrame->EdtHsCode->setText("9405409000");
  FFrame->ComYear->setCurrentIndex(-1);
  ClickAndWait(FFrame->BtnStatistics);
  EXPECT_EQ(LastBox(), "请选择海关查询时间！");
  FFrame->ComYear->setCurrentIndex(1);
  FFrame->ComInOut->setCurrentIndex(-1);
  ClickAndWait(FFrame->BtnStatistics);
  EXPECT_EQ(LastBox(), "请选择进出口类型");
  // All three refusals happen before anything is sent.
  EXPECT_TRUE(Sent(kCustomsCodes).empty());

  // Exports of 2022.
  FFrame->ComInOut->setCurrentIndex(1);
  ClickAndWait(FFrame->BtnStatistics);
  EXPECT_EQ(LastField(kCustomsCodes, "hs"), "9405409000");
  EXPECT_EQ(LastField(kCustomsCodes, "year"), "2022");
  EXPECT_EQ(LastField(kCustomsCodes, "ie"), "0");
  EXPECT_EQ(LastField(kCustomsCodes, "pagenum"), "1");
  EXPECT_EQ(LastField(kCustomsCodes, "pagesize"), "1000");
  // Stops unless both rows are there, because the first one is taken apart next.
  ASSERT_EQ(FFrame->LSCustoms->count(), 2);
  QWidget* row = FFrame->LSCustoms->itemWidget(FFrame->LSCustoms->item(0));
  EXPECT_EQ(TextOf(row, "CountryCode"), "US");
  EXPECT_EQ(TextOf(row, "CountryName"), "美国");
  EXPECT_EQ(TextOf(row, "value"), "240007");
  EXPECT_EQ(FFrame->TxtHsCode->text(), "9405409000");
  EXPECT_EQ(FFrame->TxtName->text(), "其他电灯及照明装置");

  // Nothing found.
  FFrame->EdtHsCode->setText("0000000000");
  ClickAndWait(FFrame->BtnStatistics);
  // The rows of the previous query must go. The notice stands in the name label and not in a box,
  // so the three boxes counted below are those of the three checks.
  EXPECT_EQ(FFrame->LSCustoms->count(), 0);
  EXPECT_EQ(FFrame->TxtName->text(), "未查询到海关数据");
  EXPECT_EQ(Boxes().size(), 3u);
}

TEST_F(AssistantTest, WithoutYearsOrConfigurationTheCustomsQueryIsRefused) {
  // The configuration is asked for when the customs page opens, so the fault waits there until the
  // click on its button.
  FStandin->Server().FailNext(kCustomsConfig, 1, standin::TFault::ErrorCode("E0000024"));
  Open();
  ClickAndWait(FFrame->BtnIntelligence);
  EXPECT_EQ(LastBox(), "服务器错误，请稍后再试！");
  EXPECT_EQ(FFrame->ComYear->count(), 0);
  FFrame->EdtHsCode->setText("9405409000");
  ClickAndWait(FFrame->BtnStatistics);
  // An empty year list gives its own message, different from the one for a year that was merely
  // not chosen, and it too stops the query before it is sent.
  EXPECT_EQ(LastBox(), "获取海关可查询年度出错，请重新登录后重试");
  EXPECT_TRUE(Sent(kCustomsCodes).empty());
}

TEST_F(AssistantTest, AFoundCodeOpensItsTradeFiguresOfTheChosenYear) {
  Open();
  ClickAndWait(FFrame->BtnIntelligence);
  // Blanks and Enter.
  FFrame->EdtHsName->setText("   ");
  FFrame->EdtHsName->setFocus();
  QTest::keyClick(FFrame->EdtHsName, Qt::Key_Return);
  // keyClick does not wait for the answer as ClickAndWait does, so the wait is written out here
  // and after the next Enter.
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(LastBox(), "请输入查询内容！");
  EXPECT_TRUE(Sent(kCodesByKey).empty());

  FFrame->EdtHsName->setText("led");
  QTest::keyClick(FFrame->EdtHsName, Qt::Key_Return);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(FFrame->LSHSProduct->count(), 2);
  QWidget* row = FFrame->LSHSProduct->itemWidget(FFrame->LSHSProduct->item(0));
  // The found codes use the same label names as the country rows: CountryCode holds the code and
  // CountryName its description, while the value label has nothing to show and is hidden.
  EXPECT_EQ(TextOf(row, "CountryCode"), "9405409000");
  EXPECT_EQ(TextOf(row, "CountryName"), "其他电灯及照明装置");
  EXPECT_TRUE(row->findChild<QLabel*>("value")->isHidden());

  // Changed from the first year to 2022, so that the query below proves that the user's year is
  // used and not the default.
  FFrame->ComYear->setCurrentIndex(1);
  // The handler is called directly and takes no argument, so the row has to be current beforehand.
  FFrame->LSHSProduct->setCurrentRow(0);
  FFrame->LSHSProductDblClick();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FFrame->TabAssistant->currentWidget(), FFrame->TabCustoms);
  EXPECT_TRUE(FFrame->SpeedButton6->isChecked());
  EXPECT_EQ(FFrame->EdtHsCode->text(), "9405409000");
  EXPECT_EQ(LastField(kCustomsCodes, "year"), "2022");
  // The direction was not touched in this test, so the default goes out: 1, where index 1 of the
  // list sends 0.
  EXPECT_EQ(LastField(kCustomsCodes, "ie"), "1");
  EXPECT_EQ(FFrame->LSCustoms->count(), 2);
  // The one box is from the blank search at the start; the double click raised none.
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(AssistantTest, ButtonsAskForTheirTabsAndOpenTheirLinks) {
  Open();
  for (QPushButton* button :
       {FFrame->Panel3->findChild<QPushButton*>("CornerButton3"), FFrame->BtnViewUnAudited})
    QTest::mouseClick(button, Qt::LeftButton);
  // click() triggers a button without a mouse event, so it does not matter whether its page is in
  // front.
  FFrame->CornerButton5->click();
  FFrame->CornerButton6->click();
  // The requests for other tabs come in click order; the first two buttons both lead to the goods.
  EXPECT_EQ(FEvents, (std::vector<std::string>{"goods", "goods", "inquiry", "customers"}));

  ClickAndWait(FFrame->BtnCustomer);
  QTest::mouseClick(FFrame->CornerButton11, Qt::LeftButton);
  ClickAndWait(FFrame->BtnHelp);
  EXPECT_FALSE(FFrame->HotlinePanel->isHidden());
  EXPECT_EQ(FFrame->TxtHotline->text(), "400-000-0000");
  ASSERT_FALSE(FFrame->BtnQQ->isHidden());
  QTest::mouseClick(FFrame->BtnQQ, Qt::LeftButton);
  ClickAndWait(FFrame->BtnViewHelp);
  // Three links in click order: CornerButton11, BtnQQ and BtnViewHelp. The size is checked first
  // because the entries are read by index.
  ASSERT_EQ(FOpener->Opened.size(), 3u);
  EXPECT_EQ(FOpener->Opened[0], biz::BizConfigManager()->ParvexServerUrl() + "kendrimax/index.htm");
  EXPECT_EQ(FOpener->Opened[1],
            std::string(kImHost) + "/cgi/wpa.php?ln=1&key=" + ui::TUiSettings::kDefaultImKey);
  EXPECT_EQ(FOpener->Opened[2], biz::BizConfigManager()->GetCommonHelpCenter());

  // Without a host or a hotline neither shows.
  WriteLinks("ImHost=\nHotline=\n");
  Remake();
  EXPECT_TRUE(FFrame->BtnQQ->isHidden());
  EXPECT_TRUE(FFrame->HotlinePanel->isHidden());
}

}  // namespace
}  // namespace orvane::test
