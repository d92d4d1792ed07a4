#pragma once

namespace biz {

// The server addresses the business side uses until AppConfig.Ini names
// others: a local server on the loopback address, so nothing leaves the
// machine before someone configures a server (a real one is configured with
// https, whose certificates the transport checks).
inline constexpr const char* kDefaultOrvaneServerUrl = "http://127.0.0.1:18080/Parvex/";
inline constexpr const char* kDefaultFileServerUrl = "http://127.0.0.1:18080/Parvex/";
inline constexpr const char* kDefaultParvexServerUrl = "http://127.0.0.1:18080/";
inline constexpr const char* kDefaultAppUpdateServerUrl = "http://127.0.0.1:18080/Orvane/";

}  // namespace biz
