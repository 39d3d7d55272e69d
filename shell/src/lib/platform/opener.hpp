#pragma once
// Opens a URL with the desktop's default handler for its scheme.

#include <string>

namespace zeko::platform {

class Opener {
 public:
  virtual ~Opener() = default;
  // Throws std::runtime_error with the platform's text when the URL cannot be handed over.
  virtual void open_url(const std::string& url) = 0;
};

}  // namespace zeko::platform
