/*
 * Settles a content type from the bytes where they give a verdict and otherwise from an extension
 * table, whose default means every path gets some type.
 */
#include "scheme/content_type.hpp"

#include <utility>

#include "scheme/content_sniffer.hpp"

namespace zeko::scheme {
namespace {

constexpr std::pair<std::string_view, std::string_view> kByExtension[] = {
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
};

// Also what a page path without an extension gets: "about" misses the table and becomes text/html.
constexpr std::string_view kDefault = "text/html";

}  // namespace

std::string_view content_type_by_extension(std::string_view path) noexcept {
  const std::size_t dot = path.rfind('.');
  // The last dot counts even inside a folder name: "v1.2/readme" looks up "2/readme" and gets the
  // default.
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const auto& [ext, type] : kByExtension)
    if (ext == extension) return type;
  return kDefault;
}

std::string_view choose_content_type(std::span<const std::uint8_t> content, std::string_view path) noexcept {
  // An SVG that opens with "<?xml" would otherwise be sniffed as text/xml.
  if (!path.ends_with(".svg")) {
    if (const auto verdict = sniff_content_type(content); verdict && *verdict != "text/plain") return *verdict;
  }
  return content_type_by_extension(path);
}

}  // namespace zeko::scheme
