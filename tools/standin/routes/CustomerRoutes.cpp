// Customers ("contacts" on the wire) and their groups.

#include <algorithm>

#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

// Each built-in group goes by two ids, a short one and a GUID. Handlers ask these two helpers
// instead of comparing by hand, so both forms are treated alike.
bool IsAllGroup(std::string_view aId) {
  return aId == kCustomerGroupAll || aId == kCustomerGroupAllGuid;
}
bool IsNoGroup(std::string_view aId) {
  return aId == kCustomerGroupNone || aId == kCustomerGroupNoneGuid;
}

// Shared by the list and the single lookup, which keeps both replies in the same shape.
TJSONValue ContactJson(const TContact& aContact) {
  return {{"contactId", aContact.ContactId},
          {"groupId", aContact.GroupId},
          {"name", aContact.Name},
          {"email", aContact.Email},
          {"company", aContact.Company},
          {"industryId", aContact.IndustryId},
          {"targetLangId", aContact.TargetLangId},
          {"remark", aContact.Remark},
          {"image", aContact.Image}};
}

// An empty group id counts the contacts that are in no group, since that is how a contact stores
// it.
std::size_t CountIn(const TUser& aUser, std::string_view aGroupId) {
  return static_cast<std::size_t>(
      std::count_if(aUser.Contacts.begin(), aUser.Contacts.end(),
                    [&](const TContact& c) { return c.GroupId == aGroupId; }));
}

// The two built-in groups come first and carry no "name"; they are made up here and not stored.
// With five contacts, two of them without a group and three in group G, the counts read 5, 2 and
// 3.
TReply GetGroupList(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  TJSONValue data = TJSONValue::array();
  data.push_back({{"groupId", kCustomerGroupAll}, {"contactsCount", user->Contacts.size()}});
  data.push_back({{"groupId", kCustomerGroupNone}, {"contactsCount", CountIn(*user, "")}});
  for (const TContactGroup& group : user->ContactGroups)
    data.push_back({{"groupId", group.GroupId},
                    {"name", group.Name},
                    {"contactsCount", CountIn(*user, group.GroupId)}});
  return TReply::Ok({{"data", std::move(data)}});
}

// An empty groupId creates a group, any other renames that one; both answer with the id.
TReply AddGroup(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  const std::string groupId = aCall.Request.Field("groupId");
  const std::string name = aCall.Request.Field("name");
  if (name.empty()) return TReply::Refuse(kErrBadParameters);
  // The group's own entry is left out, so saving it under its present name is no clash. For a new
  // group groupId is empty and differs from every stored id, so any equal name counts. Names are
  // compared exactly and within this user only.
  bool taken =
      std::any_of(user->ContactGroups.begin(), user->ContactGroups.end(),
                  [&](const TContactGroup& g) { return g.Name == name && g.GroupId != groupId; });
  if (taken) return TReply::Refuse(kErrGroupExists);
  if (groupId.empty()) {
    user->ContactGroups.push_back({NewId(), name});
    return TReply::Ok({{"groupId", user->ContactGroups.back().GroupId}});
  }
  TContactGroup* group = user->FindContactGroup(groupId);
  if (!group) return TReply::Refuse(kErrUnknownGroup);
  group->Name = name;
  return TReply::Ok({{"groupId", groupId}});
}

// The request names no account: the groups are looked up among all users.
TReply DeleteGroup(TRouteCall& aCall) {
  for (const std::string& id : SplitIds(aCall.Request.Field("groupIds"))) {
    bool found = false;
    // The search runs on through all users after a hit, so the group goes wherever the id occurs.
    for (TUser& user : aCall.Model.Users) {
      if (!user.FindContactGroup(id)) continue;
      found = true;
      std::erase_if(user.ContactGroups, [&](const TContactGroup& g) { return g.GroupId == id; });
      // Contacts of a deleted group fall back to no group. Without this they would point at an id
      // that no list shows, and be missing from the count of those without a group.
      for (TContact& contact : user.Contacts)
        if (contact.GroupId == id) contact.GroupId.clear();
    }
    if (!found) return TReply::Refuse(kErrUnknownGroup);
  }
  return TReply::Ok();
}

// Group and search text have to match both. The group is settled before the loop, so an unknown id
// is refused instead of giving an empty list.
TReply GetContactList(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  const std::string groupId = aCall.Request.Field("groupId");
  const bool all = IsAllGroup(groupId);
  // An empty groupId means the contacts without a group here, the same as the built-in id for
  // them.
  const bool none = groupId.empty() || IsNoGroup(groupId);
  if (!all && !none && !user->FindContactGroup(groupId)) return TReply::Refuse(kErrUnknownGroup);
  const std::string search = aCall.Request.Field("searchText");
  TJSONValue data = TJSONValue::array();
  for (const TContact& contact : user->Contacts) {
    // all wins over the rest; otherwise none asks for an empty stored id, and a real group for an
    // equal one.
    bool inGroup = all || (none ? contact.GroupId.empty() : contact.GroupId == groupId);
    // A hit in one of the three fields is enough; the remark is not searched.
    bool matches = vostra::ContainsText(contact.Name, search) ||
                   vostra::ContainsText(contact.Email, search) ||
                   vostra::ContainsText(contact.Company, search);
    if (inGroup && matches) data.push_back(ContactJson(contact));
  }
  return TReply::Ok({{"data", std::move(data)}});
}

