// Serving requests to the page origin out of an asset table, with the four fall-backs.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "in_memory_assets.hpp"
#include "scheme/embedded_scheme.hpp"

namespace {

using zeko::scheme::EmbeddedScheme;
using zeko::scheme::HeaderList;
using zeko::scheme::kPageOrigin;
using zeko::scheme::SchemeAnswer;
using zeko::scheme::SchemeRequest;
using zeko::testing::compressed;
using zeko::testing::InMemoryAssets;
using zeko::testing::StoredFile;

// Builds an in-memory table of compressed files, serves URLs from it and compares status, headers
// and body. A URL loses its origin, query and fragment, is decoded and cleaned into a path, and is
// then tried as the file itself, with ".html" added, as a folder's "/index.html" and at last as
// the entry page. A file that is missing or can't be decompressed passes the request to the next
// key; if the entry page fails too, the answer is 500. The content found, together with the
// requested path, decides the type. The explicit length 16 here keeps the zero bytes, at which a
// plain literal would end.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Like the product's web root, plus files that exercise the fall-backs.
const std::map<std::string, std::string> kWebRoot = {
    {"/index.html", "<!DOCTYPE html>\n<html lang=\"ar\" dir=\"rtl\"><body>\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7</body></html>\n"},
    {"/styles.css", "@import url('https://fonts.example/css2');\nbody { background: transparent; }\n"},
    {"/main.js", "const appWindow = window.__SHELL__.window.getCurrentWindow();\n"},
    {"/baladiat.json", "{\"01001\": \"\xD8\xA3\xD8\xAF\xD8\xB1\xD8\xA7\xD8\xB1\"}\n"},
    {"/assets/zeko-logo.png", kPng + "logo"},
    {"/assets/placeholder.png", kPng + "placeholder"},
    {"/guide.html", "<p>guide</p>"},
    {"/docs/index.html", "<html><body>docs</body></html>"},
    {"/100%.txt", "hundred"},
    {"/\xD9\x85\xD9\x84\xD9\x81.txt", "arabic"},
};

// Compresses each file, because the scheme expects compressed streams in its table. Tests that
// want a damaged file append raw bytes to the result.
std::vector<StoredFile> stored(const std::map<std::string, std::string>& files) {
  std::vector<StoredFile> out;
  for (const auto& [key, content] : files) out.push_back(compressed(key, content));
  return out;
}

std::string text(const std::vector<std::uint8_t>& body) { return {body.begin(), body.end()}; }

SchemeAnswer get(const EmbeddedScheme& scheme, const std::string& url) {
  // Only the URL is filled in; the other fields keep their defaults.
  SchemeRequest request;
  request.url = url;
  return scheme.serve(request);
}

HeaderList ok_headers(std::string_view type) {
  // Names kPageOrigin, so it fits only schemes built with that origin. The origin comes first
  // here, while a failure's headers begin with Content-Type.
  return {{"Access-Control-Allow-Origin", std::string(kPageOrigin)}, {"Content-Type", std::string(type)}};
}

struct Served {
  std::string url;
  // Kept apart from the URL because a fall-back may serve a different file from the one asked for.
  std::string key;  // the file whose content comes back
  std::string_view type;
};

void expect_served(const EmbeddedScheme& scheme, const std::map<std::string, std::string>& files,
                   const std::vector<Served>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const SchemeAnswer answer = get(scheme, c.url);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers, ok_headers(c.type));
    // at throws for a key that isn't in the map, so a mistyped expectation can't pass for an empty
    // file.
    EXPECT_EQ(text(answer.body), files.at(c.key));
  }
}

const std::string O(kPageOrigin);

