// Feeds arbitrary requests to the stand-in's routes, as its HTTP handlers
// pass them on: the first line is the path below the business server (or a
// full path when it starts with "/"), the rest the form body. Each input
// runs on a model fresh from the demo seed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/server/FormEncoder.h"
#include "tools/standin/Standin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  std::string_view input(reinterpret_cast<const char*>(aData), aSize);
  std::string_view path = input.substr(0, input.find('\n'));
  std::string_view body = path.size() < input.size() ? input.substr(path.size() + 1) : "";

  standin::TStandinOptions options;
  options.Port = 0;
  standin::TStandin server(options);
  standin::TRequest request;
  request.Method = body.empty() ? "GET" : "POST";
  request.Path = path.starts_with('/') ? std::string(path) : "/Parvex/" + std::string(path);
  request.Fields = vostra::FormDecode(body);
  (void)server.Handle(request);
  return 0;
}
