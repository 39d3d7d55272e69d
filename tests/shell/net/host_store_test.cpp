// An authority that only the machine's own store trusts is not trusted by the http facility:
// run by with_host_authority.sh, which adds the test authority to the store as an administrator
// does. The facility here has its compiled-in list, as the product has.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "net/http_facility_options.hpp"
#include "pem_certificates.hpp"
#include "test_support.hpp"

namespace zeko::net::test {
namespace {

constexpr const char* kHostBundle = "/etc/ssl/certs/ca-certificates.crt";

TEST(HostStore, AnAuthorityOnlyTheHostTrustsIsRefused) {
  const char* added = std::getenv("ZEKO_HOST_AUTHORITY");
  if (added == nullptr) GTEST_SKIP() << "runs under with_host_authority.sh only";

  // The host's store trusts the added authority...
  const std::string bundle = read_text(kHostBundle);
  const auto host_trusts = der_certificates(bundle);
  const auto authority = der_certificates(read_text(added));
  ASSERT_EQ(authority.size(), 1u);
  ASSERT_NE(std::find(host_trusts.begin(), host_trusts.end(), authority[0]), host_trusts.end());
  // ...and every place a TLS library looks for a store points at it.
  ::setenv("SSL_CERT_FILE", kHostBundle, 1);
  ::setenv("SSL_CERT_DIR", "/etc/ssl/certs", 1);
  ::setenv("CURL_CA_BUNDLE", kHostBundle, 1);

  LoopbackServer tls{
      std::make_unique<httplib::SSLServer>(fixture("server-cert.pem").c_str(), fixture("server-key.pem").c_str())};
  tls.server().Get("/list.xml", [](const httplib::Request&, httplib::Response& res) { res.set_content("<x/>", "text/xml"); });
  tls.start();
  const std::string url = tls.url("/list.xml", "https");
  TempDir dir;
  TestHost host{dir.path()};

  // With the host's store as its list, a client reaches the server: its certificate is good there.
  auto with_host_store = test_options();
  with_host_store.trust_pem = bundle;
  auto reached = make_http_facility(std::move(with_host_store));
  reached->setup(host);
  auto through = Driver{*reached}.fetch(get(url));
  ASSERT_TRUE(std::holds_alternative<Response>(through)) << std::get<std::string>(through);
  EXPECT_EQ(std::get<Response>(through).body, "<x/>");

  // The facility with its own list refuses it.
  auto product = test_options();
  product.trust_pem.clear();
  auto refusing = make_http_facility(std::move(product));
  refusing->setup(host);
  auto refused = Driver{*refusing}.fetch(get(url));
  ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << "the host-only authority was trusted";
  EXPECT_EQ(std::get<std::string>(refused), "error sending request for url (" + url + ")");
}

}  // namespace
}  // namespace zeko::net::test