TEST(EmbeddedScheme, ServesEachFileWithItsContentType) {
  const InMemoryAssets assets(stored(kWebRoot));
  const EmbeddedScheme scheme(assets.table(), O);
  // The query and the fragment are cut before the lookup, even when they hold "/" or "?"
  // themselves. "/100%25.txt" decodes to "/100%.txt", and "/100%.txt" reaches the same file
  // because a percent sign without two hex digits stays as it is.
  expect_served(scheme, kWebRoot,
                {
                    {O, "/index.html", "text/html"},
                    {O + "/", "/index.html", "text/html"},
                    {O + "/index.html", "/index.html", "text/html"},
                    {O + "/styles.css", "/styles.css", "text/css"},
                    {O + "/main.js", "/main.js", "text/javascript"},
                    {O + "/baladiat.json", "/baladiat.json", "application/json"},
                    {O + "/baladiat.json?t=1", "/baladiat.json", "application/json"},
                    {O + "/baladiat.json#x", "/baladiat.json", "application/json"},
                    {O + "/baladiat.json?a=/b#c?d", "/baladiat.json", "application/json"},
                    {O + "/assets/placeholder.png", "/assets/placeholder.png", "image/png"},
                    {O + "/assets/zeko-logo.png", "/assets/zeko-logo.png", "image/png"},
                    {O + "/100%25.txt", "/100%.txt", "text/plain"},
                    {O + "/100%.txt", "/100%.txt", "text/plain"},
                    {O + "/%D9%85%D9%84%D9%81.txt", "/\xD9\x85\xD9\x84\xD9\x81.txt", "text/plain"},
                });
}

TEST(EmbeddedScheme, ResolvesPathsBeforeLookingUp) {
  const InMemoryAssets assets(stored(kWebRoot));
  const EmbeddedScheme scheme(assets.table(), O);
  // Decoding comes before splitting, so "%5C" becomes a backslash and then counts as a separator,
  // just like "/". Empty and "." segments drop out of the key. One trailing slash goes before the
  // type is chosen, which is why "/main.js/" is still a script.
  expect_served(scheme, kWebRoot,
                {
                    {O + "/main.js/", "/main.js", "text/javascript"},
                    // The key drops the empty segment, but P keeps a "/": its extension "js/" is unknown.
                    {O + "/main.js//", "/main.js", "text/html"},
                    {O + "/assets/zeko-logo%2Epng", "/assets/zeko-logo.png", "image/png"},
                    {O + "/assets/zeko-logo%2epng", "/assets/zeko-logo.png", "image/png"},
                    {O + "/assets//zeko-logo.png", "/assets/zeko-logo.png", "image/png"},
                    {O + "/assets/./zeko-logo.png", "/assets/zeko-logo.png", "image/png"},
                    {O + "/assets%5Czeko-logo.png", "/assets/zeko-logo.png", "image/png"},
                    {O + "/assets%5czeko-logo.png", "/assets/zeko-logo.png", "image/png"},
                    {O + "//main.js", "/main.js", "text/javascript"},
                });
}

TEST(EmbeddedScheme, FallsBackToHtmlThenFolderIndexThenEntryPage) {
  const InMemoryAssets assets(stored(kWebRoot));
  const EmbeddedScheme scheme(assets.table(), O);
  // "/guide" isn't a file, so "/guide.html" answers; "/docs" fails in both forms and reaches
  // "/docs/index.html". Keys are matched with their case, so "/MAIN.JS" ends at the entry page. A
  // URL of another origin gets the entry page as well, even though its path names a real file.
  expect_served(scheme, kWebRoot,
                {
                    {O + "/guide", "/guide.html", "text/html"},
                    {O + "/docs", "/docs/index.html", "text/html"},
                    {O + "/docs/", "/docs/index.html", "text/html"},
                    // ".." stays a segment: no way out of the root, and no way to another file.
                    {O + "/assets/%2E%2E/main.js", "/index.html", "text/html"},
                    {O + "/assets/%2e%2e/%2e%2e/main.js", "/index.html", "text/html"},
                    {O + "/MAIN.JS", "/index.html", "text/html"},
                    // The entry page's content is sniffed before the extension counts...
                    {O + "/css", "/index.html", "text/html"},
                    {O + "/missing.png", "/index.html", "text/html"},
                    {O + "/missing.json", "/index.html", "text/html"},
                    // ...except for ".svg".
                    {O + "/missing.svg", "/index.html", "image/svg+xml"},
                    {O + "/%FF", "/index.html", "text/html"},
                    {"http://other.localhost/main.js", "/index.html", "text/html"},
                    {"http://zeko.localhost.example/main.js", "/index.html", "text/html"},
                    {"", "/index.html", "text/html"},
                });
}

