// The access test of `main-capability` on random ids, labels and page URLs, with the id parser,
// the origin reader and the label glob beside it. Input fields: command id, window label,
// webview label, page URL, glob pattern, glob text.

#include <string>
#include <vector>

#include "acl/glob.hpp"
#include "acl/page_origin.hpp"
#include "acl/permissions.hpp"
#include "fuzz_target.hpp"

namespace {

using namespace zeko;
using zeko::fuzz::field;

constexpr std::string_view kOrigin = "http://zeko.localhost";

// The plain definition of a "*" glob, by dynamic programming: the reference for the fast matcher.
bool reference_glob(std::string_view pattern, std::string_view text) {
  std::vector<bool> row(text.size() + 1, false);
  row[0] = true;
  for (const char p : pattern) {
    std::vector<bool> next(text.size() + 1, false);
    if (p == '*') {
      bool any = false;
      for (std::size_t t = 0; t <= text.size(); ++t) next[t] = any = any || row[t];
    } else {
      for (std::size_t t = 1; t <= text.size(); ++t) next[t] = row[t - 1] && text[t - 1] == p;
    }
    row = std::move(next);
  }
  return row[text.size()];
}

void check_parsed_id(std::string_view id, const acl::ParsedId& parsed) {
  if (!id.starts_with("plugin:")) {
    ZEKO_FUZZ_CHECK(!parsed.is_facility && parsed.command == id);
    return;
  }
  ZEKO_FUZZ_CHECK(parsed.is_facility);
  ZEKO_FUZZ_CHECK(parsed.facility.find('|') == std::string::npos);
  ZEKO_FUZZ_CHECK(parsed.command.find('|') == std::string::npos);
  const std::string rebuilt = "plugin:" + parsed.facility + (id.find('|') == std::string_view::npos ? "" : "|") +
                              parsed.command;
  ZEKO_FUZZ_CHECK(id.starts_with(rebuilt));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const acl::Authority authority(acl::resolve_main_capability(), std::string(kOrigin));

  const auto fields = fuzz::split_fields(fuzz::as_text(data, size));
  const std::string_view id = field(fields, 0);
  const std::string_view window = field(fields, 1);
  const std::string_view webview = field(fields, 2);
  const std::string_view url = field(fields, 3);

  const acl::AccessDecision decision = authority.test(id, window, webview, url);
  check_parsed_id(id, decision.id);

  const auto& tables = authority.tables();
  const bool local = acl::is_on_origin(url, kOrigin);
  if (id == acl::kChannelDataCommand) {
    ZEKO_FUZZ_CHECK(!decision.refused);
  } else if (decision.refused) {
    ZEKO_FUZZ_CHECK(decision.refusal == "Command " + std::string(id) + " not allowed by ACL");
    ZEKO_FUZZ_CHECK(decision.command_scopes.empty());
  } else if (decision.id.is_facility) {
    // Every grant of this application is for the window "main" on the local page.
    ZEKO_FUZZ_CHECK(tables.allowed.contains(std::string(id)));
    ZEKO_FUZZ_CHECK(window == "main" && local);
    if (decision.id.facility == "http") ZEKO_FUZZ_CHECK(decision.command_scopes.size() == 1);
    if (decision.id.facility == "opener") ZEKO_FUZZ_CHECK(decision.facility_scope.has_value());
  } else {
    // Application commands run without a grant from the local page only.
    ZEKO_FUZZ_CHECK(local);
  }
  // The grant does not depend on the webview label: this application names no webview patterns.
  const acl::AccessDecision other = authority.test(id, window, "main", url);
  ZEKO_FUZZ_CHECK(other.refused == decision.refused);

  if (const auto origin = acl::origin_of(url)) {
    ZEKO_FUZZ_CHECK(acl::origin_of(*origin) == origin);
    ZEKO_FUZZ_CHECK(acl::is_on_origin(url, *origin));
  }

  const std::string_view pattern = field(fields, 4);
  const std::string_view text = field(fields, 5);
  if (pattern.size() <= 256 && text.size() <= 256)
    ZEKO_FUZZ_CHECK(acl::Glob(std::string(pattern)).matches(text) == reference_glob(pattern, text));
  return 0;
}
