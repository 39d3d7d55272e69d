#include "net/data_url.hpp"

#include "net/base64.hpp"
#include "net/http_syntax.hpp"
#include "net/mime_type.hpp"

namespace zeko::net {
namespace {

bool is_ascii_whitespace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<std::uint8_t> percent_decode(std::string_view input) {
  std::vector<std::uint8_t> out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '%' && i + 2 < input.size()) {
      const int hi = hex_value(input[i + 1]);
      const int lo = hex_value(input[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(static_cast<std::uint8_t>(input[i]));
  }
  return out;
}

// Whether mime ends with ";", any spaces, then "base64" (any case); on a match, cuts that off.
bool take_base64_suffix(std::string& mime) {
  if (mime.size() < 6 || !ascii_iequals(std::string_view(mime).substr(mime.size() - 6), "base64")) return false;
  std::size_t end = mime.size() - 6;
  while (end > 0 && mime[end - 1] == ' ') --end;
  if (end == 0 || mime[end - 1] != ';') return false;
  mime.resize(end - 1);
  return true;
}

}  // namespace

std::variant<DataUrl, DataUrlError> process_data_url(std::string_view url) {
  if (!ascii_istarts_with(url, "data:")) return DataUrlError::NotADataUrl;
  std::string_view input = url.substr(5);
  if (const auto hash = input.find('#'); hash != std::string_view::npos) input = input.substr(0, hash);

  const auto comma = input.find(',');
  if (comma == std::string_view::npos) return DataUrlError::NotADataUrl;
  std::string_view mime_view = input.substr(0, comma);
  while (!mime_view.empty() && is_ascii_whitespace(mime_view.front())) mime_view.remove_prefix(1);
  while (!mime_view.empty() && is_ascii_whitespace(mime_view.back())) mime_view.remove_suffix(1);
  std::string mime(mime_view);

  DataUrl result;
  result.body = percent_decode(input.substr(comma + 1));
  if (take_base64_suffix(mime)) {
    const std::string text(result.body.begin(), result.body.end());
    auto decoded = base64_decode(text);
    if (!decoded) return DataUrlError::Undecodable;
    result.body = std::move(*decoded);
  }
  if (mime.starts_with(';')) mime.insert(0, "text/plain");
  const auto parsed = MimeType::parse(mime);
  result.mime_type = parsed ? parsed->serialize() : "text/plain;charset=US-ASCII";
  return result;
}

}  // namespace zeko::net