TEST(EmbeddedScheme, MethodHeadersAndBodyPlayNoPart) {
  const InMemoryAssets assets(stored(kWebRoot));
  const EmbeddedScheme scheme(assets.table(), O);
  const SchemeAnswer got = get(scheme, O + "/main.js");

  // Differs from the plain request in method, headers and body while the URL stays the same, so
  // any difference in the answer would come from one of those three.
  SchemeRequest post;
  post.method = "POST";
  post.url = O + "/main.js";
  post.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Origin", O}};
  const std::string form = "type=1&data=%7B%7D";
  post.body.assign(form.begin(), form.end());
  const SchemeAnswer posted = scheme.serve(post);

  EXPECT_EQ(posted.status, got.status);
  EXPECT_EQ(posted.headers, got.headers);
  EXPECT_EQ(posted.body, got.body);
  // Ties both answers to the file itself; the comparisons above would also hold if both had fallen
  // back to the entry page.
  EXPECT_EQ(text(posted.body), kWebRoot.at("/main.js"));
}

TEST(EmbeddedScheme, DamagedStreamFallsThroughToTheNextKey) {
  auto files = stored(kWebRoot);
  // A key that exists but doesn't decompress. It has to count as missing, so "/report.html" is
  // tried next.
  files.push_back({"/report", {0xDE, 0xAD}});
  files.push_back(compressed("/report.html", "<p>report</p>"));
  files.push_back({"/notes.html", {0x00}});
  files.push_back(compressed("/notes/index.html", "<p>notes</p>"));
  // Takes only the compressed bytes of "x"; the extra byte added below makes a good stream invalid
  // as a whole, so decoding a valid beginning isn't enough.
  files.push_back({"/broken.js", compressed("", "x").stored});
  files.back().stored.push_back(0x00);  // a stray byte after a complete stream
  const InMemoryAssets assets(std::move(files));
  const EmbeddedScheme scheme(assets.table(), O);

  auto expected = kWebRoot;
  expected["/report.html"] = "<p>report</p>";
  expected["/notes/index.html"] = "<p>notes</p>";
  // For "/notes" the first key is absent, the second is damaged and the third answers.
  // "/broken.js" has no ".html" or folder form, so it ends at the entry page, whose sniffed type
  // outranks ".js".
  expect_served(scheme, expected,
                {
                    {O + "/report", "/report.html", "text/html"},
                    {O + "/notes", "/notes/index.html", "text/html"},
                    {O + "/broken.js", "/index.html", "text/html"},
                });
}

TEST(EmbeddedScheme, WithoutAnEntryPageMissingFilesFailWithTheirPath) {
  struct Case {
    std::string url;
    std::string body;
  };
  // The message names the cleaned path without its leading slash, not the URL: "/a/%2E%2E/b//" is
  // reported as "a/../b/". An empty path or a single "/" turns into index.html, but "//" leaves an
  // empty name. The invalid byte %FF appears as the three bytes of U+FFFD.
  const std::vector<Case> cases = {
      {O, "asset not found: index.html"},
      {O + "/", "asset not found: index.html"},
      {O + "/index.html", "asset not found: index.html"},
      {O + "/nothing", "asset not found: nothing"},
      {O + "/nothing.svg?x=1", "asset not found: nothing.svg"},
      {O + "/MAIN.JS", "asset not found: MAIN.JS"},
      {O + "/a/%2E%2E/b//", "asset not found: a/../b/"},
      {O + "/%FF", "asset not found: \xEF\xBF\xBD"},
      {O + "//", "asset not found: "},
  };
  const HeaderList headers = {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", O}};

  auto removed = kWebRoot;
  removed.erase("/index.html");
  const InMemoryAssets without(stored(removed));
  auto damaged_files = stored(removed);
  // An entry page that is present but can't be decompressed must give the same answers as one that
  // is absent, so both tables run through the same cases.
  damaged_files.push_back({"/index.html", {0x1B, 0x00}});
  const InMemoryAssets damaged(std::move(damaged_files));

  for (const InMemoryAssets* assets : {&without, &damaged}) {
    const EmbeddedScheme scheme(assets->table(), O);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.url);
      const SchemeAnswer answer = get(scheme, c.url);
      EXPECT_EQ(answer.status, 500);
      EXPECT_EQ(answer.headers, headers);
      EXPECT_EQ(text(answer.body), c.body);
    }
    // Files of their own are still served.
    expect_served(scheme, removed, {{O + "/main.js", "/main.js", "text/javascript"}});
  }
}

