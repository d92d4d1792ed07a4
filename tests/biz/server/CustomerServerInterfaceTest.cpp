/*
 * Checks the calls for customers and their groups: reading lists through callbacks, reading one
 * contact, saving and moving. Groups sets the reply, runs the group list and turns each reported
 * group into a short text, so that a test can compare order, names and counts at once. The contact
 * tests also look at the fields sent with FieldsOf, because the built-in group for customers
 * without a group goes out as an empty id in some calls and unchanged in another.
 */
#include "biz/Texts.h"
#include "biz/utils/ResPathUtils.h"
#include "tests/biz/server/ServerFixture.h"

using namespace biz;
using namespace server_test;
using vostra::MakeRef;
using vostra::Ref;

namespace {

class CustomerServerInterfaceTest : public ServerInterfaceTest {
 protected:
  // "id=name/count" of each group reported.
  std::vector<std::string> Groups(const std::string& aReply, Ref<vostra::IError>* aError = nullptr,
                                  bool* aResult = nullptr) {
    Reply("contacts!getGroupList.action", aReply);
    std::vector<std::string> seen;
    bool result = FCustomer.GetGroups("u1", aError, [&](const std::string& aId, auto& aGroup) {
      seen.push_back(aId + "=" + aGroup->OCustomerGroup()->Name + "/" +
                     std::to_string(aGroup->OCustomerGroup()->Count));
    });
    // The boolean is handed out only on request; most tests need just the texts.
    if (aResult) *aResult = result;
    return seen;
  }
};

}  // namespace

TEST_F(CustomerServerInterfaceTest, TheBuiltInGroupsComeFirstWithTheCountsTheServerGives) {
  // The ids and names come from the program's own constants, so the expected texts differ only in
  // the count that is appended.
  const std::string all =
      TResPathUtils::Biz_CustomerGroupId_All() + "=" + kTextCustomerGroupAllName;
  const std::string none =
      TResPathUtils::Biz_CustomerGroupId_None() + "=" + kTextCustomerGroupNoneName;
  // The entries "-1" and "all" only give their counts, 3 and 12, to the built-in groups. Their
  // names x and y are not used, they are not listed again, and their place in the reply has no
  // effect.
  EXPECT_EQ(Groups(R"({"result":true,"data":[
      {"groupId":"g1","name":"老客户","contactsCount":5},
      {"groupId":"-1","name":"x","contactsCount":3},
      {"groupId":"all","name":"y","contactsCount":12},
      {"groupId":"","name":"skip","contactsCount":1}]})"),
            (std::vector<std::string>{all + "/12", none + "/3", "g1=老客户/5"}));
  // The id is the number -1 and the count is a text here, and both are still recognised. A
  // built-in group the server does not mention gets the count -1, which differs from a real count
  // of 0.
  EXPECT_EQ(Groups(R"({"result":true,"data":[{"groupId":-1,"contactsCount":"3"}]})"),
            (std::vector<std::string>{all + "/-1", none + "/3"}));
  EXPECT_EQ(Groups(R"({"result":true,"data":[]})"),
            (std::vector<std::string>{all + "/-1", none + "/-1"}));

  Ref<vostra::IError> error;
  // Starts as true so that the false below must come from the call.
  bool result = true;
  EXPECT_TRUE(Groups(R"({"result":true})", &error, &result).empty());
  EXPECT_FALSE(result);
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
  // One entry that is no object spoils the whole list: neither g1 nor the built-in groups are
  // reported.
  EXPECT_TRUE(Groups(R"({"result":true,"data":[{"groupId":"g1"},"g2"]})", &error, &result).empty());
  EXPECT_FALSE(result);
}

