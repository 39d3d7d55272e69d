#pragma once
// A request as the fetch command has checked it: what the client sends, hop after hop.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/url.hpp"

namespace zeko::net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The URLs a request may reach: its own, and every redirect target on its way.
class UrlScope {
 public:
  virtual ~UrlScope() = default;
  virtual bool allows(const Url& url) const = 0;
};

struct ProxyEndpoint {
  std::string url;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::string no_proxy;  // hosts that go direct, comma-separated
};

// The `proxy` option: `all` for every request, `http` / `https` for URLs of that scheme.
struct ProxyOption {
  std::optional<ProxyEndpoint> all;
  std::optional<ProxyEndpoint> http;
  std::optional<ProxyEndpoint> https;
};

struct ClientOptions {
  std::optional<std::int64_t> connect_timeout_ms;
  std::optional<std::uint32_t> max_redirections;
  std::optional<ProxyOption> proxy;
};

struct ClientRequest {
  std::string method;
  Url url;
  HeaderList headers;  // the page's headers that are kept, names lower case
  std::optional<std::vector<std::uint8_t>> body;
  ClientOptions options;
  std::optional<std::string> origin;           // of the calling page
  std::shared_ptr<const UrlScope> scope;       // redirect targets are held to it too
};

// The headers of one hop, before the jar's Cookie: the page's kept headers, then Content-Length 0
// for a body-less POST or PUT, Accept-Encoding "identity" with a Range, the default User-Agent,
// Origin and Accept "*/*" where the page gave none.
HeaderList hop_headers(const std::string& method, bool has_body, const HeaderList& page_headers,
                       const std::optional<std::string>& origin, const std::string& default_user_agent);

}  // namespace zeko::net
