#include "scheme/embedded_scheme.hpp"

#include <array>

#include "scheme/content_type.hpp"
#include "scheme/request_path.hpp"
#include "scheme/utf8_repair.hpp"

namespace zeko::scheme {
namespace {

constexpr std::string_view kEntryPageKey = "/index.html";
constexpr std::string_view kNotFound = "asset not found: ";

}  // namespace

EmbeddedScheme::EmbeddedScheme(assets::EmbeddedAssets assets, std::string origin)
    : assets_(assets), origin_(std::move(origin)) {}

// Only the URL counts: method, headers and body play no part in the answer.
SchemeAnswer EmbeddedScheme::serve(const SchemeRequest& request) const {
  const std::string path = resolve_request_path(request_path_of(request.url, origin_));
  const std::array<std::string, 4> keys{asset_key(path), asset_key(path + ".html"), asset_key(path + "/index.html"),
                                        std::string(kEntryPageKey)};
  for (const std::string& key : keys) {
    // A damaged stream reads as nothing, so the next fall-back is tried.
    std::optional<std::vector<std::uint8_t>> content = assets_.read(key);
    if (!content) continue;
    std::string type(choose_content_type(*content, path));
    if (key.ends_with(".html")) repair_utf8_in_place(*content);
    return {200, {{"Access-Control-Allow-Origin", origin_}, {"Content-Type", std::move(type)}}, std::move(*content)};
  }
  std::vector<std::uint8_t> body(kNotFound.begin(), kNotFound.end());
  body.insert(body.end(), path.begin(), path.end());
  return {500, {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", origin_}}, std::move(body)};
}

}  // namespace zeko::scheme