TEST_F(CustomerServerInterfaceTest, ContactsAreReadIntoOneEntityResetForEach) {
  Reply("contacts!getContactList.action", R"({"result":true,"data":[
    {"contactId":"c1","name":"Anna","email":"a@x","company":"A","industryId":"i1","remark":"r",
     "targetLangId":3,"image":"http://i/1","tel":"never read"},
    {"contactId":"","name":"skipped"},
    {"contactId":"c2","name":"Bo"}]})");
  // The texts are built inside the callback because the entity changes with the next contact.
  std::vector<std::string> seen;
  std::vector<const void*> entities;
  EXPECT_TRUE(FCustomer.GetCustomers("u1", TResPathUtils::Biz_CustomerGroupId_None(), "", nullptr,
                                     [&](const std::string& aId, auto& aCustomer) {
                                       const TCustomer& c = *aCustomer->OCustomer();
                                       seen.push_back(aId + ":" + c.Name + "|" + c.Email + "|" +
                                                      c.Company + "|" + c.IndustryId + "|" +
                                                      c.Remark + "|" + std::to_string(c.Lang) +
                                                      "|" + c.ImageUrl + "|" + c.Tel);
                                       entities.push_back(aCustomer.get());
                                     }));
  // c2 has only a name, and nothing of c1 shines through: the texts are empty and the language is
  // 0 again. The tel of c1 is in the reply but is left empty.
  EXPECT_EQ(seen, (std::vector<std::string>{"c1:Anna|a@x|A|i1|r|3|http://i/1|", "c2:Bo|||||0||"}));
  // Both callbacks got the same object, so a caller that wants to keep a contact has to copy its
  // values during the callback.
  EXPECT_EQ(entities.front(), entities.back());
  // For the list, the built-in group is translated to an empty groupId.
  EXPECT_EQ(FieldsOf("contacts!getContactList.action")[1],
            (std::pair<std::string, std::string>{"groupId", ""}));
}

TEST_F(CustomerServerInterfaceTest, OneContactAndANewContactsLanguage) {
  Reply("contacts!getContactInfo.action",
        R"({"result":true,"data":{"name":"Anna","targetLangId":"9"}})");
  Ref<ICustomer> read = FCustomer.GetCustomer("u1", "c1");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->OCustomer()->Name, "Anna");
  EXPECT_EQ(read->OCustomer()->Lang, 9);

  // The data is an array where one object is expected.
  Reply("contacts!getContactInfo.action", R"({"result":true,"data":[]})");
  Ref<vostra::IError> error;
  EXPECT_FALSE(FCustomer.GetCustomer("u1", "c1", &error));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);

  Reply("contacts!addContactInfo.action", R"({"result":true})");
  // The customer is left as created, so the fields sent show its defaults.
  EXPECT_TRUE(FCustomer.SaveCustomer("u1", TResPathUtils::Biz_CustomerGroupId_None(), "",
                                     MakeRef<TCustomer>()));
  auto fields = FieldsOf("contacts!addContactInfo.action");
  // The lines below use fixed positions, so a wrong number of fields ends the test here.
  ASSERT_EQ(fields.size(), 10u);
  // The group goes as given, built-in or not.
  EXPECT_EQ(fields[1].second, TResPathUtils::Biz_CustomerGroupId_None());
  EXPECT_EQ(fields[2].second, "");
  // A customer without a chosen language sends 9997, while a contact read without one gets 0, as
  // c2 shows above.
  EXPECT_EQ(fields[7], (std::pair<std::string, std::string>{"targetLangId", "9997"}));
}

TEST_F(CustomerServerInterfaceTest, MovingIntoNoGroupSendsAnEmptyGroup) {
  Reply("contacts!setContactGroup.action", R"({"result":true})");
  EXPECT_TRUE(
      FCustomer.MoveCustomerToGroup("u1", TResPathUtils::Biz_CustomerGroupId_None(), {"c1"}));
  // Moving sends the group as an empty id, where saving a customer passes the built-in id on.
  EXPECT_EQ(FieldsOf("contacts!setContactGroup.action"),
            (TFields{{"accountId", "u1"}, {"groupId", ""}, {"contactsIds", "c1"}}));
}
