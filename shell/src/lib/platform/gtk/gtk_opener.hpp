#pragma once
// Opens URLs with the desktop's default handler, through GIO (never a command line).

#include "platform/opener.hpp"

namespace zeko::platform::gtk {

class GioOpener final : public platform::Opener {
 public:
  void open_url(const std::string& url) override;
};

}  // namespace zeko::platform::gtk
