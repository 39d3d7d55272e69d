#pragma once
// The shell's builder: the registered facilities, the application's command handler and the
// per-launch key of the bridge.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "facilities/facility.hpp"

namespace zeko::app {

using CommandHandler = std::function<bool(Invocation&)>;

class Builder {
 public:
  // Defaults: no facility, a handler that takes no command, a fresh launch key.
  Builder();

  // Replaces any facility of the same name, then appends this one.
  Builder& register_facility(FacilityPtr facility);
  Builder& set_command_handler(CommandHandler handler);
  // The file mask of the programs the shell starts for the user; unset, they get the shell's own.
  Builder& set_user_file_mask(unsigned mask);

  const std::vector<FacilityPtr>& facilities() const { return facilities_; }
  std::vector<FacilityPtr> take_facilities() { return std::move(facilities_); }
  const CommandHandler& command_handler() const { return handler_; }
  const std::string& launch_key() const { return launch_key_; }
  std::optional<unsigned> user_file_mask() const { return user_file_mask_; }

 private:
  std::vector<FacilityPtr> facilities_;
  CommandHandler handler_;
  std::string launch_key_;
  std::optional<unsigned> user_file_mask_;
};

}  // namespace zeko::app
