/*
 * Answers the application's own commands. command_handler selects by name and reports whether it
 * took the call, while greet checks the arguments and settles the reply on each of its paths.
 */
#include "app/command_handler.hpp"

namespace zeko::app {
namespace {

void greet(Invocation& call) {
  if (call.raw_payload) {
    call.reply.reject(invalid_arguments_text("greet", "name", "expected in named arguments, got raw bytes"));
    return;
  }
  // find is called on an object alone; the next condition tests is_object again before it trusts
  // the iterator.
  const auto name = call.args.is_object() ? call.args.find("name") : call.args.end();
  if (!call.args.is_object() || name == call.args.end()) {
    call.reply.reject(invalid_arguments_text("greet", "name", "missing"));
    return;
  }
  if (!name->is_string()) {
    call.reply.reject(
        invalid_arguments_text("greet", "name", "must be a string, got " + std::string(name->type_name())));
    return;
  }
  call.reply.resolve("Hello, " + name->get<std::string>() + "! You have been greeted by ZEKO's native side.");
}

}  // namespace

bool command_handler(Invocation& invocation) {
  if (invocation.command == "greet") {
    greet(invocation);
    // A rejected greeting counts as taken too: true means answered, not succeeded.
    return true;
  }
  return false;
}

}  // namespace zeko::app
