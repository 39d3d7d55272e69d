#pragma once
// Owning wrappers of libcurl's handles, taken the moment each one is made.

#include <memory>

#include <curl/curl.h>

namespace zeko::net {

struct CurlEasyDeleter { void operator()(CURL* h) const noexcept { curl_easy_cleanup(h); } };
struct CurlMultiDeleter { void operator()(CURLM* h) const noexcept { curl_multi_cleanup(h); } };
struct CurlSlistDeleter { void operator()(curl_slist* l) const noexcept { curl_slist_free_all(l); } };
struct CurlUrlDeleter { void operator()(CURLU* u) const noexcept { curl_url_cleanup(u); } };
struct CurlTextDeleter { void operator()(char* s) const noexcept { curl_free(s); } };

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// Keeps libcurl's global state alive while any holder exists (thread-safe in this libcurl).
class CurlGlobal {
 public:
  CurlGlobal() : ok_(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
  ~CurlGlobal() { if (ok_) curl_global_cleanup(); }
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace zeko::net
