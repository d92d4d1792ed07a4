#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "biz/Texts.h"
#include "framework/core/Exception.h"
#include "framework/error/Error.h"
#include "framework/server/JsonObj.h"
#include "framework/server/ServerAccess.h"

namespace biz {

// How a server interface reports the items of a list: the item's id and its
// entity. Items read out of one reply share one entity that is reset and
// refilled for each, so a callback that keeps an item keeps a Copy; items
// fetched by a request of their own are new entities.
template <class T>
using TListProc = std::function<void(const std::string& aId, const vostra::Ref<T>& aItem)>;

// One reply member copied into the entity's property of that name.
struct TNamePair {
  std::string_view Key;
  std::string_view Property;
};

// What the seven server interfaces share: each has its own transport, sends
// an action as a form POST and checks every reply the same way. Requests
// never raise: failures come back through aError with nil, False or "".
class TServerInterfaceBase {
 public:
  TServerInterfaceBase(const TServerInterfaceBase&) = delete;
  TServerInterfaceBase& operator=(const TServerInterfaceBase&) = delete;

  // The base URL of the actions (a "/" is added when missing).
  void SetActionUrl(const std::string& aUrl) { FServerAccess.SetActionUrl(aUrl); }
  const std::string& ActionUrl() const { return FServerAccess.ActionUrl(); }

 protected:
  using TReply = vostra::Ref<vostra::IArcWarpper<vostra::TJSONObject>>;

  // Seconds a business action may keep the server silent.
  static constexpr int kActionTimeOut = 20;

  // What a refusal's code is read from when "errCode" is empty.
  enum class TErrCodeFallback { None, ErrorCode, Info };

  explicit TServerInterfaceBase(TErrCodeFallback aFallback) : FErrCodeFallback(aFallback) {}
  ~TServerInterfaceBase() = default;

  // POSTs the fields (name, value, ... in the order given) to the action.
  TReply JsonHttpQuery(const std::string& aAction, const vostra::TFormParams& aParams,
                       vostra::PtrError aError);
  // 0: "result" is true. 1: no reply; the transport's error stays, else
  // ecInnerError. 2: refused; a TBizError with the server's code replaces
  // what aError held, and aErrCode (when given) receives the code.
  int CheckResult(const TReply& aReply, vostra::PtrError aError,
                  std::string* aErrCode = nullptr) const;
  // JsonHttpQuery and CheckResult: the reply when the check gives 0.
  TReply Query(const std::string& aAction, const vostra::TFormParams& aParams,
               vostra::PtrError aError);
  // True exactly when the check gives 0.
  bool QueryOk(const std::string& aAction, const vostra::TFormParams& aParams,
               vostra::PtrError aError) {
    return static_cast<bool>(Query(aAction, aParams, aError));
  }

  // A member the reply must hold: the object (or array), else nil with
  // ecHttpFormatError.
  static const vostra::TJSONObject* RequiredObject(const vostra::TJSONValue& aJson,
                                                   std::string_view aKey, vostra::PtrError aError);
  static const vostra::TJSONArray* RequiredArray(const vostra::TJSONValue& aJson,
                                                 std::string_view aKey, vostra::PtrError aError);
  // A list the reply must hold, every element an object: each element in
  // order; else False with ecHttpFormatError and nothing passed on.
  static bool RequiredObjectList(const vostra::TJSONValue& aJson, std::string_view aKey,
                                 vostra::PtrError aError,
                                 const vostra::TJsonObj::TJsonObjectArrayProc& aItemProc);
  // A list the reply may lack: each element that is an object, in order.
  static void TolerantObjectList(const vostra::TJSONValue& aJson, std::string_view aKey,
                                 const vostra::TJsonObj::TJsonObjectArrayProc& aItemProc);

  // Copies the members named by aPairs into aEntity, each read by its
  // property's type. A pair the entity lacks raises kTextServerGetObjectError.
  template <class T>
  static void CopyByPairs(const vostra::TJSONValue& aJson, std::span<const TNamePair> aPairs,
                          T& aEntity) {
    try {
      for (const TNamePair& pair : aPairs)
        vostra::TJsonObj::OptProperty(aJson, pair.Key, pair.Property, aEntity);
    } catch (const vostra::Exception&) {
      throw vostra::Exception(kTextServerGetObjectError);
    }
  }

  vostra::TServerAccess FServerAccess;

 private:
  TErrCodeFallback FErrCodeFallback;
};

}  // namespace biz
