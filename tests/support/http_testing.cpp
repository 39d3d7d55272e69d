/*
 * Drives the http facility in process as a page would, against servers on 127.0.0.1. Driver wraps
 * a command in an Invocation, turns its reply callback into a future, and chains fetch, fetch_send
 * and fetch_read_body through the rid that each of the first two answers with. Failures the
 * facility reports come back from fetch and send as text, while answers that break the protocol
 * throw. A LoopbackServer has to be started before its URL is of use, since its port is 0 until
 * then.
 */
#include "http_testing.hpp"

#include <future>
#include <stdexcept>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/transport/resources.hpp"

namespace zeko::net::test {

std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(ZEKO_NET_FIXTURES) / name;
}

HttpFacilityOptions test_options(Clock clock) {
  HttpFacilityOptions options;
  options.trust_pem = read_text(fixture("test-ca.pem"));
  // Finds no variable whatever the name, so the environment of the machine running the tests
  // cannot change a result through this lookup.
  options.env = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  options.clock = std::move(clock);
  return options;
}

std::vector<CommandScope> fetch_scope() {
  return {CommandScope{{Json{{"url", "http://**"}}, Json{{"url", "https://**"}}}, {}}};
}

// The first match wins and case counts, so the name must be spelled as it is in the list.
std::optional<std::string> Response::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (n == name) return v;
  }
  return std::nullopt;
}

std::future<ReplyValue> Driver::post(const std::string& command, Json args) {
  // Shared with the reply callback, because the answer may come after post has returned and its
  // locals are gone. A promise can be set once, so a second reply would make set_value throw.
  auto answer = std::make_shared<std::promise<ReplyValue>>();
  auto future = answer->get_future();
  Invocation invocation;
  invocation.id = "plugin:http|" + command;
  invocation.command = command;
  invocation.args = std::move(args);
  invocation.page = PageInfo{"main", "main", page_url};
  invocation.command_scopes = scopes;
  invocation.reply = Reply([answer](ReplyValue value) { answer->set_value(std::move(value)); });
  if (!facility_.handle(invocation)) throw std::runtime_error("command not taken: " + command);
  return future;
}

ReplyValue Driver::call(const std::string& command, Json args) {
  auto future = post(command, std::move(args));
  // The limit turns a command that is never answered into a failure instead of a hung test run.
  if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    throw std::runtime_error("no answer to " + command);
  }
  return future.get();
}

std::uint64_t Driver::open(Json client_config) {
  const auto reply = call("fetch", {{"clientConfig", std::move(client_config)}});
  if (reply.kind != ReplyValue::Kind::Value) throw std::runtime_error("fetch refused: " + reply.value.dump());
  return reply.value.get<std::uint64_t>();
}

std::variant<Json, std::string> Driver::send(std::uint64_t rid) {
  auto reply = call("fetch_send", {{"rid", rid}});
  if (reply.kind == ReplyValue::Kind::Failure) return reply.value.get<std::string>();
  return std::move(reply.value);
}

std::variant<Response, std::string> Driver::fetch(Json client_config) {
  auto opened = call("fetch", {{"clientConfig", std::move(client_config)}});
  if (opened.kind == ReplyValue::Kind::Failure) return opened.value.get<std::string>();
  auto sent = send(opened.value.get<std::uint64_t>());
  if (auto* failure = std::get_if<std::string>(&sent)) return *failure;
  const Json& head = std::get<Json>(sent);

  Response response;
  response.status = head.at("status").get<int>();
  response.status_text = head.at("statusText").get<std::string>();
  response.url = head.at("url").get<std::string>();
  for (const auto& pair : head.at("headers")) response.headers.emplace_back(pair[0], pair[1]);
  if (is_null_body_status(response.status)) return response;  // as the page, which reads no body then
  const auto body_rid = head.at("rid").get<std::uint64_t>();
  // The last byte of a chunk is a flag, not content: 1 alone ends the body, and another value
  // marks data before it. The bytes 104, 105, 0 append "hi", and a following single 1 leaves the
  // loop. Data in the end chunk, or a flag other than 1 with no data, throws.
  for (;;) {
    auto chunk = call("fetch_read_body", {{"rid", body_rid}});
    if (chunk.kind == ReplyValue::Kind::Failure) return chunk.value.get<std::string>();
    if (chunk.kind != ReplyValue::Kind::Bytes || chunk.bytes.empty()) throw std::runtime_error("read answered no bytes");
    if (chunk.bytes.back() == 1) {
      if (chunk.bytes.size() != 1) throw std::runtime_error("the end carried bytes");
      break;
    }
    if (chunk.bytes.size() < 2) throw std::runtime_error("an empty chunk");
    response.body.append(chunk.bytes.begin(), chunk.bytes.end() - 1);
  }
  return response;
}

Json get(const std::string& url) {
  return {{"method", "GET"}, {"url", url}, {"headers", Json::array()}, {"data", nullptr}};
}

LoopbackServer::LoopbackServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {}

void LoopbackServer::start() {
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
  // The port is bound before the thread starts, so port_ is already set when listening begins.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Polls at 5 ms steps for at most 500 rounds, about 2.5 seconds, so that tests do not normally
  // send requests before the server runs.
  for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

LoopbackServer::~LoopbackServer() {
  // Stopping comes before joining because the thread stays in listen_after_bind until the server
  // stops. The thread is not joinable when start was never called.
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::url(const std::string& path, const std::string& scheme) const {
  return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
}

int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zero-initialised, so the port is 0 and bind lets the system pick a free one, which getsockname
  // then reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);
  ::close(fd);  // bound but never listening, and now closed: connections are refused
  return port;
}

}  // namespace zeko::net::test
