// Runs the real http facility for a browser test: reads one command message per line on stdin
// ({"id", "cmd", "payload"}, as the bridge core sends them) and writes one line per answer on
// stdout ({"id", "reply"} with the channel's reply form). "--script" prints the page-side module.

#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "base/base64.hpp"
#include "base/worker_pool.hpp"
#include "context/app_context.hpp"
#include "facilities/facility.hpp"
#include "facilities/http/http_facility.hpp"
#include "platform/opener.hpp"
#include "platform/window.hpp"
#include "standalone_facility_host.hpp"

namespace {

using zeko::Json;

class Host final : public zeko::test::StandaloneFacilityHost {
 public:
  explicit Host(std::filesystem::path app_data)
      : StandaloneFacilityHost(std::move(app_data), "dz.zeko.pagetest") {}
};

Json reply_json(const zeko::ReplyValue& value) {
  switch (value.kind) {
    case zeko::ReplyValue::Kind::Value: return {{"ok", true}, {"value", value.value}};
    case zeko::ReplyValue::Kind::Bytes: return {{"ok", true}, {"bytes", zeko::base::base64_encode(value.bytes)}};
    case zeko::ReplyValue::Kind::Failure: return {{"ok", false}, {"error", value.value}};
  }
  return {{"ok", false}, {"error", "unknown reply"}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--script") {
    // The HTTP module as the context carries it among its page scripts.
    std::cout << zeko::context::build_app_context(zeko::assets::EmbeddedAssets{}).page_scripts.at(1);
    return 0;
  }
  if (argc != 2) {
    std::cerr << "usage: net_page_host <app-data folder> | --script\n";
    return 2;
  }

  Host host(argv[1]);
  zeko::facilities::HttpFacilityOptions options;
  options.env = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  auto facility = zeko::facilities::make_http_facility(std::move(options));
  facility->setup(host);

  std::mutex out_mutex;
  const auto write = [&out_mutex](const Json& line) {
    const std::string text = line.dump();
    std::lock_guard lock(out_mutex);
    std::cout << text << '\n' << std::flush;
  };
  const std::vector<zeko::CommandScope> fetch_scope{
      {{Json{{"url", "http://**"}}, Json{{"url", "https://**"}}}, {}}};

  std::string line;
  while (std::getline(std::cin, line)) {
    const Json message = Json::parse(line, nullptr, false);
    if (message.is_discarded() || !message.contains("id") || !message.contains("cmd")) continue;
    const Json id = message["id"];
    const std::string cmd = message["cmd"].get<std::string>();
    constexpr std::string_view kPrefix = "plugin:http|";
    zeko::Invocation invocation;
    invocation.id = cmd;
    invocation.command = cmd.starts_with(kPrefix) ? cmd.substr(kPrefix.size()) : cmd;
    invocation.args = message.value("payload", Json::object());
    invocation.page = {"main", "main", "http://zeko.localhost/"};
    invocation.command_scopes = fetch_scope;
    invocation.reply = zeko::Reply([write, id](zeko::ReplyValue value) { write({{"id", id}, {"reply", reply_json(value)}}); });
    if (!cmd.starts_with(kPrefix) || !facility->handle(invocation)) {
      invocation.reply.reject("Command " + cmd + " not found");
    }
  }
  facility->on_exit();
  return 0;
}
