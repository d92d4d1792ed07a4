// The settings tab over the business layer and the mail engine against the
// stand-in: the password change, the company data's checks, how the user's
// values map onto the controls and back, the profile save with its picture,
// and when the save buttons show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/config/ConfigManager.h"
#include "inquiry/Texts.h"
#include "tests/ui/setting/SettingFixture.h"
#include "tools/standin/Faults.h"
#include "ui/UiTexts.h"
#include "ui/kit/RoundImage.h"
#include "ui/kit/Skin.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

QString Q(const char* aText) { return QString::fromUtf8(aText); }

// The token of account "1" as the business layer holds it now.
std::string LoginToken(const vostra::IResPath& aPath) {
  // A missing account gets a text of its own, so it can't be mistaken for an account with an empty
  // token, which one test below expects.
  auto account = biz::BizAccountManager()->GetAccount(aPath);
  return account ? account->OAccount()->Password : "<no account>";
}

// --- the password ------------------------------------------------------------

TEST_F(SettingTest, ANewPasswordIsCheckedBeforeAnythingIsSent) {
  Open();
  FFrame->BtnPassword->click();
  // The table takes its edits from FFrame, so it must come after Open. Its rows mark the limits of
  // the rule: five characters are refused and the six of "abc123" pass, 21 are refused, and a
  // hyphen is refused even at a good length. In the first row the two entries differ as well, yet
  // the rule's box is the one expected.
  const struct {
    const char* Old;
    const char* New;
    const char* Again;
    const char* Box;
    QLineEdit* Focus;
  } cases[] = {
      // The rule comes before the comparison.
      {"x", "abc12", "other1", ui::kTextPasswordRule, FFrame->EdtNPsd},
      {"x", "abcdefghij0123456789x", "abcdefghij0123456789x", ui::kTextPasswordRule,
       FFrame->EdtNPsd},
      {"x", "abc-12", "abc-12", ui::kTextPasswordRule, FFrame->EdtNPsd},
      {"x", "abc123", "abc124", ui::kTextNewPasswordsDiffer, FFrame->EdtNPsd},
      // An old password the cipher cannot take would go out as another's token.
      {"mei中12345", "abc123", "abc123", inquiry::kTextPasswordUnsupportedChar, FFrame->EdtRPsd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.New);
    FFrame->EdtRPsd->setText(Q(c.Old));
    FFrame->EdtNPsd->setText(Q(c.New));
    FFrame->EdtNPsd1->setText(Q(c.Again));
    ClickAndWait(FFrame->BtnConfirm);
    EXPECT_EQ(LastBox(), c.Box);
    EXPECT_EQ(QApplication::focusWidget(), c.Focus);
    // The whole text is selected, so the user's next key replaces the refused entry.
    EXPECT_EQ(c.Focus->selectedText(), c.Focus->text());
  }
  EXPECT_TRUE(Sent(kChangePassword).empty());
}

