// The internal scheme's path resolution, keys, fall-backs and content-type choice, on any URL and
// any content. Input fields: the request URL, content to sniff.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/percent_decoding.hpp"
#include "fuzz_target.hpp"
#include "in_memory_assets.hpp"
#include "scheme/content_sniffer.hpp"
#include "scheme/content_type.hpp"
#include "scheme/embedded_scheme.hpp"
#include "scheme/request_path.hpp"
#include "scheme/utf8_repair.hpp"

namespace {

using namespace zeko;
using zeko::fuzz::field;

// This one list both fills the asset tables and tells check_answer which bodies are legitimate, so
// a file added here is covered on both sides.
const std::vector<std::pair<std::string, std::string>>& web_root() {
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"/index.html", "<!DOCTYPE html><html><body>\xD9\x85</body></html>"},
      {"/main.js", "const w = 1;"},
      {"/styles.css", "body{}"},
      {"/baladiat.json", "{\"01001\":\"x\"}"},
      {"/assets/zeko-logo.png", std::string("\x89PNG\r\n\x1a\n", 8)},
      {"/docs/index.html", "<p>docs</p>"},
      {"/guide.html", "guide \xFF bytes"},  // served repaired: it ends in ".html"
  };
  return files;
}

// The whole key is compared, so leaving out the entry page removes "/index.html" but keeps
// "/docs/index.html". "/broken.js" is not in web_root(), so an answer made from its bytes would
// fail check_answer.
std::vector<testing::StoredFile> stored_files(bool with_entry_page) {
  std::vector<testing::StoredFile> out;
  for (const auto& [key, content] : web_root())
    if (with_entry_page || key != "/index.html") out.push_back(testing::compressed(key, content));
  // A damaged stream counts as a missing file.
  out.push_back({"/broken.js", {0x1B, 0x42, 0x00, 0xFF, 0x13}});
  return out;
}

