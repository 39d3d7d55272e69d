#pragma once
// The `fetch` command: its arguments checked and turned into a request, a local data answer, or
// the failure text the page receives.

#include <memory>
#include <string>
#include <variant>

#include "base/invocation.hpp"
#include "net/data_url.hpp"
#include "net/transport/client_request.hpp"

namespace zeko::facilities {

struct DataAnswer {
  std::string url;
  net::DataUrl data;
};

struct FetchRefusal {
  std::string text;
};

using FetchPlan = std::variant<net::ClientRequest, DataAnswer, FetchRefusal>;

// args: {"clientConfig": {method, url, headers, data, maxRedirections, connectTimeout, proxy, danger}}.
// data is a base64 text or null (a list of byte values is taken too).
FetchPlan plan_fetch(const Json& args, const PageInfo& page, std::shared_ptr<const net::UrlScope> scope);

// A whole number that is not negative, as JSON carries counts and ids.
std::optional<std::uint64_t> json_count(const Json& value);

}  // namespace zeko::facilities
