#pragma once
// The libcurl handle of one hop, configured as the bridge fetch's client behaves.

#include "net/curl_handles.hpp"
#include "net/transport/client_request.hpp"
#include "net/transport/client_services.hpp"
#include "net/transport/proxy.hpp"

namespace zeko::net {

struct HopHandle {
  CurlEasy easy;
  CurlSlist headers;  // must live as long as easy
};

struct HopCallbacks {
  curl_write_callback on_header;
  curl_write_callback on_body;
  void* owner;
};

// Throws std::runtime_error when libcurl refuses an option.
HopHandle make_hop_handle(const ClientRequest& request, const HeaderList& headers, const ProxyChoice& proxy,
                          const ClientSettings& settings, const HopCallbacks& callbacks);

}  // namespace zeko::net
