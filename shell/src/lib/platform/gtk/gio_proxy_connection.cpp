/*
 * Moves bytes between one client's socket and its exchange. Readiness leads to read_some(), which
 * feeds the exchange, or directly to advance(), which hands out a request, sends pending output
 * and chooses what to watch next. False from these steps means that the connection is over:
 * on_ready() then calls the `closed` hook, while callers of start() and answer() drop the
 * connection themselves.
 */
#include "platform/gtk/gio_proxy_connection.hpp"

#include <array>

namespace zeko::platform::gtk {
namespace {

constexpr std::size_t kReadChunk = 16 * 1024;
// With 16 KiB chunks this is at most 128 KiB per dispatch.
constexpr int kReadsPerTurn = 8;  // then the loop gets its turn, even with a client that sends without pause

bool would_block(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK); }

}  // namespace

ProxyConnection::ProxyConnection(EventLoop& loop, GObjectPtr<GSocket> socket, const origin_proxy::ProxyGate& gate,
                                 Hooks hooks)
    : loop_(loop),
      socket_(std::move(socket)), exchange_(gate), hooks_(std::move(hooks)) {
  g_socket_set_blocking(socket_.get(), FALSE);
}

ProxyConnection::~ProxyConnection() {
  source_.reset();
  g_socket_close(socket_.get(), nullptr);
}

bool ProxyConnection::answer(const scheme::SchemeAnswer& answer) {
  exchange_.answer(answer);
  return advance();
}

gboolean ProxyConnection::on_ready(GSocket*, GIOCondition condition, gpointer self) {
  auto* connection = static_cast<ProxyConnection*>(self);
  // Stays false if the guarded step does not finish, which ends the connection.
  bool alive = false;
  connection->loop_.guard([&] {
    // Hang-up and error count as readable, so that the receive call reports them.
    const bool readable = (condition & (G_IO_IN | G_IO_HUP | G_IO_ERR)) != 0;
    alive = readable && (connection->watched_ & G_IO_IN) ? connection->read_some() : connection->advance();
  });
  // The last thing done here: closing destroys this connection and its source.
  if (!alive) {
    // Copied out because the call destroys hooks_ together with the connection.
    const auto closed = connection->hooks_.closed;
    closed();
  }
  return G_SOURCE_CONTINUE;
}

bool ProxyConnection::read_some() {
  std::array<char, kReadChunk> buffer{};
  for (int turn = 0; turn < kReadsPerTurn && exchange_.wants_input(); ++turn) {
    GError* raw_error = nullptr;
    const gssize n = g_socket_receive(socket_.get(), buffer.data(), buffer.size(), nullptr, &raw_error);
    GErrorPtr error(raw_error);
    if (n < 0 && would_block(error.get())) break;
    if (n <= 0) return false;  // the client went, or the connection broke: nothing more to answer
    exchange_.receive(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  return advance();
}

bool ProxyConnection::advance() {
  if (auto request = exchange_.take_request()) hooks_.serve(std::move(*request));
  output_ += exchange_.take_output();
  if (!send_pending()) return false;
  const bool sending = sent_ < output_.size();
  // The exchange may ask to close while output is unsent, so the connection ends only after the
  // last byte.
  if (!sending && exchange_.closing()) return false;
  // Reading waits until every answer is out.
  watch(sending ? G_IO_OUT : exchange_.wants_input() ? G_IO_IN : GIOCondition(0));
  return true;
}

bool ProxyConnection::send_pending() {
  while (sent_ < output_.size()) {
    GError* raw_error = nullptr;
    const gssize n = g_socket_send(socket_.get(), output_.data() + sent_, output_.size() - sent_, nullptr, &raw_error);
    GErrorPtr error(raw_error);
    // The socket is full: sent_ marks where the next call resumes.
    if (n < 0 && would_block(error.get())) return true;
    if (n <= 0) return false;
    sent_ += static_cast<std::size_t>(n);
  }
  output_.clear();
  sent_ = 0;
  return true;
}

void ProxyConnection::watch(GIOCondition condition) {
  if (condition == watched_ && (source_ || condition == 0)) return;
  // The watched condition is given when a source is created, so a change needs a new one.
  source_.reset();
  watched_ = condition;
  if (condition == 0) return;
  source_ = SourcePtr(g_socket_create_source(socket_.get(), condition, nullptr));
  g_source_set_callback(source_.get(), G_SOURCE_FUNC(on_ready), this, nullptr);
  g_source_attach(source_.get(), g_main_context_get_thread_default());
}

}  // namespace zeko::platform::gtk
