#pragma once
// Who may use the page-origin proxy, and for what: only a client that knows the per-launch
// password (the shell's own webviews), and only for the page origin. Nothing is forwarded.

#include <string>

#include "platform/origin_proxy/request_head.hpp"

namespace zeko::platform::origin_proxy {

struct Verdict {
  int status = 0;       // 0: serve `url`; otherwise the status to refuse with
  std::string url;      // the page origin followed by the target's path and query, as received
  HeaderFields fields;  // of a refusal
};

class ProxyGate {
 public:
  ProxyGate(std::string page_host, std::string user, const std::string& password);

  // The password is checked first, so that a client without it learns nothing of what is served.
  Verdict judge(const RequestHead& head) const;

 private:
  bool authorized(const RequestHead& head) const;
  std::optional<std::string> page_url(const RequestHead& head) const;
  bool is_page_authority(std::string_view authority) const;

  std::string page_host_;
  std::string credentials_;  // base64 of "user:password", as Basic sends it
};

}  // namespace zeko::platform::origin_proxy