TEST_F(SettingTest, AChangedPasswordSendsTokensAndReplacesTheStoredLoginToken) {
  // The passes build on each other. The first changes the seed's password to newpass_1, and the
  // second logs in with that and changes it to newpass_2, so their order can't be turned round.
  for (bool remembered : {true, false}) {
    SCOPED_TRACE(remembered ? "remembered" : "not remembered");
    // Set before Open, so that the login already runs under the setting being tested.
    biz::BizConfigManager()->SetKeepUserAndPassword(remembered);
    biz::BizConfigManager()->SetAutoLogon(false);
    const std::string oldPassword = remembered ? kPassword : "newpass_1";
    const std::string newPassword = remembered ? "newpass_1" : "newpass_2";
    Open(kUserId, oldPassword);
    // Drops what was recorded before this change, so the count of one below holds in the second
    // pass too.
    FStandin->Server().ClearRequests();
    FFrame->BtnPassword->click();
    FFrame->EdtRPsd->setText(QString::fromStdString(oldPassword));
    FFrame->EdtNPsd->setText(QString::fromStdString(newPassword));
    FFrame->EdtNPsd1->setText(QString::fromStdString(newPassword));
    ClickAndWait(FFrame->BtnConfirm);

    EXPECT_EQ(LastBox(), ui::kTextPasswordChanged);
    ASSERT_EQ(Sent(kChangePassword).size(), 1u);
    EXPECT_EQ(LastField(kChangePassword, "password"), StandinServer::Token(oldPassword));
    EXPECT_EQ(LastField(kChangePassword, "newpassword"), StandinServer::Token(newPassword));
    for (QLineEdit* edit : {FFrame->EdtRPsd, FFrame->EdtNPsd, FFrame->EdtNPsd1})
      EXPECT_TRUE(edit->text().isEmpty());
    // The running program holds the new token in both passes; whether the user is remembered makes
    // a difference only after the restart below.
    EXPECT_EQ(LoginToken(AccountPath()), StandinServer::Token(newPassword));

    // What a later start finds: the token only when the user asked for it.
    FWindow.reset();
    // The window with the frame is gone before the business layer stops, as the frame works on its
    // data. After the restart the token has to come from what was stored, not from memory.
    FRoot->Biz().Stop();
    FRoot->Biz().Start();
    biz::BizConfigManager()->SetKeepUserAndPassword(remembered);
    // In the second pass the expected value is an empty string and not LoginToken's text for a
    // missing account: the account must still be there, just without its token.
    EXPECT_EQ(LoginToken(AccountPath()),
              remembered ? StandinServer::Token(newPassword) : std::string());
  }
}

TEST_F(SettingTest, AWrongOldPasswordIsRefusedAndTheTokenStays) {
  Open();
  FFrame->BtnPassword->click();
  FFrame->EdtRPsd->setText("wrong123");
  FFrame->EdtNPsd->setText("abc123");
  FFrame->EdtNPsd1->setText("abc123");
  ClickAndWait(FFrame->BtnConfirm);
  EXPECT_EQ(LastBox(), ui::kTextPasswordChangeFailed);
  EXPECT_EQ(Sent(kChangePassword).size(), 1u);
  EXPECT_EQ(QApplication::focusWidget(), FFrame->EdtRPsd);
  EXPECT_EQ(FFrame->EdtRPsd->selectedText(), "wrong123");
  EXPECT_EQ(LoginToken(AccountPath()), StandinServer::Token(kPassword));
}

// --- the company data's checks -------------------------------------------------

TEST_F(SettingTest, TheCompanySaveNamesTheFirstEmptyRequiredField) {
  Open();
  // The rows that empty several fields show the order of the check: the contact comes before its
  // email, and the email before the phone and the address. The order of phone and address between
  // themselves isn't covered.
  const struct {
    std::vector<QLineEdit*> Emptied;
    const char* Box;
    QLineEdit* Focus;
  } cases[] = {
      {{FFrame->EdtCompanyShortName}, "企业名称不能为空请输入！", FFrame->EdtCompanyShortName},
      {{FFrame->EdtContact, FFrame->EdtContactEmail},
       "联系人姓名不能为空请输入！",
       FFrame->EdtContact},
      {{FFrame->EdtContactEmail, FFrame->EdtPhone, FFrame->EdtCompanyAdd},
       "联系人邮箱不能为空请输入！",
       FFrame->EdtContactEmail},
      {{FFrame->EdtPhone}, "号码不能为空请输入！", FFrame->EdtPhone},
      {{FFrame->EdtCompanyAdd}, "公司地址不能为空请输入！", FFrame->EdtCompanyAdd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Box);
    // Brings the stored values back before each row. Without it the short name emptied in the
    // first row would still be empty, and the second row would get the first row's box.
    Reinit();
    FFrame->BtnCompany->click();
    // Blanks alone count as empty.
    for (QLineEdit* edit : c.Emptied) edit->setText("  ");
    // isVisible is true only if the parents are visible too, so the company page has to be opened
    // before this is asked.
    ASSERT_TRUE(FFrame->BtnCompanySave->isVisible());
    ClickAndWait(FFrame->BtnCompanySave);
    EXPECT_EQ(LastBox(), c.Box);
    EXPECT_EQ(QApplication::focusWidget(), c.Focus);
    EXPECT_FALSE(FFrame->BtnCompanySave->isVisible()) << "hidden whatever the check found";
  }
  // Holds for all the rows together, as the requests aren't cleared between them.
  EXPECT_TRUE(Sent(kAddUser).empty());
}

