#pragma once
// The head of one HTTP/1.x request as the page-origin proxy receives it: the request line and
// the header fields (RFC 9112, sections 2 to 5). The request target is kept byte for byte: the
// serving steps, not the transport, decide what a path means.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scheme/embedded_scheme.hpp"

namespace zeko::platform::origin_proxy {

using HeaderFields = scheme::HeaderList;

struct RequestHead {
  std::string method;
  std::string target;     // as received
  int minor_version = 1;  // HTTP/1.<minor_version>
  HeaderFields fields;    // names as received; values without the white space around them

  // The values of every field named `name` (compared without regard to ASCII case), in order.
  std::vector<std::string_view> values(std::string_view name) const;
  // Whether a comma-separated list in the fields named `name` holds `token` (any ASCII case).
  bool has_token(std::string_view name, std::string_view token) const;
};

struct HeadParse {
  std::optional<RequestHead> head;
  int status = 0;  // without a head: the status to refuse it with (400, or 505 for another major version)
};

// `text`: the request line and the field lines, each ending in CRLF, without the empty line that
// ends the head.
HeadParse parse_request_head(std::string_view text);

bool iequals(std::string_view a, std::string_view b) noexcept;

}  // namespace zeko::platform::origin_proxy
