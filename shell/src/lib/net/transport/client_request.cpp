/*
 * Builds the header list of one hop from the page's headers, working on a copy so that every hop
 * can start from the same list.
 */
#include "net/transport/client_request.hpp"

#include <algorithm>

namespace zeko::net {

HeaderList hop_headers(const std::string& method, bool has_body, const HeaderList& page_headers,
                       const std::optional<std::string>& origin, const std::string& default_user_agent) {
  HeaderList headers = page_headers;
  // Compares names exactly, so it relies on them being lower case. It looks at the page's list,
  // not at the headers added below.
  const auto has = [&page_headers](std::string_view name) {
    return std::any_of(page_headers.begin(), page_headers.end(), [name](const auto& h) { return h.first == name; });
  };
  if (!has_body && (method == "POST" || method == "PUT")) headers.emplace_back("content-length", "0");
  if (has("range")) headers.emplace_back("accept-encoding", "identity");
  if (!has("user-agent")) headers.emplace_back("user-agent", default_user_agent);
  if (origin) headers.emplace_back("origin", *origin);
  if (!has("accept")) headers.emplace_back("accept", "*/*");
  return headers;
}

}  // namespace zeko::net