TEST_F(SettingTest, TheCompanySaveAsksForProvinceAndCity) {
  Open();
  FFrame->BtnCompany->click();
  // Taking the choice away is a change in itself, since the seed's user comes with a province.
  FFrame->ComChina->setCurrentIndex(-1);
  ClickAndWait(FFrame->BtnCompanySave);
  EXPECT_EQ(LastBox(), ui::kTextChooseProvince);

  // Another province: its cities, none chosen.
  FFrame->ComChina->setCurrentIndex(FFrame->ComChina->findText("浙江"));
  EXPECT_TRUE(FFrame->BtnCompanySave->isVisible()) << "a change shows the button again";
  EXPECT_EQ(Items(FFrame->ComCity).join('|'),
            Q("杭州|宁波|温州|嘉兴|湖州|绍兴|金华|衢州|舟山|台州|丽水"));
  // The old city must not stay chosen, or a save could pair the new province with a city of the
  // former one.
  EXPECT_EQ(FFrame->ComCity->currentIndex(), -1);
  ClickAndWait(FFrame->BtnCompanySave);
  EXPECT_EQ(LastBox(), ui::kTextChooseCity);
  EXPECT_FALSE(FFrame->BtnCompanySave->isVisible());
  EXPECT_TRUE(Sent(kAddUser).empty());
  // The user holds what was typed even though nothing went out.
  EXPECT_EQ(FFrame->RealAccount()->ORealAccount()->Company_Province, "浙江");

  // Choosing the city is what brings back the button that the refused save has just hidden.
  FFrame->ComCity->setCurrentIndex(FFrame->ComCity->findText("杭州"));
  ClickAndWait(FFrame->BtnCompanySave);
  EXPECT_EQ(LastBox(), ui::kTextSaveSucceeded);
  EXPECT_FALSE(FFrame->BtnCompanySave->isVisible());
  // Company and profile go out through the same request; this field tells them apart, with "1"
  // here and "2" for the profile.
  EXPECT_EQ(LastField(kAddUser, "registerType"), "1");
  EXPECT_EQ(StoredUser(kUserId).Company.at("province"), "浙江");
  EXPECT_EQ(StoredUser(kUserId).Company.at("city"), "杭州");
}

TEST_F(SettingTest, ARefusedCompanySaveIsShownAndKeepsItsButton) {
  Open();
  FFrame->BtnCompany->click();
  FFrame->EdtDepartment->setText("采购部");
  // The fault is used up by one request, and the entries themselves are complete, so the refusal
  // comes from the server and not from the checks before it.
  FStandin->Server().FailNext(kAddUser, 1, standin::TFault::ErrorCode("E0000024"));
  ClickAndWait(FFrame->BtnCompanySave);
  // Searched for inside the box and not compared as a whole, so other text around the message
  // doesn't matter.
  EXPECT_NE(LastBox().find("系统繁忙,请稍后再试！"), std::string::npos) << LastBox();
  // Differs from a save stopped by the program's own checks, which leaves the button hidden: after
  // a refusal by the server the user can press it again without changing anything.
  EXPECT_TRUE(FFrame->BtnCompanySave->isVisible());
  EXPECT_EQ(StoredUser(kUserId).Company.at("department"), "销售部");
}

// --- how the user's values map onto the controls -------------------------------

