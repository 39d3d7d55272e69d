#pragma once
// Opens URLs with the desktop's default handler, through GIO (never a command line).

#include <optional>

#include "platform/opener.hpp"

namespace zeko::platform::gtk {

class GioOpener final : public platform::Opener {
 public:
  // `user_file_mask`: the file mask the started program gets in place of the shell's owner-only
  // one, so that what the user saves from a browser opened for a link is theirs as usual.
  explicit GioOpener(std::optional<unsigned> user_file_mask = std::nullopt) : user_file_mask_(user_file_mask) {}

  void open_url(const std::string& url) override;

 private:
  std::optional<unsigned> user_file_mask_;
};

}  // namespace zeko::platform::gtk
