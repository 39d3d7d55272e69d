#pragma once
// JSON, as commands carry their arguments and answers (nlohmann's).

#include <nlohmann/json.hpp>

namespace zeko {

using Json = nlohmann::json;

}  // namespace zeko