TReply GetContactInfo(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  TContact* contact = user->FindContact(aCall.Request.Field("contactId"));
  if (!contact) return TReply::Refuse(kErrUnknownContact);
  return TReply::Ok({{"data", ContactJson(*contact)}});
}

// Creates a contact (empty "contactId") or saves one. The client sends the
// group of the list it shows unchanged: a built-in group keeps an existing
// contact where it is, and puts a new one into no group.
TReply AddContactInfo(TRouteCall& aCall) {
  const TRequest& request = aCall.Request;
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  const std::string contactId = request.Field("contactId");
  TContact* contact = nullptr;
  // A null contact from here on means that a new one is to be made. It is created only after the
  // last refusal below, so a refused request leaves the list unchanged.
  if (!contactId.empty()) {
    contact = user->FindContact(contactId);
    if (!contact) return TReply::Refuse(kErrUnknownContact);
  }
  const std::string groupId = request.Field("groupId");
  // An empty groupId is not counted as built-in: for an existing contact it does take the contact
  // out of its group, while a built-in id leaves it there.
  const bool builtIn = IsAllGroup(groupId) || IsNoGroup(groupId);
  if (!groupId.empty() && !builtIn && !user->FindContactGroup(groupId))
    return TReply::Refuse(kErrUnknownGroup);
  auto lang = vostra::ParseInteger<std::int64_t>(request.Field("targetLangId"));
  if (!lang) return TReply::Refuse(kErrBadParameters);
  const std::string email = vostra::Trim(request.Field("email"));
  // An address may occur once per user, compared after trimming. Contacts without one are exempt,
  // so several may have none, and the contact being saved does not clash with itself. For a new
  // contact the empty contactId excludes nobody.
  bool duplicate =
      !email.empty() &&
      std::any_of(user->Contacts.begin(), user->Contacts.end(), [&](const TContact& c) {
        return c.ContactId != contactId && vostra::SameText(c.Email, email);
      });
  if (duplicate) return TReply::Refuse(kErrContactExists);

  if (!contact) {
    user->Contacts.push_back({});
    // Taken after push_back, because growing the list may move its elements.
    contact = &user->Contacts.back();
    contact->ContactId = NewId();
    contact->GroupId = builtIn ? std::string() : groupId;
  } else if (!builtIn) {
    contact->GroupId = groupId;
  }
  // From here new and existing contacts are treated alike: these fields are all overwritten from
  // the request, with no test for which of them were sent.
  contact->Name = request.Field("name");
  contact->Email = email;
  contact->Company = request.Field("company");
  contact->IndustryId = request.Field("industryId");
  contact->TargetLangId = *lang;
  contact->Remark = request.Field("remark");
  contact->Image = request.Field("image");
  return TReply::Ok({{"contactId", contact->ContactId}});
}

TReply DeleteContact(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  for (const std::string& id : SplitIds(aCall.Request.Field("contactsIds"))) {
    // The lookup serves only to report an unknown id, since erase_if would pass over it silently.
    // Its pointer is not kept, as the erase would invalidate it.
    if (!user->FindContact(id)) return TReply::Refuse(kErrUnknownContact);
    std::erase_if(user->Contacts, [&](const TContact& c) { return c.ContactId == id; });
  }
  return TReply::Ok();
}

// Moves contacts in bulk. The target is settled once before the loop: either a group this user
// has, or empty for none.
TReply SetContactGroup(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  std::string groupId = aCall.Request.Field("groupId");
  // Every contact is in this group by definition, so it cannot be a target.
  if (IsAllGroup(groupId)) return TReply::Refuse(kErrBadParameters);
  // The built-in id is turned into the stored form, an empty string; kept as it is, it would be
  // missed by CountIn and GetContactList.
  if (IsNoGroup(groupId)) groupId.clear();
  if (!groupId.empty() && !user->FindContactGroup(groupId)) return TReply::Refuse(kErrUnknownGroup);
  for (const std::string& id : SplitIds(aCall.Request.Field("contactsIds"))) {
    TContact* contact = user->FindContact(id);
    if (!contact) return TReply::Refuse(kErrUnknownContact);
    contact->GroupId = groupId;
  }
  return TReply::Ok();
}

}  // namespace

// The get actions only read; the other four alter groups or contacts and are therefore Changes.
void RegisterCustomerRoutes(TRouter& aRouter) {
  using enum TRouteAccess;
  aRouter.Action("contacts!getGroupList.action", Reads, GetGroupList);
  aRouter.Action("contacts!addGroup.action", Changes, AddGroup);
  aRouter.Action("contacts!deleteGroup.action", Changes, DeleteGroup);
  aRouter.Action("contacts!getContactList.action", Reads, GetContactList);
  aRouter.Action("contacts!getContactInfo.action", Reads, GetContactInfo);
  aRouter.Action("contacts!addContactInfo.action", Changes, AddContactInfo);
  aRouter.Action("contacts!deleteContact.action", Changes, DeleteContact);
  aRouter.Action("contacts!setContactGroup.action", Changes, SetContactGroup);
}

}  // namespace standin
