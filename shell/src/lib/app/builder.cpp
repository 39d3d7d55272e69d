/*
 * Collects the parts a shell is built from; the launch key is made once, at construction.
 */
#include "app/builder.hpp"

#include <algorithm>

#include "bridge/channel.hpp"

namespace zeko::app {

Builder::Builder() : handler_([](Invocation&) { return false; }), launch_key_(bridge::make_launch_key()) {}

Builder& Builder::register_facility(FacilityPtr facility) {
  // Must precede the move below, which empties `facility`. A replacement goes to the end of the
  // list, not to the old position.
  std::erase_if(facilities_, [&](const FacilityPtr& f) { return f->name() == facility->name(); });
  facilities_.push_back(std::move(facility));
  return *this;
}

Builder& Builder::set_command_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::set_user_file_mask(unsigned mask) {
  user_file_mask_ = mask;
  return *this;
}

}  // namespace zeko::app
