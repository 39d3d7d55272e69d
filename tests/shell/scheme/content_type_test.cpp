// The sniffer's forms and the content-type rule.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scheme/content_sniffer.hpp"
#include "scheme/content_type.hpp"

namespace {

using namespace zeko::scheme;
using namespace std::string_literals;

// Checks how a served file gets its content type, first by each rule alone and then by both
// together. sniff_content_type looks only at the bytes and may give no verdict, while
// content_type_by_extension looks only at the path and always gives a type. choose_content_type
// joins them: the sniffed type wins, the extension fills in when there is none, and a ".svg" path
// overrides both. The helper returns a view, so the string behind it must outlive the call that
// reads it.
std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ContentSniffer, KnowsTheWebRootsFormsAndPublishedSignatures) {
  struct Case {
    std::string content;
    // Empty means no verdict, which leaves the choice to the extension.
    std::optional<std::string_view> type;
  };
  // Contents with zero bytes need the s suffix, since a plain literal would end at the first zero.
  // "\x18" and "\x7F" stand apart from the text after them because a hex escape would swallow the
  // "f" or "E" that follows. For RIFF the first four bytes settle nothing: the name at offset 8
  // tells WEBP from WAVE, and AVI gets no verdict.
  const std::vector<Case> cases = {
      {"\x89PNG", "image/png"},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "image/png"},
      {"\x89PN", std::nullopt},
      {"<!DOCTYPE html>\n<html>", "text/html"},
      {"<!doctype HTML >", "text/html"},
      {" \t\n\r\f<html lang=\"ar\">", "text/html"},
      {"<HtMl>", "text/html"},
      {"<head>", "text/html"},
      {"<script>", "text/html"},
      {"<iframe src>", "text/html"},
      {"<h1>", "text/html"},
      {"<div>", "text/html"},
      {"<font>", "text/html"},
      {"<table>", "text/html"},
      {"<a href=x>", "text/html"},
      {"<style>", "text/html"},
      {"<title>", "text/html"},
      {"<b>", "text/html"},
      {"<body>", "text/html"},
      {"<br>", "text/html"},
      {"<p>", "text/html"},
      {"<!-- note -->", "text/html"},
      {"<html", std::nullopt},           // nothing after the opening
      {"<htmlx>", std::nullopt},
      {"<html\n>", std::nullopt},        // only a space or ">" may follow
      {"<!DOCTYPE htmlx>", std::nullopt},
      {"<bx>", std::nullopt},
      {"\v<html>", std::nullopt},         // vertical tab is no leading space
      {"x<html>", std::nullopt},
      {"<?xml version=\"1.0\"?><CONSOLIDATED_LIST/>", "text/xml"},
      {"#!/bin/sh\n", "application/x-sh"},
      {"GIF89a", "image/gif"},
      {"\xFF\xD8\xFF\xE0", "image/jpeg"},
      {"RIFF\x10\0\0\0WEBPVP8 "s, "image/webp"},
      {"RIFF\x10\0\0\0WAVEfmt "s, "audio/wav"},
      {"RIFF\x10\0\0\0AVI "s, std::nullopt},
      {"\0\0\1\0\1\0"s, "image/vnd.microsoft.icon"},
      {"%PDF-1.7", "application/pdf"},
      {"PK\3\4", "application/zip"},
      {"\x1F\x8B\x08\0"s, "application/gzip"},
      {"wOF2", "font/woff2"},
      {"wOFF", "font/woff"},
      {"\0\1\0\0\0\x10"s, "font/ttf"},
      {"OTTO", "font/otf"},
      {"ID3\4", "audio/mpeg"},
      {"\0\0\0\x18" "ftypmp42"s, "video/mp4"},
      {"OggS", "audio/ogg"},
      {"\0asm\1\0\0\0"s, "application/wasm"},
      {"\x7F" "ELF", "application/x-executable"},
      // The web root's text files get no verdict.
      {"const appWindow = __SHELL__.window.getCurrentWindow();", std::nullopt},
      {"@import url(x);\nbody { margin: 0 }", std::nullopt},
      {"{\"01001\": \"\xD8\xA3\xD8\xAF\xD8\xB1\xD8\xA7\xD8\xB1\"}", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff_content_type(bytes(c.content)), c.type) << c.content;
}

TEST(ContentType, ExtensionTableIsExactWithAnHtmlDefault) {
  // The extension is what follows the last dot, or the whole path when there is no dot: "css"
  // counts as one, "a.b/c" gives "b/c" and "main.js/" gives "js/", both unknown. Case matters, so
  // "MAIN.JS" falls to the default. "a.png" does too, as the table leaves PNG to the sniffer.
  const std::vector<std::pair<std::string, std::string_view>> cases = {
      {"styles.css", "text/css"},         {"a.less", "text/css"},
      {"a.sass", "text/css"},             {"a.styl", "text/css"},
      {"a.csv", "text/csv"},              {"a.html", "text/html"},
      {"favicon.ico", "image/vnd.microsoft.icon"},
      {"main.js", "text/javascript"},     {"m.mjs", "text/javascript"},
      {"baladiat.json", "application/json"}, {"a.jsonld", "application/ld+json"},
      {"a.mp4", "video/mp4"},             {"a.bin", "application/octet-stream"},
      {"a.rtf", "application/rtf"},       {"a.svg", "image/svg+xml"},
      {"a.txt", "text/plain"},
      {"a.htm", "text/html"},             {"a.png", "text/html"},
      {"MAIN.JS", "text/html"},           {"main.js/", "text/html"},
      {"css", "text/css"},                {"json", "application/json"},
      {"a.b/c", "text/html"},             {"x.tar.gz", "text/html"},
      {"a.", "text/html"},                {"", "text/html"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_by_extension(path), type) << path;
}

TEST(ContentType, SniffFirstExceptForSvg) {
  const std::string png = "\x89PNG\r\n\x1a\n";
  const std::string html = "<!DOCTYPE html><html></html>";
  // Plain script text has no signature, so this content shows the extension rule at work.
  const std::string script = "let x = 1;";
  struct Case {
    std::string content;
    std::string path;
    std::string_view type;
  };
  // A PNG under "main.js" stays image/png because the bytes outrank the name. With ".svg" it is
  // the reverse: even an HTML page sent for "missing.svg" is labelled image/svg+xml.
  const std::vector<Case> cases = {
      {png, "assets/zeko-logo.png", "image/png"},
      {png, "main.js", "image/png"},
      {html, "css", "text/html"},
      {html, "baladiat.json", "text/html"},
      {html, "missing.svg", "image/svg+xml"},
      {png, "picture.svg", "image/svg+xml"},
      {script, "main.js", "text/javascript"},
      {script, "main.js/", "text/html"},
      {script, "notes.txt", "text/plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(choose_content_type(bytes(c.content), c.path), c.type) << c.path;
}

}  // namespace