TEST_F(SettingTest, StoredValuesChooseTheirItemsAndAreWrittenBack) {
  Open();
  // The stored values come in two forms: some name an item by a number, as "2" does for the nature
  // and the industry, others by its text, as the province does.
  const struct {
    QComboBox* Combo;
    const char* Shown;  // "" for nothing chosen
  } fresh[] = {
      {FFrame->ComSex, "女"},         {FFrame->ComNature, "工厂"},        // "2"
      {FFrame->ComCount, "10人以下"}, {FFrame->ComChina, "湖北"},         //
      {FFrame->ComCity, "襄樊"},      {FFrame->ComIndustry, "服装服饰"},  // industry "2"
  };
  for (const auto& c : fresh) {
    SCOPED_TRACE(c.Combo->objectName().toStdString());
    EXPECT_EQ(c.Combo->currentText(), Q(c.Shown));
  }
  EXPECT_EQ(Items(FFrame->ComIndustry).join('|'), Q("电子产品|服装服饰"));
  EXPECT_EQ(Items(FFrame->ComCity).size(), 16);
  EXPECT_EQ(FFrame->EdtAccount->text(), "meili");
  EXPECT_EQ(FFrame->EdtName->text(), Q("美丽"));
  EXPECT_EQ(FFrame->EdtCompanyShortName->text(), Q("襄樊美丽服饰有限公司"));

  // Nothing chosen writes "-1" for an index; the chosen ones their index.
  FFrame->BtnCompany->click();
  FFrame->ComNature->setCurrentIndex(-1);
  ClickAndWait(FFrame->BtnCompanySave);
  ASSERT_EQ(LastBox(), ui::kTextSaveSucceeded);
  EXPECT_EQ(LastField(kAddUser, "natureCompany"), "-1");
  EXPECT_EQ(LastField(kAddUser, "companyNumber"), "0");
  // The industry isn't written by index: 服装服饰 is the second of two items, so its index is 1, but
  // "2" goes out. The company size above does go by index, its first item giving "0".
  EXPECT_EQ(LastField(kAddUser, "companyIndustry"), "2");

  // Another user's values that name no item: nothing chosen, the city list
  // of the last province stays, and they go back as they came.
  Login(kOlderUserId, kOlderPassword);
  // Reinit and not Open, so the same frame goes from one user to the next and must let go of the
  // first user's choices.
  Reinit();
  const QComboBox* older[] = {FFrame->ComSex,   FFrame->ComNature, FFrame->ComCount,
                              FFrame->ComChina, FFrame->ComCity,   FFrame->ComIndustry};
  for (const QComboBox* combo : older) {
    SCOPED_TRACE(combo->objectName().toStdString());
    EXPECT_EQ(combo->currentIndex(), -1);
  }
  EXPECT_EQ(Items(FFrame->ComCity).first(), Q("武汉")) << "the city list of 湖北 stays";
  FFrame->BtnCompany->click();
  // Province and city have to be chosen here, or the save would stop at their check and send
  // nothing. The other combo boxes are left alone on purpose, as their values are what is looked
  // at.
  FFrame->ComChina->setCurrentIndex(FFrame->ComChina->findText("浙江"));
  FFrame->ComCity->setCurrentIndex(FFrame->ComCity->findText("杭州"));
  ClickAndWait(FFrame->BtnCompanySave);
  ASSERT_EQ(LastBox(), ui::kTextSaveSucceeded);
  // This combo box is at -1 just as in the first save, but there the user had cleared it and "-1"
  // went out. Here nobody touched it, so the stored text goes back unchanged.
  EXPECT_EQ(LastField(kAddUser, "natureCompany"), "私营企业");
  EXPECT_EQ(LastField(kAddUser, "companyNumber"), "50-99");
  EXPECT_EQ(LastField(kAddUser, "companyIndustry"), "101");

  FFrame->BtnPersonal->click();
  FFrame->EdtRealName->setText(Q("王晓明"));
  ClickAndWait(FFrame->BtnProfileSave);
  ASSERT_EQ(LastBox(), ui::kTextSaveSucceeded);
  EXPECT_EQ(LastField(kAddUser, "registerType"), "2");
  // ComSex shows nothing chosen for this user, and still a value goes out, so an unmatched choice
  // doesn't wipe the field.
  EXPECT_EQ(LastField(kAddUser, "sex"), "1");
  EXPECT_EQ(StoredUser(kOlderUserId).Profile.at("chineseName"), "王晓明");
}

