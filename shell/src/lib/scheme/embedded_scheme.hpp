#pragma once
// The internal scheme: answers every request to the page origin out of the embedded files.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/embedded_assets.hpp"

namespace zeko::scheme {

// The scheme's name; the page origin is "http://" + name + ".localhost".
inline constexpr std::string_view kSchemeName = "zeko";
inline constexpr std::string_view kPageOrigin = "http://zeko.localhost";
inline constexpr std::string_view kPageUrl = "http://zeko.localhost/";

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct SchemeRequest {
  std::string method = "GET";
  std::string url;
  HeaderList headers;
  std::vector<std::uint8_t> body;
};

struct SchemeAnswer {
  int status = 200;
  HeaderList headers;  // exactly Access-Control-Allow-Origin and Content-Type
  std::vector<std::uint8_t> body;
};

class EmbeddedScheme {
 public:
  EmbeddedScheme(assets::EmbeddedAssets assets, std::string origin);
  // Thread-safe: each call decompresses into buffers of its own.
  SchemeAnswer serve(const SchemeRequest& request) const;

 private:
  assets::EmbeddedAssets assets_;
  std::string origin_;
};

}  // namespace zeko::scheme
