// TLS against the trust list only, and proxies: the option and the environment.

#include <gtest/gtest.h>

#include "facilities/facility.hpp"
#include "net/http_facility_options.hpp"
#include "test_routes.hpp"
#include "test_support.hpp"

namespace zeko::net::test {
namespace {

// Holds a TLS server with the test routes and a plain server in the proxy's part, each with its
// own recorder, so a test can tell which of them a request reached.
class Transport : public ::testing::Test {
 protected:
  void SetUp() override {
    install_routes(tls.server(), recorder, gate);
    tls.start();
    // Stands in for a forward proxy: it records the request line's target and answers itself.
    proxy.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      proxy_recorder.add(req);
      // The target is kept as sent because a client talking to a proxy puts the absolute URL
      // there, and the tests compare it whole.
      proxied_target = req.target;
      res.set_content("via proxy", "text/plain");
    });
    proxy.start();
  }
  void TearDown() override { gate.open(); }

  // Static because the initialiser of tls calls it while the fixture is still being built, so it
  // must not use other members.
  static std::unique_ptr<httplib::Server> tls_server() {
    return std::make_unique<httplib::SSLServer>(fixture("server-cert.pem").c_str(), fixture("server-key.pem").c_str());
  }

  // Builds and sets up a facility for this one fetch, so no connection, cookie or option carries
  // over from one call to the next. The result is the response or the error text.
  std::variant<Response, std::string> fetch_with(HttpFacilityOptions options, Json config) {
    auto facility = make_http_facility(std::move(options));
    facility->setup(host);
    Driver driver{*facility};
    return driver.fetch(std::move(config));
  }

  Recorder recorder;
  Recorder proxy_recorder;
  std::string proxied_target;
  Gate gate;
  LoopbackServer tls{tls_server()};
  LoopbackServer proxy;
  TempDir dir;
  TestHost host{dir.path()};
};

TEST_F(Transport, TrustsTheGivenAuthoritiesOnly) {
  const auto url = tls.url("/status/200", "https");
  auto trusted = fetch_with(test_options(), get(url));
  // The streamed std::get runs only when the assertion fails, that is, when the variant does hold
  // the text; on success it would throw.
  ASSERT_TRUE(std::holds_alternative<Response>(trusted)) << std::get<std::string>(trusted);
  EXPECT_EQ(std::get<Response>(trusted).status, 200);

  // The compiled-in public roots do not know the test authority.
  auto options = test_options();
  options.trust_pem.clear();
  auto untrusted = fetch_with(std::move(options), get(url));
  ASSERT_TRUE(std::holds_alternative<std::string>(untrusted));
  // The text names the URL but not the TLS cause, so a refused certificate reads like other
  // failures to send.
  EXPECT_EQ(std::get<std::string>(untrusted), "error sending request for url (" + url + ")");
}

TEST_F(Transport, TheCertificateMustCarryTheNameUsed) {
  // A trusted certificate for the name localhost only, not for the address it stands for.
  LoopbackServer named{std::make_unique<httplib::SSLServer>(fixture("localhost-only-cert.pem").c_str(),
                                                            fixture("localhost-only-key.pem").c_str())};
  install_routes(named.server(), recorder, gate);
  named.start();
  const std::string path = "/status/200";
  // Written out by hand because named.url gives the address form, which the second half needs.
  const std::string by_name = "https://localhost:" + std::to_string(named.port()) + path;
  auto carried = fetch_with(test_options(), get(by_name));
  ASSERT_TRUE(std::holds_alternative<Response>(carried)) << std::get<std::string>(carried);
  EXPECT_EQ(std::get<Response>(carried).status, 200);

  // The same server at the same address, asked by the address.
  const std::string by_address = named.url(path, "https");
  auto refused = fetch_with(test_options(), get(by_address));
  ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << "a certificate without the name was accepted";
  EXPECT_EQ(std::get<std::string>(refused), "error sending request for url (" + by_address + ")");
  // The single entry is the fetch by name. The handshake fails before a request is sent, so the
  // fetch by address adds none.
  EXPECT_EQ(recorder.all().size(), 1u);  // the refused request never reached the server
}

TEST_F(Transport, TheProxyOptionWithBasicAuth) {
  // Names under .invalid are reserved and never resolve, so an answer can only have come through
  // the proxy.
  auto config = get("http://site.invalid/path?q=1");
  config["proxy"] = {{"http", {{"url", proxy.url("")}, {"basicAuth", {{"username", "ali"}, {"password", "s3cret"}}}}}};
  auto result = fetch_with(test_options(), config);
  ASSERT_TRUE(std::holds_alternative<Response>(result)) << std::get<std::string>(result);
  EXPECT_EQ(std::get<Response>(result).body, "via proxy");
  EXPECT_EQ(proxied_target, "http://site.invalid/path?q=1");
  // Basic authentication joins the user name and password with a colon and encodes the result in
  // base64.
  EXPECT_EQ(proxy_recorder.last().values("Proxy-Authorization"), std::vector<std::string>{"Basic YWxpOnMzY3JldA=="});
}

TEST_F(Transport, TheEnvironmentsProxyAndItsExceptions) {
  auto options = test_options();
  const std::string proxy_url = proxy.url("");
  // Replaces the environment lookup for this facility without changing the process's variables.
  // proxy_url is captured by value, so the copies of options made for each fetch carry their own
  // string.
  options.env = [proxy_url](const std::string& name) -> std::optional<std::string> {
    if (name == "http_proxy") return proxy_url;
    if (name == "NO_PROXY") return "127.0.0.1";
    return std::nullopt;
  };
  // Passed as a copy, not moved as in the trust test, because the second fetch uses the same
  // options.
  auto via = fetch_with(options, get("http://site.invalid/env"));
  ASSERT_TRUE(std::holds_alternative<Response>(via)) << std::get<std::string>(via);
  EXPECT_EQ(proxied_target, "http://site.invalid/env");

  // NO_PROXY sends the loopback server's requests direct.
  auto direct = fetch_with(options, get(tls.url("/status/200", "https")));
  ASSERT_TRUE(std::holds_alternative<Response>(direct)) << std::get<std::string>(direct);
  EXPECT_EQ(std::get<Response>(direct).body, "status body");
}

}  // namespace
}  // namespace zeko::net::test
