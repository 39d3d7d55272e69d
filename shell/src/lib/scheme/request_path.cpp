/*
 * Turns a request URL into table keys in three steps: cut out the path after the origin, decode it
 * into a relative path, then join its segments into a key.
 */
#include "scheme/request_path.hpp"

#include "base/percent_decoding.hpp"
#include "scheme/utf8_repair.hpp"

namespace zeko::scheme {

std::string_view request_path_of(std::string_view url, std::string_view origin) noexcept {
  url = url.substr(0, url.find_first_of("?#"));
  if (!url.starts_with(origin)) return {};
  const std::string_view rest = url.substr(origin.size());
  // "http://zeko.localhost.example/" or "...:8080/" shares the text but not the origin.
  if (!rest.empty() && rest.front() != '/') return {};
  return rest;
}

std::string resolve_request_path(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  // Decoding comes before the repair, since %XX escapes can yield invalid UTF-8. The trailing
  // slash is cut earlier still, so an encoded one at the end stays.
  std::string path = repair_utf8(base::percent_decode(request_path));
  if (path.empty()) return "index.html";
  if (path.front() == '/') path.erase(0, 1);
  return path;
}

std::string asset_key(std::string_view path) {
  std::string key;
  key.reserve(path.size() + 1);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    // Without this, npos + 1 would wrap start to 0 and the loop would never end. "a//./b\c" gives
    // "/a/b/c".
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    start = end + 1;
  }
  return key.empty() ? std::string("/") : key;
}

}  // namespace zeko::scheme