// --- the profile and its picture -------------------------------------------------

TEST_F(SettingTest, AChosenPictureIsUploadedWithEverySave) {
  Open();
  // Without an address the default head of the program's Skin/ shows.
  const QImage head(QString::fromStdString(
      (FRoot->Biz().ProgramFolder() / "Skin" / ui::kSkinDefaultHead).string()));
  // Two null images compare equal, so without this check the comparison below would also pass if
  // the file were missing and the frame showed nothing.
  ASSERT_FALSE(head.isNull());
  EXPECT_EQ(FFrame->ImgHead->Image(), head);

  // The answer has to be in the list before the click, because the chooser is asked while the
  // click is handled and returns at once.
  FChooser->Answers << QString::fromStdString(WritePicture("head.png", Qt::red).string());
  QTest::mouseClick(FFrame->ImgHead, Qt::LeftButton);
  EXPECT_EQ(FChooser->Filters, QStringList{Q(ui::kFilterHeadPicture)});
  EXPECT_EQ(FFrame->ImgHead->Image().pixelColor(5, 5), QColor(Qt::red));
  ASSERT_TRUE(FFrame->BtnProfileSave->isVisible());
  ClickAndWait(FFrame->BtnProfileSave);
  EXPECT_EQ(LastBox(), ui::kTextSaveSucceeded);
  ASSERT_EQ(Sent(kUpload).size(), 1u);
  const std::string first = LastField(kAddUser, "imageURL");
  // With 0 as the start position rfind tries just the beginning of the text, which makes this a
  // test for the prefix.
  EXPECT_EQ(first.rfind(FStandin->RootUrl() + "files/", 0), 0u) << first;
  EXPECT_EQ(LastField(kAddUser, "registerType"), "2");
  EXPECT_EQ(StoredUser(kUserId).Profile.at("imageURL"), first);

  // Saved again: uploaded again.
  FFrame->EdtName->setText(Q("美丽二"));
  ClickAndWait(FFrame->BtnProfileSave);
  EXPECT_EQ(Sent(kUpload).size(), 2u);
  const std::string second = LastField(kAddUser, "imageURL");
  // A new address shows that the second upload's result was used. It is also the address the user
  // has when the next upload fails.
  EXPECT_NE(second, first);

  // A failed upload keeps the address the user had and saves the rest.
  FStandin->Server().FailNext(kUpload, 4, standin::TFault::HttpStatus(500));
  FFrame->EdtName->setText(Q("美丽三"));
  ClickAndWait(FFrame->BtnProfileSave);
  // Takes away whatever faults the upload didn't use up, so that they can't hit a later request.
  FStandin->Server().ClearFaults();
  // The box must not report success although the rest was saved: the last lines find the new
  // nickname stored and the address of the second upload sent again.
  EXPECT_NE(LastBox(), ui::kTextSaveSucceeded);
  EXPECT_FALSE(LastBox().empty());
  EXPECT_EQ(LastField(kAddUser, "imageURL"), second);
  EXPECT_EQ(StoredUser(kUserId).Profile.at("nickName"), "美丽三");
}

TEST_F(SettingTest, AFileThatIsNoPictureChangesNothing) {
  Open();
  // The name fits a picture, so only the content can give the file away.
  const std::filesystem::path text = FFiles / "notes.png";
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the frame reads it.
  std::ofstream(text) << "no picture";
  FChooser->Answers << QString::fromStdString(text.string());
  const QImage before = FFrame->ImgHead->Image();
  FFrame->ImgHeadClick();
  EXPECT_EQ(LastBox(), ui::kTextImageUnreadable);
  EXPECT_EQ(FFrame->ImgHead->Image(), before);
  EXPECT_FALSE(FFrame->BtnProfileSave->isVisible());
}

// --- when the save buttons show and the password edits empty --------------------

