/*
 * Checks how `plan_fetch` turns a page's `clientConfig` into one of three results: a request for
 * the client, an answer decoded from a data URL, or a refusal with a text for the page. The
 * helpers build a small valid config and hand it over with a page and a URL scope, so a test
 * changes just the part it is about. The tests look at the returned plan alone.
 */
#include <gtest/gtest.h>

#include "facilities/http/fetch_command.hpp"
#include "facilities/http/url_pattern_scope.hpp"
#include "http_testing.hpp"

namespace zeko::facilities {
namespace {

namespace test = net::test;
using net::ClientRequest;
using net::HeaderList;

std::shared_ptr<const net::UrlScope> main_scope() {
  return std::make_shared<const UrlPatternScope>(test::fetch_scope(), std::nullopt);
}

// Wraps the config under the `clientConfig` key that the argument errors name. The page URL given
// here is what the request's `origin` is later compared with.
FetchPlan plan(Json config, std::shared_ptr<const net::UrlScope> scope = main_scope()) {
  return plan_fetch({{"clientConfig", std::move(config)}}, PageInfo{"main", "main", test::kPageUrl}, std::move(scope));
}

Json config(const char* method, const char* url, Json headers = Json::array()) {
  return {{"method", method}, {"url", url}, {"headers", std::move(headers)}, {"data", nullptr}};
}

struct RefusalCase {
  Json config;
  std::string text;
};

TEST(FetchCommand, RefusesWithThePageFacingTexts) {
  auto with = [](Json c, const char* key, Json value) {
    c[key] = std::move(value);
    return c;
  };
  // The two data URLs fail at different steps: `data:text/plain` has no comma to separate type and
  // content, while `data:;base64,%%` has one but its content does not decode. The `danger` case is
  // refused although its flag is false, so the presence of the settings is enough.
  const std::vector<RefusalCase> cases{
      {config("GE T", "https://a.test/"), "invalid HTTP method"},
      {config("", "https://a.test/"), "invalid HTTP method"},
      {config("GET", "https://a.test/", Json::array({Json::array({"bad name", "x"})})), "invalid HTTP header name"},
      {config("GET", "https://a.test/", Json::array({Json::array({"x-a", "line\nfeed"})})), "failed to parse header value"},
      {config("GET", "https://a.test/", Json::array({Json::array({"x-a", "nul\x01"})})), "failed to parse header value"},
      {config("GET", "ftp://a.test/file"), "scheme ftp not supported"},
      {config("GET", "file:///etc/passwd"), "scheme file not supported"},
      {config("GET", "data:text/plain"), "failed to process data url"},
      {config("GET", "data:;base64,%%"), "failed to decode data url into bytes"},
      {config("GET", "ws://a.test/"), "scheme ws not supported"},
      {with(config("GET", "https://a.test/"), "danger", {{"acceptInvalidCerts", false}}),
       "dangerous settings used but are not enabled"},
  };
  for (const auto& c : cases) {
    auto result = plan(c.config);
    // Asserted first because `std::get` throws when the variant holds another alternative.
    ASSERT_TRUE(std::holds_alternative<FetchRefusal>(result)) << c.config.dump();
    EXPECT_EQ(std::get<FetchRefusal>(result).text, c.text) << c.config.dump();
  }
}

TEST(FetchCommand, ChecksTheScopeButNotForDataUrls) {
  // A scope with no entries allows no URL, so the data URL below can pass only because the scope
  // is not applied to it.
  const auto none = std::make_shared<const UrlPatternScope>(std::vector<CommandScope>{}, std::nullopt);
  auto refused = plan(config("GET", "https://a.test/x"), none);
  EXPECT_EQ(std::get<FetchRefusal>(refused).text, "url not allowed on the configured scope: https://a.test/x");
  auto data = plan(config("GET", "data:text/plain,abc"), none);
  ASSERT_TRUE(std::holds_alternative<DataAnswer>(data));
  EXPECT_EQ(std::get<DataAnswer>(data).data.mime_type, "text/plain");
}

TEST(FetchCommand, TakesTheBodyAndOptions) {
  Json c = config("POST", "https://a.test/", Json::array({Json::array({"X-Case", "v"})}));
  c["data"] = "aGk=";
  c["maxRedirections"] = 3;
  // A fraction is rounded up to whole milliseconds: 1500.2 becomes 1501.
  c["connectTimeout"] = 1500.2;
  c["proxy"] = {{"all", "http://127.0.0.1:3128"},
                {"https", {{"url", "http://p.test:8080"}, {"basicAuth", {{"username", "u"}, {"password", "p"}}},
                           {"noProxy", "intra.test"}}}};
  auto result = plan(c);
  ASSERT_TRUE(std::holds_alternative<ClientRequest>(result));
  const auto& r = std::get<ClientRequest>(result);
  EXPECT_EQ(r.body, (std::vector<std::uint8_t>{'h', 'i'}));
  EXPECT_EQ(r.headers, (HeaderList{{"x-case", "v"}}));
  EXPECT_EQ(r.options.max_redirections, 3u);
  EXPECT_EQ(r.options.connect_timeout_ms, 1501);
  EXPECT_EQ(r.origin, test::kPageOrigin);
  ASSERT_TRUE(r.options.proxy && r.options.proxy->https);
  EXPECT_EQ(r.options.proxy->https->username, "u");
  EXPECT_EQ(r.options.proxy->https->no_proxy, "intra.test");

  // A body is forgiving base64, as the page's own decoding is: white space and missing padding pass.
  c["data"] = " aG\nk";
  EXPECT_EQ(std::get<ClientRequest>(plan(c)).body, (std::vector<std::uint8_t>{'h', 'i'}));

  // In order: no `url`, a numeric `method`, a body that is not base64, a header entry that is no
  // pair, a negative redirect count. Just the common start of the text is compared, so the detail
  // after it may change.
  for (auto bad : {Json{{"method", "GET"}}, Json{{"url", "https://a.test/"}, {"method", 1}},
                   Json{{"method", "GET"}, {"url", "https://a.test/"}, {"data", "not base64!"}},
                   Json{{"method", "GET"}, {"url", "https://a.test/"}, {"headers", Json::array({"x"})}},
                   Json{{"method", "GET"}, {"url", "https://a.test/"}, {"maxRedirections", -1}}}) {
    auto refused = plan(bad);
    ASSERT_TRUE(std::holds_alternative<FetchRefusal>(refused)) << bad.dump();
    EXPECT_TRUE(std::get<FetchRefusal>(refused).text.starts_with("invalid arguments for command fetch: key clientConfig: "));
  }
}

TEST(FetchCommand, OriginOnlyFromAReadablePageUrl) {
  for (const auto& [page, origin] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"http://zeko.localhost/", "http://zeko.localhost"},
           {"https://a.test:443/x", "https://a.test"},
           {"http://a.test:8080/x?y", "http://a.test:8080"},
           {"", std::nullopt},
           {"about:blank", std::nullopt}}) {
    auto result = plan_fetch({{"clientConfig", config("GET", "https://a.test/")}}, PageInfo{"main", "main", page}, main_scope());
    EXPECT_EQ(std::get<ClientRequest>(result).origin, origin) << page;
  }
}

}  // namespace
}  // namespace zeko::facilities
