#pragma once
// The native end of the command channel: one message from a page in, at most one reply out.
//
// A page message is a JSON text:
//   {"key": "<launch key>", "cmd": "<command id>", "callback": <u32>, "error": <u32>,
//    "payload": {named arguments} | null, "raw": "<base64>" (bytes instead of named arguments),
//    "options": {...} | null}
// The reply handed to the sink is a JSON text:
//   {"ok": true, "value": <json>} | {"ok": true} with the bytes' base64 text beside it, in pieces of
//   at most 256 KiB (the platform adds it as the member "bytes": {"ok": true, "bytes": "<base64>"}
//   or {"ok": true, "bytes": ["<base64>", ...]}) | {"ok": false, "error": <json>}
//   | {"dropped": true}   (a wrong key, or a message that is not of this form: the page never settles it)

#include <functional>
#include <string>
#include <string_view>

#include "acl/permissions.hpp"
#include "base/invocation.hpp"

namespace zeko::bridge {

class Channel {
 public:
  // Runs a granted call on the named facility; false when there is no such facility or it has
  // no such command.
  using FacilityDispatch = std::function<bool(std::string_view facility, Invocation&)>;
  using AppHandler = std::function<bool(Invocation&)>;
  using ReplySink = std::function<void(PageReply reply)>;  // may be called from any thread

  Channel(std::string launch_key, const acl::Authority& authority, FacilityDispatch to_facility,
          AppHandler app_handler);

  // Main thread. Parses, checks the key, runs the access test and dispatches.
  void on_message(std::string_view message_json, const PageInfo& page, ReplySink sink) const;

 private:
  std::string launch_key_;
  const acl::Authority& authority_;
  FacilityDispatch to_facility_;
  AppHandler app_handler_;
};

// A fresh per-launch key from the system's random source (never logged).
std::string make_launch_key();

}  // namespace zeko::bridge