TEST_F(SettingTest, SaveButtonsShowOnChangesAndHideOnceTheirSaveStarts) {
  Open();
  EXPECT_FALSE(FFrame->BtnProfileSave->isVisible());
  EXPECT_EQ(FFrame->TabControl1->currentIndex(), ui::TFreSetting::pgPersonal);
  EXPECT_EQ(QApplication::focusWidget(), FFrame->EdtName);
  QTest::keyClicks(FFrame->EdtName, "x");
  EXPECT_TRUE(FFrame->BtnProfileSave->isVisible());

  // Hidden once the save started; a second press meanwhile sends nothing.
  FStandin->Server().HoldNext(kAddUser);
  QTest::mouseClick(FFrame->BtnProfileSave, Qt::LeftButton);
  ASSERT_TRUE(FStandin->Server().WaitHeld(kAddUser, 1, 10s));
  EXPECT_FALSE(FFrame->BtnProfileSave->isVisible());
  // A hidden button can't be pressed, so the handler is called directly to stand for a second
  // press that got through.
  FFrame->BtnProfileSaveClick();
  FStandin->Server().Release(kAddUser);
  EXPECT_TRUE(WaitIdle());
  EXPECT_EQ(Sent(kAddUser).size(), 1u);

  FFrame->BtnCompany->click();
  EXPECT_FALSE(FFrame->BtnCompanySave->isVisible());
  // The seed's user has the first item, so index 2 is a real change; setting the current index
  // again would emit no signal and show no button.
  FFrame->ComCount->setCurrentIndex(2);
  EXPECT_TRUE(FFrame->BtnCompanySave->isVisible());
  // Shown again, the user hides both.
  FFrame->EdtName->setText("y");
  Reinit();
  // isHidden asks for the button's own state. isVisible is also false for a button on a page that
  // isn't shown, and at least one of these two is on such a page.
  EXPECT_TRUE(FFrame->BtnProfileSave->isHidden());
  EXPECT_TRUE(FFrame->BtnCompanySave->isHidden());
}

TEST_F(SettingTest, LeavingThePageOrTheTabEmptiesThePasswordEdits) {
  Open();
  const auto fill = [this] {
    for (QLineEdit* edit : {FFrame->EdtRPsd, FFrame->EdtNPsd, FFrame->EdtNPsd1})
      edit->setText("secret1");
  };
  FFrame->BtnPassword->click();
  fill();
  FFrame->BtnPassword->click();  // the same page
  // Choosing the page that is already open isn't leaving it, so what was typed has to stay.
  EXPECT_EQ(FFrame->EdtNPsd->text(), "secret1");
  FFrame->BtnCompany->click();
  EXPECT_EQ(FFrame->TabControl1->currentIndex(), ui::TFreSetting::pgCompany);
  for (QLineEdit* edit : {FFrame->EdtRPsd, FFrame->EdtNPsd, FFrame->EdtNPsd1})
    EXPECT_TRUE(edit->text().isEmpty());
  FFrame->BtnPassword->click();
  fill();
  // The edits were filled once more before this, so their being empty can only come from OnExit
  // and not from the change of page above.
  FFrame->OnExit();
  EXPECT_TRUE(FFrame->EdtNPsd1->text().isEmpty());
}

TEST_F(SettingTest, WithoutAPlatformUserTheSavesDoNothing) {
  // The seed has no platform user for this login. The frame still opens and finishes its Init, but
  // without a RealAccount.
  Open("99999", "whatever1");
  EXPECT_FALSE(FFrame->RealAccount());
  EXPECT_TRUE(FFrame->EdtName->text().isEmpty());
  FFrame->EdtName->setText("x");
  ClickAndWait(FFrame->BtnProfileSave);
  FFrame->BtnCompany->click();
  FFrame->EdtContact->setText("x");
  ClickAndWait(FFrame->BtnCompanySave);
  EXPECT_TRUE(Sent(kAddUser).empty());
  // The saves end silently: neither a request nor a box, not even one naming a required field,
  // although the company edits are mostly empty.
  EXPECT_TRUE(Boxes().empty());
  // The industries are listed all the same.
  EXPECT_EQ(FFrame->ComIndustry->count(), 2);
}

}  // namespace
}  // namespace orvane::test
