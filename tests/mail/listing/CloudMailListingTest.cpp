/*
 * Checks how the resource manager lists platforms, contacts and cloud mails of one account. The
 * fixture saves an account and five mails, and the tests then walk down paths built from account,
 * platform and contact ids, comparing the listed ids with their order. An option handed to the
 * list call can switch a mail list to its own sorting and filtering. The mails live in the
 * inquiry-mail manager, a shared instance that has to exist while a list of this kind is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/listing/ResourceManager.h"
#include "tests/support/Raised.h"
#include "tests/support/mail/MailRoot.h"

using namespace inquiry;
using orvane::test::RaisedText;
using vostra::Ref;

namespace {

// A mail list option as a screen would hand it in.
class TMailListOption : public vostra::TArcObject, public virtual IMailListOpertion {
 public:
  // Takes the sort mode unchecked, so a test can hand in one that the factory does not know, such
  // as -1 or 5.
  explicit TMailListOption(int aSortMode, std::string aSubject = {})
      : FSortMode(aSortMode), FSubject(std::move(aSubject)) {}
  std::string SubjectContainText() override { return FSubject; }
  std::string FromContainText() override { return {}; }
  std::string ToContainText() override { return {}; }
  int SortMode() override { return FSortMode; }

 protected:
  // Protected, so an option cannot live on the stack or be deleted directly; the tests create it
  // with MakeRef and hold it in a Ref.
  ~TMailListOption() override = default;

 private:
  int FSortMode;
  std::string FSubject;
};

// Any other option: the factory does not understand it.
class TPlainOption : public vostra::TArcObject, public virtual IListOpertion {
 protected:
  ~TPlainOption() override = default;
};

// FRoot is a member, so it is built before the constructor body runs and the managers already
// exist when that body saves its rows.
class CloudMailListingTest : public ::testing::Test {
 protected:
  CloudMailListingTest() {
    AccountManager()->SaveAccount(AccountManager()->CreateNewAccount("trader01").get());
    struct Row {
      const char* Id;
      const char* Platform;
      const char* Contact;
      int Size;
      bool Deleted;
    };
    // Each mail is dated one day after the one before it, m1 on 45001 up to m5 on 45005, so the
    // row order is also the date order. Reordering the rows changes the expected lists.
    int day = 0;
    for (const Row& row :
         {Row{"m1", "P1", "ann@x.org", 300, false}, Row{"m2", "P1", "bob@y.org", 100, false},
          Row{"m3", "P1", "ann@x.org", 200, false}, Row{"m4", "P1", "bob@y.org", 50, true},
          Row{"m5", "P2", "cy@z.org", 10, false}}) {
      // Sizes run against the dates on purpose: m1 is the oldest and the largest. A list by size
      // therefore cannot be mistaken for one by date.
      auto mail = TInquiryMailManager::CreateCloudMail();
      mail->SetResId(TRcResId::Create(rtCloudMail, row.Id).get());
      mail->SetPlatformId(row.Platform);
      mail->SetContactEmail(row.Contact);
      mail->SetSize(row.Size);
      mail->SetDeleteFlag(row.Deleted);
      mail->SetSubject(std::string("subject ") + row.Id);
      mail->SetDate(vostra::TDateTime::FromDays(45000 + ++day));
      InquiryMailManager()->SaveCloudMail(Account().get(), mail.get());
    }
  }

  static Ref<TRcResPath> Account() { return AccountManager()->GetAccountResPath("trader01"); }
  static Ref<TRcResPath> Platform(const std::string& aId) {
    return Account()->Append(TRcResId::Create(rtPlatform, aId).get());
  }
  // Collects ids through the callback form of List. ToString puts the type before the id, as in
  // "CloudMail:m1", so a comparison also catches an id of the wrong type. A list that calls back
  // for nothing gives an empty vector.
  static std::vector<std::string> Listed(const TRcResPath* aPath, TResType aType,
                                         IListOpertion* aOpertion = nullptr) {
    std::vector<std::string> ids;
    ResourceManager()->List(aPath, aType, aOpertion,
                            [&](TRcResId* aId) { ids.push_back(aId->ToString()); });
    return ids;
  }

  // The engine with its resource manager and inquiry-mail manager.
  orvane::test::MailRoot FRoot;
};

}  // namespace

TEST_F(CloudMailListingTest, PlatformsContactsAndMailsOfAnAccount) {
  EXPECT_EQ(Listed(Account().get(), rtPlatform),
            (std::vector<std::string>{"Platform:P1", "Platform:P2"}));
  // For ann the newest mail is m3. For bob it would be m4, but that one is deleted, so m2 stands
  // for him. The request names rtEmailAccount while the ids that come back are of type
  // EmailContact.
  EXPECT_EQ(Listed(Platform("P1").get(), rtEmailAccount),
            (std::vector<std::string>{"EmailContact:m3", "EmailContact:m2"}))
      << "each contact by its newest undeleted mail, newest first";
  // The contact is ann's, yet the list below it also holds m2 from bob: the contact at the end of
  // the path does not narrow the mails.
  const Ref<TRcResPath> contact =
      Platform("P1")->Append(TRcResId::Create(rtEmailContact, "m3").get());
  EXPECT_EQ(Listed(contact.get(), rtCloudMail),
            (std::vector<std::string>{"CloudMail:m1", "CloudMail:m2", "CloudMail:m3"}))
      << "without a mail option: every undeleted mail of the platform, oldest first";
  const Ref<IListOpertion> plain = vostra::MakeRef<TPlainOption>();
  // The plain option is not a mail option, so the list is made as if none were given. Over all
  // platforms that leaves four of the five mails, m1, m2, m3 and m5, since m4 is deleted.
  EXPECT_EQ(Listed(Platform(kTextAllPlatforms).get(), rtCloudMail, plain.get()).size(), 4u);

  // These three types need a path to start from. A null path gives no visitor and raises nothing.
  for (TResType type : {rtPlatform, rtEmailAccount, rtCloudMail})
    EXPECT_FALSE(ResourceManager()->List(nullptr, type, nullptr)) << int(type);
}

TEST_F(CloudMailListingTest, AMailOptionOrdersAndFiltersAndAnUnknownSortModeListsNothing) {
  const Ref<IListOpertion> bySize =
      vostra::MakeRef<TMailListOption>(TInquiryMailManager::gmosmSize);
  // Ascending by size: 50, 100, 200, 300. The deleted m4 comes first, unlike in the list without a
  // mail option.
  EXPECT_EQ(
      Listed(Platform("P1").get(), rtCloudMail, bySize.get()),
      (std::vector<std::string>{"CloudMail:m4", "CloudMail:m2", "CloudMail:m3", "CloudMail:m1"}))
      << "the mail list of the option holds deleted mails too";
  // The capitals show that the subject is matched without regard to case: "SUBJECT M2" finds
  // "subject m2".
  const Ref<IListOpertion> filtered = vostra::MakeRef<TMailListOption>(0, "SUBJECT M2");
  EXPECT_EQ(Listed(Platform("P1").get(), rtCloudMail, filtered.get()),
            (std::vector<std::string>{"CloudMail:m2"}));
  // One value below and one above the known sort modes. The result is no visitor at all, not an
  // unsorted list.
  for (int mode : {-1, 5}) {
    const Ref<IListOpertion> unknown = vostra::MakeRef<TMailListOption>(mode);
    EXPECT_FALSE(ResourceManager()->List(Platform("P1").get(), rtCloudMail, unknown.get())) << mode;
  }
}

TEST_F(CloudMailListingTest, CloudMailListsNeedTheManager) {
  // Without the instance even a platform list raises, as platforms are found through the saved
  // mails' manager.
  TInquiryMailManager::ReleaseInstance();
  EXPECT_EQ(RaisedText([] { ResourceManager()->List(Account().get(), rtPlatform, nullptr); }),
            kTextInquiryMailManagerNotBuilt);
  // Puts the shared instance back before the fixture, and with it FRoot, is destroyed.
  TInquiryMailManager::BuildInstance();
}
