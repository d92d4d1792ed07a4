/*
 * Reads and changes the user's contacts and contact groups on the server. The program and the
 * server use different ids for the two built-in groups, so GetGroups, GetCustomers and
 * MoveCustomerToGroup translate between them. Reading methods copy replies into entities through
 * the pair table, and the list readers pass one reused entity to a callback. The changing methods
 * send their values as text and return only success or failure.
 */
#include "biz/server/CustomerServerInterface.h"

#include "biz/utils/ResPathUtils.h"
#include "framework/server/ServerUtils.h"

namespace biz {

using namespace vostra;

namespace {

constexpr TNamePair kCustomerPairs[] = {
    {"name", "Name"},       {"email", "Email"},
    {"company", "Company"}, {"industryId", "IndustryId"},
    {"remark", "Remark"},   {"targetLangId", "Lang"},
    {"image", "ImageUrl"},
};

// The server's ids of the groups of all contacts and of ungrouped contacts.
const char* const kWireGroupAll = "all";
// Recognised in group replies only. In requests the ungrouped contacts are named by an empty
// "groupId" instead.
const char* const kWireGroupNone = "-1";

}  // namespace

TCustomerServerInterface::TCustomerServerInterface()
    : TServerInterfaceBase(TErrCodeFallback::None), FJsonObject(MakeRef<TJsonObj>()) {}

bool TCustomerServerInterface::GetGroups(const std::string& aAccountId, PtrError aError,
                                         const TListProc<ICustomerGroup>& aListProc) {
  TReply reply = Query("contacts!getGroupList.action", {"accountId", aAccountId}, aError);
  if (!reply) return false;
  // The items are gathered first because the built-in groups must be reported before the others,
  // wherever the server lists them. The pointers refer into the reply, which therefore has to live
  // until the last loop is done.
  std::vector<const TJSONObject*> items;
  if (!RequiredObjectList(reply->Obj(), "data", aError,
                          [&](const TJSONObject& aItem) { items.push_back(&aItem); }))
    return false;

  // Both counts start as unknown and are replaced only if the server lists that group. With "all"
  // at 12, group "7" at 3 and no "-1", the callback gets 12 for all contacts, -1 for the ungrouped
  // ones, then 3 for "7".
  int allCount = TCustomerGroup::kCountUnknown;
  int noneCount = TCustomerGroup::kCountUnknown;
  for (const TJSONObject* item : items) {
    std::string id = FJsonObject->OptString(*item, "groupId");
    if (id == kWireGroupAll) allCount = FJsonObject->OptInt(*item, "contactsCount");
    if (id == kWireGroupNone) noneCount = FJsonObject->OptInt(*item, "contactsCount");
  }

  auto group = MakeRef<TCustomerGroup>();
  // Refills the one shared entity for each group, so a callback must not rely on its contents
  // after returning.
  auto report = [&](const std::string& aId, std::string aName, int aCount) {
    group->Reset();
    group->Name = std::move(aName);
    group->Count = aCount;
    aListProc(aId, group);
  };
  // The built-in groups are reported even if the server lists neither, under the program's own ids
  // and texts; a name the server sends for them is not used.
  report(TResPathUtils::Biz_CustomerGroupId_All(), kTextCustomerGroupAllName, allCount);
  report(TResPathUtils::Biz_CustomerGroupId_None(), kTextCustomerGroupNoneName, noneCount);
  for (const TJSONObject* item : items) {
    std::string id = FJsonObject->OptString(*item, "groupId");
    // The built-in groups went out above, so they are left out here to avoid reporting them twice.
    // A group without an id is dropped too.
    if (id.empty() || id == kWireGroupAll || id == kWireGroupNone) continue;
    report(id, FJsonObject->OptString(*item, "name"), FJsonObject->OptInt(*item, "contactsCount"));
  }
  return true;
}

bool TCustomerServerInterface::SaveGroup(const std::string& aAccountId, const std::string& aGroupId,
                                         const Ref<ICustomerGroup>& aGroup, PtrError aError) {
  if (!aGroup) return TError::SetErrorResult(false, aError, TError::Make(ecParamError));
  return QueryOk(
      "contacts!addGroup.action",
      {"accountId", aAccountId, "groupId", aGroupId, "name", aGroup->OCustomerGroup()->Name},
      aError);
}

bool TCustomerServerInterface::DeleteGroups(const std::vector<std::string>& aGroupIds,
                                            PtrError aError) {
  // All ids go in one request as a single comma-separated text, so one result stands for the whole
  // set.
  return QueryOk("contacts!deleteGroup.action",
                 {"groupIds", TServerUtils::CommaStringFromStrings(aGroupIds)}, aError);
}

bool TCustomerServerInterface::GetCustomers(const std::string& aAccountId,
                                            const std::string& aGroupId, const std::string& aSearch,
                                            PtrError aError,
                                            const TListProc<ICustomer>& aListProc) {
  // Translates the program's group id for the request: all contacts become "all", ungrouped
  // contacts an empty text, and any other id passes unchanged.
  std::string groupId = aGroupId == TResPathUtils::Biz_CustomerGroupId_All()    ? kWireGroupAll
                        : aGroupId == TResPathUtils::Biz_CustomerGroupId_None() ? ""
                                                                                : aGroupId;
  TReply reply =
      Query("contacts!getContactList.action",
            {"accountId", aAccountId, "groupId", groupId, "searchText", aSearch}, aError);
  if (!reply) return false;
  // Reused for each contact and reset before the copy, so no field of one contact carries over
  // into the next.
  auto customer = MakeRef<TCustomer>();
  return RequiredObjectList(reply->Obj(), "data", aError, [&](const TJSONObject& aItem) {
    std::string id = FJsonObject->OptString(aItem, "contactId");
    if (id.empty()) return;
    customer->Reset();
    CopyByPairs(aItem, kCustomerPairs, *customer);
    aListProc(id, customer);
  });
}

Ref<ICustomer> TCustomerServerInterface::GetCustomer(const std::string& aAccountId,
                                                     const std::string& aId, PtrError aError) {
  TReply reply =
      Query("contacts!getContactInfo.action", {"accountId", aAccountId, "contactId", aId}, aError);
  const TJSONObject* data = reply ? RequiredObject(reply->Obj(), "data", aError) : nullptr;
  if (!data) return nullptr;
  auto customer = MakeRef<TCustomer>();
  CopyByPairs(*data, kCustomerPairs, *customer);
  return customer;
}

bool TCustomerServerInterface::SaveCustomer(const std::string& aAccountId,
                                            const std::string& aGroupId, const std::string& aId,
                                            const Ref<ICustomer>& aCustomer, PtrError aError) {
  if (!aCustomer) return TError::SetErrorResult(false, aError, TError::Make(ecParamError));
  // Only borrowed from aCustomer, which the caller holds for the length of the call.
  const TCustomer& c = *aCustomer->OCustomer();
  // The group id is sent without the translation used in GetCustomers, so the caller passes the id
  // the server knows. The member names match the left column of kCustomerPairs; a field added
  // there for reading has to be added here as well to be saved.
  return QueryOk("contacts!addContactInfo.action",
                 {"accountId",  aAccountId,   "groupId",      aGroupId,
                  "contactId",  aId,          "name",         c.Name,
                  "email",      c.Email,      "company",      c.Company,
                  "industryId", c.IndustryId, "targetLangId", std::to_string(c.Lang),
                  "remark",     c.Remark,     "image",        c.ImageUrl},
                 aError);
}

bool TCustomerServerInterface::DeleteCustomer(const std::string& aAccountId,
                                              const std::vector<std::string>& aIds,
                                              PtrError aError) {
  return QueryOk(
      "contacts!deleteContact.action",
      {"accountId", aAccountId, "contactsIds", TServerUtils::CommaStringFromStrings(aIds)}, aError);
}

bool TCustomerServerInterface::MoveCustomerToGroup(const std::string& aAccountId,
                                                   const std::string& aGroupId,
                                                   const std::vector<std::string>& aIds,
                                                   PtrError aError) {
  // Refused before anything is sent: all contacts belong to this group already, so it is a view
  // and not a place to move them to.
  if (aGroupId == TResPathUtils::Biz_CustomerGroupId_All())
    return TError::SetErrorResult(false, aError, TError::Make(ecParamError));
  // Moving to the ungrouped contacts means clearing the group, which the request expresses as an
  // empty "groupId".
  std::string groupId = aGroupId == TResPathUtils::Biz_CustomerGroupId_None() ? "" : aGroupId;
  return QueryOk("contacts!setContactGroup.action",
                 {"accountId", aAccountId, "groupId", groupId, "contactsIds",
                  TServerUtils::CommaStringFromStrings(aIds)},
                 aError);
}

}  // namespace biz
