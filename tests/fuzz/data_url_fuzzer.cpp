// The data-URL processor, its MIME-type parser and the forgiving base64 under it, on any text.

#include <string>
#include <variant>

#include "base/base64.hpp"
#include "fuzz_target.hpp"
#include "net/data_url.hpp"
#include "net/mime_type.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zeko;
  const std::string_view text = fuzz::as_text(data, size);

  const auto result = net::process_data_url(text);
  if (const auto* url = std::get_if<net::DataUrl>(&result)) {
    // The answer's Content-Type is a MIME type that serializes to itself.
    const auto mime = net::MimeType::parse(url->mime_type);
    ZEKO_FUZZ_CHECK(mime.has_value());
    ZEKO_FUZZ_CHECK(mime->serialize() == url->mime_type);
  }
  // The same text with the scheme put in front.
  (void)net::process_data_url("data:" + std::string(text));

  if (const auto mime = net::MimeType::parse(text)) {
    const std::string serialized = mime->serialize();
    const auto again = net::MimeType::parse(serialized);
    ZEKO_FUZZ_CHECK(again && again->serialize() == serialized);
  }

  if (const auto decoded = base::base64_decode_forgiving(text)) {
    const auto again = base::base64_decode_forgiving(base::base64_encode(*decoded));
    ZEKO_FUZZ_CHECK(again && *again == *decoded);
  }
  return 0;
}