// The match is exact, so a type with a parameter, such as "text/html; charset=utf-8", is not
// known. A type newly returned by the sniffer or the extension table has to be added here.
bool is_known_type(std::string_view type) {
  static constexpr std::array kTypes = {
      "text/css", "text/csv", "text/html", "image/vnd.microsoft.icon", "text/javascript", "application/json",
      "application/ld+json", "video/mp4", "application/octet-stream", "application/rtf", "image/svg+xml",
      "text/plain", "image/png", "image/gif", "image/jpeg", "image/webp", "image/bmp", "application/pdf",
      "application/zip", "application/gzip", "application/vnd.ms-office", "font/woff", "font/woff2", "font/ttf",
      "font/otf", "audio/mpeg", "audio/ogg", "audio/wav", "application/wasm", "application/x-executable",
      "application/vnd.microsoft.portable-executable", "text/xml", "application/x-sh"};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

// Only the root key may end in a slash: "/" passes, "/docs/" does not.
void check_key(const std::string& key) {
  ZEKO_FUZZ_CHECK(key.starts_with('/'));
  ZEKO_FUZZ_CHECK(key == "/" || !key.ends_with('/'));
  ZEKO_FUZZ_CHECK(key.find("//") == std::string::npos);
  ZEKO_FUZZ_CHECK(key.find('\\') == std::string::npos);
  ZEKO_FUZZ_CHECK(key.find("/./") == std::string::npos && !key.ends_with("/."));
  // A key is its own key.
  ZEKO_FUZZ_CHECK(scheme::asset_key(key) == key);
}

// path must be the resolved request path, not the URL, because the text of a 500 answer quotes it.
void check_answer(const scheme::SchemeAnswer& answer, const std::string& path, bool with_entry_page) {
  ZEKO_FUZZ_CHECK(answer.headers.size() == 2);
  // With the entry page present every request finds a file.
  if (with_entry_page) ZEKO_FUZZ_CHECK(answer.status == 200);
  // Stays empty when no Content-Type header comes, and an empty type then fails the check of
  // either status below.
  std::string type;
  for (const auto& [name, value] : answer.headers) {
    if (name == "Content-Type") type = value;
    else ZEKO_FUZZ_CHECK(name == "Access-Control-Allow-Origin" && value == scheme::kPageOrigin);
  }
  if (answer.status == 500) {
    ZEKO_FUZZ_CHECK(type == "text/plain");
    ZEKO_FUZZ_CHECK(std::string(answer.body.begin(), answer.body.end()) == "asset not found: " + path);
    return;
  }
  ZEKO_FUZZ_CHECK(answer.status == 200);
  ZEKO_FUZZ_CHECK(is_known_type(type));
  // Every answer is one of the web root's files, as stored or repaired when it is a page.
  const std::string body(answer.body.begin(), answer.body.end());
  // The body is looked up among all files, not just the one path names, because a fall-back may
  // answer with another file. Either form is accepted for each file; they differ for
  // "/guide.html", whose 0xFF byte is not valid UTF-8.
  const bool from_root = std::any_of(web_root().begin(), web_root().end(), [&](const auto& file) {
    return body == file.second || body == scheme::repair_utf8(file.second);
  });
  ZEKO_FUZZ_CHECK(from_root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The stores are built before the schemes that take their tables. Static locals are destroyed in
  // reverse order, so the stores also outlive the schemes.
  static const testing::InMemoryAssets full(stored_files(true));
  static const testing::InMemoryAssets without_entry(stored_files(false));
  static const scheme::EmbeddedScheme scheme_full(full.table(), std::string(scheme::kPageOrigin));
  static const scheme::EmbeddedScheme scheme_without(without_entry.table(), std::string(scheme::kPageOrigin));

  const std::string_view input = fuzz::as_text(data, size);
  const auto fields = fuzz::split_fields(input);
  const std::string_view url = field(fields, 0);
  const std::string_view content_text = field(fields, 1);
  const std::span<const std::uint8_t> content(reinterpret_cast<const std::uint8_t*>(content_text.data()),
                                              content_text.size());

  // UTF-8 repair: the fast validity check agrees with the repairing one.
  const std::string repaired = scheme::repair_utf8(input);
  ZEKO_FUZZ_CHECK(scheme::is_valid_utf8(repaired));
  // Holds in both directions: valid text must come back unchanged, and invalid text must come back
  // changed.
  ZEKO_FUZZ_CHECK(scheme::is_valid_utf8(input) == (repaired == input));

  // Each URL field is tried as it stands and behind the page origin, so a bare "/main.js" also
  // arrives as a full page URL.
  for (const std::string& full_url : {std::string(url), std::string(scheme::kPageOrigin) + std::string(url)}) {
    const std::string_view request_path = scheme::request_path_of(full_url, scheme::kPageOrigin);
    ZEKO_FUZZ_CHECK(request_path.empty() || request_path.front() == '/');
    ZEKO_FUZZ_CHECK(request_path.find_first_of("?#") == std::string_view::npos);
    // Decoding may shorten but never lengthen: "%41" is three bytes and becomes the single byte
    // "A".
    ZEKO_FUZZ_CHECK(base::percent_decode(request_path).size() <= request_path.size());

    const std::string path = scheme::resolve_request_path(request_path);
    ZEKO_FUZZ_CHECK(scheme::is_valid_utf8(path));
    // For "/docs" the three candidates are "/docs", "/docs.html" and "/docs/index.html". A path
    // that ends in a slash gives "//index.html" at the join, which asset_key has to collapse for
    // check_key to pass.
    for (const std::string& key : {scheme::asset_key(path), scheme::asset_key(path + ".html"),
                                   scheme::asset_key(path + "/index.html")})
      check_key(key);

    const std::string_view by_extension = scheme::content_type_by_extension(path);
    ZEKO_FUZZ_CHECK(is_known_type(by_extension));
    const std::string_view chosen = scheme::choose_content_type(content, path);
    ZEKO_FUZZ_CHECK(is_known_type(chosen));
    // For this extension the name decides, whatever the content bytes look like.
    if (path.ends_with(".svg")) ZEKO_FUZZ_CHECK(chosen == "image/svg+xml");

    scheme::SchemeRequest request;
    request.url = full_url;
    // A POST with a body is held to the same rules as any request: check_answer sees only the path
    // and the answer.
    request.method = "POST";
    request.body.assign(content.begin(), content.end());
    check_answer(scheme_full.serve(request), path, true);
    // Without the entry page a request may match no file, so this call is the one that allows the
    // 500 branch of check_answer.
    check_answer(scheme_without.serve(request), path, false);
  }

  // The sniffer may give no verdict, which is accepted; only a type it does name is checked. It
  // depends on the content alone, so it runs once, outside the URL loop.
  if (const auto verdict = scheme::sniff_content_type(content)) ZEKO_FUZZ_CHECK(is_known_type(*verdict));
  return 0;
}
