#include "net/transport/hop_handle.hpp"

#include <algorithm>
#include <stdexcept>

namespace zeko::net {
namespace {

// The client has no time-out of its own: libcurl's "0" would mean its 300 s default, so the
// connect limit is set past anything the operating system allows (about 24 days).
constexpr long kNoConnectLimit = 2147483647L;
constexpr long kReceiveBufferBytes = 256L * 1024;
constexpr long kTlsVersions = static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_3);

template <typename T>
void set(CURL* easy, CURLoption option, T value) {
  if (curl_easy_setopt(easy, option, value) != CURLE_OK) throw std::runtime_error("HTTP client option refused");
}

void append(CurlSlist& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (grown == nullptr) throw std::runtime_error("out of memory for request headers");
  (void)list.release();
  list.reset(grown);
}

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [name](const auto& h) { return h.first == name; });
}

CurlSlist header_list(const HeaderList& headers, bool has_body) {
  CurlSlist list;
  for (const auto& [name, value] : headers) {
    // libcurl's form for a header with an empty value is "name;".
    append(list, value.empty() ? name + ";" : name + ": " + value);
  }
  // Headers libcurl would add on its own and that the page did not ask for.
  append(list, "Expect:");
  if (has_body && !has_header(headers, "content-type")) append(list, "Content-Type:");
  return list;
}

void set_method(CURL* easy, const ClientRequest& request) {
  const std::string& method = request.method;
  if (request.body) {
    set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    set(easy, CURLOPT_POSTFIELDS, static_cast<const void*>(request.body->data()));
    if (method != "POST") set(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "HEAD") {
    set(easy, CURLOPT_NOBODY, 1L);
  } else if (method == "GET") {
    set(easy, CURLOPT_HTTPGET, 1L);
  } else {
    set(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
}

void set_tls(CURL* easy, const ClientSettings& settings) {
  // Only the compiled-in authorities: no CA file or folder of the system is read.
  curl_blob trust{const_cast<char*>(settings.trust_pem.data()), settings.trust_pem.size(), CURL_BLOB_NOCOPY};
  set(easy, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  set(easy, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  set(easy, CURLOPT_CAINFO_BLOB, &trust);
  set(easy, CURLOPT_PROXY_CAINFO, static_cast<const char*>(nullptr));
  set(easy, CURLOPT_PROXY_CAPATH, static_cast<const char*>(nullptr));
  set(easy, CURLOPT_PROXY_CAINFO_BLOB, &trust);
  set(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  set(easy, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  set(easy, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  set(easy, CURLOPT_SSLVERSION, kTlsVersions);
  set(easy, CURLOPT_PROXY_SSLVERSION, kTlsVersions);
  set(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
}

void set_proxy(CURL* easy, const ProxyChoice& proxy) {
  // Always explicit, so that libcurl never reads proxy variables of its own.
  set(easy, CURLOPT_PROXY, proxy.url.c_str());
  set(easy, CURLOPT_NOPROXY, proxy.no_proxy.c_str());
  if (proxy.username) {
    set(easy, CURLOPT_PROXYUSERNAME, proxy.username->c_str());
    set(easy, CURLOPT_PROXYPASSWORD, proxy.password.value_or("").c_str());
    set(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
  }
}

}  // namespace

HopHandle make_hop_handle(const ClientRequest& request, const HeaderList& headers, const ProxyChoice& proxy,
                          const ClientSettings& settings, const HopCallbacks& callbacks) {
  HopHandle hop;
  hop.easy.reset(curl_easy_init());
  if (!hop.easy) throw std::runtime_error("the HTTP client cannot make a request");
  CURL* easy = hop.easy.get();

  set(easy, CURLOPT_URL, request.url.href.c_str());
  set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  set(easy, CURLOPT_NOSIGNAL, 1L);
  set(easy, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are followed hop by hop by the transfer
  set(easy, CURLOPT_FORBID_REUSE, 1L);
  set(easy, CURLOPT_FRESH_CONNECT, 1L);
  set(easy, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
  set(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  set(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);  // bodies are passed on as received
  set(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(easy, CURLOPT_CONNECTTIMEOUT_MS, request.options.connect_timeout_ms
                                           ? static_cast<long>(*request.options.connect_timeout_ms)
                                           : kNoConnectLimit);
  set(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  set_tls(easy, settings);
  set_proxy(easy, proxy);
  set_method(easy, request);

  hop.headers = header_list(headers, request.body.has_value());
  set(easy, CURLOPT_HTTPHEADER, hop.headers.get());

  set(easy, CURLOPT_HEADERFUNCTION, callbacks.on_header);
  set(easy, CURLOPT_HEADERDATA, callbacks.owner);
  set(easy, CURLOPT_WRITEFUNCTION, callbacks.on_body);
  set(easy, CURLOPT_WRITEDATA, callbacks.owner);
  return hop;
}

}  // namespace zeko::net
