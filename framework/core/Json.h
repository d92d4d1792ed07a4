#pragma once

#include <nlohmann/json.hpp>

namespace vostra {

// JSON values keep their members in the order they were written or read.
using TJSONValue = nlohmann::ordered_json;
// A TJSONValue that holds an object.
using TJSONObject = nlohmann::ordered_json;
// A TJSONValue that holds an array.
using TJSONArray = nlohmann::ordered_json;

}  // namespace vostra
