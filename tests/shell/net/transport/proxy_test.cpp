/*
 * Checks which proxy choose_proxy picks for a URL from an explicit option, the environment and the
 * desktop setting. Both lookups are passed in as functions, so the results do not depend on the
 * machine. One test covers the environment and desktop by table, the other the option's
 * precedence.
 */
#include <gtest/gtest.h>

#include <map>

#include "net/transport/proxy.hpp"

namespace zeko::net {
namespace {

struct ProxyCase {
  const char* name;
  std::map<std::string, std::string> env;
  const char* url;
  const char* proxy;
  const char* no_proxy;
};

TEST(ProxyChoice, EnvironmentThenDesktop) {
  // In the CGI row, REQUEST_METHOD marks a process whose HTTP_PROXY may come from a request's
  // Proxy header, so the variable is passed over and the desktop's proxy is expected.
  const std::vector<ProxyCase> cases{
      {"http variable", {{"HTTP_PROXY", "http://h:1"}}, "http://a.test/", "http://h:1", ""},
      {"lower case", {{"http_proxy", "http://l:1"}}, "http://a.test/", "http://l:1", ""},
      {"upper case first", {{"HTTP_PROXY", "http://u:1"}, {"http_proxy", "http://l:1"}}, "http://a.test/", "http://u:1", ""},
      {"cgi ignores HTTP_PROXY", {{"HTTP_PROXY", "http://h:1"}, {"REQUEST_METHOD", "GET"}}, "http://a.test/", "http://desk:9", ""},
      {"https variable", {{"HTTP_PROXY", "http://h:1"}, {"HTTPS_PROXY", "http://s:1"}}, "https://a.test/", "http://s:1", ""},
      {"all as fallback", {{"ALL_PROXY", "socks5://all:1"}, {"NO_PROXY", "intra.test"}}, "https://a.test/", "socks5://all:1", "intra.test"},
      {"desktop when unset", {}, "https://a.test/", "http://desk:9", ""},
  };
  const DesktopProxyLookup desktop = [](const std::string&) -> std::optional<std::string> { return "http://desk:9"; };
  for (const auto& c : cases) {
    const EnvLookup env = [&c](const std::string& name) -> std::optional<std::string> {
      const auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    const auto choice = choose_proxy(Url::parse(c.url).value(), std::nullopt, env, desktop);
    EXPECT_EQ(choice.url, c.proxy) << c.name;
    EXPECT_EQ(choice.no_proxy, c.no_proxy) << c.name;
  }
}

TEST(ProxyChoice, TheOptionGoesFirst) {
  ProxyOption option;
  option.all = ProxyEndpoint{"http://all:1", std::nullopt, std::nullopt, ""};
  option.https = ProxyEndpoint{"http://tls:1", "user", "secret", "skip.test"};
  // Gives a proxy for every name, so the checks below that pass the option hold only if it beats
  // the environment.
  const EnvLookup env = [](const std::string&) -> std::optional<std::string> { return "http://env:1"; };
  const auto https = choose_proxy(Url::parse("https://a.test/").value(), option, env, {});
  EXPECT_EQ(https.url, "http://tls:1");
  EXPECT_EQ(https.username, "user");
  EXPECT_EQ(https.no_proxy, "skip.test");
  // Only all and https are set, so an http URL falls back to all, while the https URL above took
  // its own entry.
  EXPECT_EQ(choose_proxy(Url::parse("http://a.test/").value(), option, env, {}).url, "http://all:1");
  // Without an option and with empty lookups the url is empty, which stands for no proxy.
  EXPECT_EQ(choose_proxy(Url::parse("http://a.test/").value(), std::nullopt, {}, {}).url, "");
}

}  // namespace
}  // namespace zeko::net
