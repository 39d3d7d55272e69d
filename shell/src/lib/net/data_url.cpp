/*
 * Splits a data: URL at its first comma into a MIME part and a body, decodes the body, and
 * normalizes the type through MimeType, where a type that does not parse is replaced by a default
 * instead of failing the URL.
 */
#include "net/data_url.hpp"

#include "base/ascii.hpp"
#include "base/base64.hpp"
#include "base/percent_decoding.hpp"
#include "net/mime_type.hpp"

namespace zeko::net {
namespace {

// Whether mime ends with ";", any spaces, then "base64" (any case); on a match, cuts that off.
bool take_base64_suffix(std::string& mime) {
  if (mime.size() < 6 || !base::ascii_iequals(std::string_view(mime).substr(mime.size() - 6), "base64")) return false;
  // In "text/plain; base64" the word starts at 12, the loop steps back over the space to 11, the
  // ";" is at 10, and the cut leaves "text/plain".
  std::size_t end = mime.size() - 6;
  while (end > 0 && mime[end - 1] == ' ') --end;
  if (end == 0 || mime[end - 1] != ';') return false;
  mime.resize(end - 1);
  return true;
}

}  // namespace

std::variant<DataUrl, DataUrlError> process_data_url(std::string_view url) {
  if (!base::ascii_istarts_with(url, "data:")) return DataUrlError::NotADataUrl;
  std::string_view input = url.substr(5);
  // The fragment goes first, so a comma behind "#" does not count: "data:a#b,c" is NotADataUrl.
  if (const auto hash = input.find('#'); hash != std::string_view::npos) input = input.substr(0, hash);

  const auto comma = input.find(',');
  if (comma == std::string_view::npos) return DataUrlError::NotADataUrl;
  std::string_view mime_view = input.substr(0, comma);
  while (!mime_view.empty() && base::is_ascii_whitespace(mime_view.front())) mime_view.remove_prefix(1);
  while (!mime_view.empty() && base::is_ascii_whitespace(mime_view.back())) mime_view.remove_suffix(1);
  std::string mime(mime_view);

  DataUrl result;
  // Percent-decoding precedes base64, so padding written as "%3D" reaches the decoder as "=".
  const std::string body = base::percent_decode(input.substr(comma + 1));
  if (take_base64_suffix(mime)) {
    auto decoded = base::base64_decode_forgiving(body);
    if (!decoded) return DataUrlError::Undecodable;
    result.body = std::move(*decoded);
  } else {
    result.body.assign(body.begin(), body.end());
  }
  // ";charset=utf-8" becomes "text/plain;charset=utf-8". The empty type left by "data:;base64,"
  // gets no prefix, fails to parse and takes the default below.
  if (mime.starts_with(';')) mime.insert(0, "text/plain");
  const auto parsed = MimeType::parse(mime);
  result.mime_type = parsed ? parsed->serialize() : "text/plain;charset=US-ASCII";
  return result;
}

}  // namespace zeko::net
