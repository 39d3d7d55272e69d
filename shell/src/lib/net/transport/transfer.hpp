#pragma once
// One fetch over HTTP: its hops (redirects are followed here, so each hop's cookies are stored and
// the next hop sends the jar's), its response head, and its body passed on chunk by chunk with
// back-pressure: the network is paused while the page has not taken what was received.

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <curl/curl.h>

#include "net/curl_handles.hpp"
#include "net/transport/client_services.hpp"
#include "net/transport/proxy.hpp"
#include "net/transport/resources.hpp"

namespace zeko::net {

class Transfer final : public RequestResource, public BodyResource, public std::enable_shared_from_this<Transfer> {
 public:
  Transfer(ClientRequest request, std::shared_ptr<const ClientServices> services);
  ~Transfer() override;

  // Starts what the first hop needs that takes time (the desktop's proxy look-up) while the
  // page is still on its way to sending the request.
  void prepare_ahead();
  bool send(SendDone done) override;
  void read(ReadDone done) override;
  void cancel() override;  // the request's and the body's cancel alike
  std::shared_ptr<BodyResource> body_before_head() override { return shared_from_this(); }

  // Engine thread only.
  CURL* easy() const { return hop_.easy.get(); }
  bool cancelled() const { return cancelled_.load(); }
  bool take_resume_request();
  void on_hop_done(CURLcode result);  // after the handle has left the engine
  void serve_waiting_reads();         // after libcurl has handed over what it received
  void drop_hop();                    // the engine let go of the handle without a result

 private:
  enum class Phase { Fresh, AwaitingHead, Streaming, Finished, Failed, Cancelled };

  // The engine-thread state of one request and response.
  struct Hop {
    CurlEasy easy;
    CurlSlist headers;
    int status = 0;
    HeaderList response_headers;
    bool head_sent = false;
    enum class Outcome { Pending, Redirect, RedirectFailed, Failed } outcome = Outcome::Pending;
    std::optional<Url> redirect_to;
    std::string failure;
  };

  static std::size_t header_callback(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t write_callback(char* data, std::size_t size, std::size_t count, void* self);
  bool on_header_line(std::string_view line);
  bool on_end_of_head();
  std::size_t on_body(const char* text, std::size_t size);
  bool take_chunk_locked(ReadResult& result);  // true when the network is to resume

  void schedule_hop();
  void start_hop();
  void follow_redirect(Url target);
  void fail_head(std::string text);
  void finish_body(CURLcode result);
  void wake_engine() const;
  std::string sending_error() const;

  ClientRequest request_;  // the current hop's method, URL, headers and body
  std::shared_ptr<const ClientServices> services_;
  unsigned redirects_ = 0;
  std::optional<ProxyChoice> first_proxy_;  // the preparing thread's only
  Hop hop_;
  std::atomic<bool> cancelled_{false};

  std::mutex mutex_;
  Phase phase_ = Phase::Fresh;
  SendDone send_done_;
  std::deque<ReadDone> readers_;
  std::deque<std::vector<std::uint8_t>> chunks_;
  std::size_t queued_ = 0;
  bool paused_ = false;
  bool resume_requested_ = false;
  std::string body_error_;
};

}  // namespace zeko::net
