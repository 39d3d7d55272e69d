/*
 * Parses a MIME type in one forward pass and writes it back in normalized form. A shared position
 * moves through the input, and the collecting helpers advance it up to a delimiter that the caller
 * then steps over. A bad type or subtype fails the parse, while a bad parameter is merely dropped.
 */
#include "net/mime_type.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "net/http_syntax.hpp"

namespace zeko::net {
namespace {

bool is_http_whitespace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// HTTP quoted-string token code points: tab, U+0020-007E, U+0080-00FF (bytes here).
bool is_quoted_string_char(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b == '\t' || (b >= 0x20 && b != 0x7f);
}

std::string_view trim_http_whitespace(std::string_view s) {
  while (!s.empty() && is_http_whitespace(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_http_whitespace(s.back())) s.remove_suffix(1);
  return s;
}

// Leaves pos on the stop character itself, or at the input's size when none is found.
std::string_view collect_until(std::string_view input, std::size_t& pos, std::string_view stops) {
  const auto start = pos;
  while (pos < input.size() && stops.find(input[pos]) == std::string_view::npos) ++pos;
  return input.substr(start, pos - start);
}

// Collect an HTTP quoted string with the extract-value flag set; pos starts at the opening quote.
std::string collect_quoted(std::string_view input, std::size_t& pos) {
  std::string value;
  // Skips the opening quote. On return pos is just past the closing quote, or at the end if the
  // string was never closed.
  ++pos;
  while (pos < input.size()) {
    value += collect_until(input, pos, "\"\\");
    if (pos >= input.size()) break;
    const char quote_or_backslash = input[pos++];
    if (quote_or_backslash == '\\') {
      // A backslash with nothing after it is kept as a literal character.
      if (pos >= input.size()) { value += '\\'; break; }
      value += input[pos++];
    } else {
      break;
    }
  }
  return value;
}

}  // namespace

std::optional<MimeType> MimeType::parse(std::string_view text) {
  const std::string_view input = trim_http_whitespace(text);
  std::size_t pos = 0;
  const auto type = collect_until(input, pos, "/");
  // Reaching the end here means there was no "/" at all.
  if (!is_token(type) || pos >= input.size()) return std::nullopt;
  ++pos;
  auto subtype = collect_until(input, pos, ";");
  while (!subtype.empty() && is_http_whitespace(subtype.back())) subtype.remove_suffix(1);
  if (!is_token(subtype)) return std::nullopt;

  MimeType mime{base::ascii_lower(type), base::ascii_lower(subtype), {}};
  // At the top of each round pos is on a ";", whichever way the previous round ended; every
  // continue below relies on that.
  while (pos < input.size()) {
    ++pos;  // the ";"
    while (pos < input.size() && is_http_whitespace(input[pos])) ++pos;
    std::string name = base::ascii_lower(collect_until(input, pos, ";="));
    if (pos < input.size()) {
      // A name without "=" is skipped: in "a/b;x;y=1" only y is kept.
      if (input[pos] == ';') continue;
      ++pos;  // the "="
    }
    if (pos >= input.size()) break;
    std::string value;
    if (input[pos] == '"') {
      value = collect_quoted(input, pos);
      // Anything between the closing quote and the next ";" is thrown away.
      collect_until(input, pos, ";");
    } else {
      auto raw = collect_until(input, pos, ";");
      while (!raw.empty() && is_http_whitespace(raw.back())) raw.remove_suffix(1);
      // An empty unquoted value drops the parameter, whereas a quoted "" is kept.
      if (raw.empty()) continue;
      value = std::string(raw);
    }
    // The first of several equal names wins; names are already lower case, so "Charset" and
    // "charset" collide.
    const bool known = std::any_of(mime.parameters.begin(), mime.parameters.end(),
                                   [&name](const auto& p) { return p.first == name; });
    if (is_token(name) && std::all_of(value.begin(), value.end(), is_quoted_string_char) && !known) {
      mime.parameters.emplace_back(std::move(name), std::move(value));
    }
  }
  return mime;
}

std::string MimeType::serialize() const {
  std::string out = type + "/" + subtype;
  for (const auto& [name, value] : parameters) {
    out += ";" + name + "=";
    // An empty value is not a token, so it is written as "" and survives another parse.
    if (is_token(value)) {
      out += value;
      continue;
    }
    out += '"';
    for (char c : value) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out;
}

}  // namespace zeko::net