TEST(EmbeddedScheme, HtmlFilesAreServedAsRepairedUtf8AndOthersAsStored) {
  // The literal is split after \xFF because "b" is a hex digit and would join the escape. \xC3
  // opens a two-byte sequence that "<" can't continue, so both bytes are invalid and each becomes
  // one U+FFFD.
  const std::string bad = "<html><body>a\xFF" "b\xC3</body></html>";
  const std::string repaired = "<html><body>a\xEF\xBF\xBD" "b\xEF\xBF\xBD</body></html>";
  const std::map<std::string, std::string> files = {
      {"/index.html", bad}, {"/page.html", bad}, {"/raw.js", bad}, {"/raw.htm", bad}};
  const InMemoryAssets assets(stored(files));
  const EmbeddedScheme scheme(assets.table(), O);

  // The repair depends on the file found, not on the URL: "/page" and "/missing.js" end at ".html"
  // files and come back repaired, while "/raw.htm" keeps its bytes although they look like HTML.
  const std::map<std::string, std::string> served = {
      {O + "/", repaired},         {O + "/page.html", repaired}, {O + "/page", repaired},
      {O + "/missing.js", repaired}, {O + "/raw.js", bad},        {O + "/raw.htm", bad},
  };
  for (const auto& [url, body] : served) {
    SCOPED_TRACE(url);
    const SchemeAnswer answer = get(scheme, url);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(text(answer.body), body);
  }
}

TEST(EmbeddedScheme, AnswersTheOriginItWasGiven) {
  const InMemoryAssets assets(stored(kWebRoot));
  const std::string origin = "http://other.localhost";
  const EmbeddedScheme scheme(assets.table(), origin);
  const SchemeAnswer answer = get(scheme, origin + "/main.js");
  // Spelled out because ok_headers would put kPageOrigin here. The request is also matched against
  // the given origin, or it would have ended at the entry page.
  EXPECT_EQ(answer.headers, (HeaderList{{"Access-Control-Allow-Origin", origin}, {"Content-Type", "text/javascript"}}));
  EXPECT_EQ(text(answer.body), kWebRoot.at("/main.js"));
}

TEST(EmbeddedScheme, ServesFromManyThreadsAtOnce) {
  const InMemoryAssets assets(stored(kWebRoot));
  const EmbeddedScheme scheme(assets.table(), O);
  std::vector<SchemeAnswer> expected;
  // Filled by one thread beforehand, in the map's order, which the index in each thread relies on.
  for (const auto& [key, content] : kWebRoot) expected.push_back(get(scheme, O + key));

  std::atomic<int> mismatches = 0;
  {
    // Declared in a block of its own: the jthreads join when the vector is destroyed, so every
    // thread has finished before the count is read, and the captured locals outlive them.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&] {
        for (int round = 0; round < 50; ++round) {
          std::size_t i = 0;
          for (const auto& [key, content] : kWebRoot) {
            const SchemeAnswer answer = get(scheme, O + key);
            // Eight threads with 50 rounds over 10 files make 4000 requests to one shared scheme.
            // The counter is atomic because several threads may raise it at once.
            if (answer.body != expected[i].body || answer.headers != expected[i].headers) ++mismatches;
            ++i;
          }
        }
      });
    }
  }
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
