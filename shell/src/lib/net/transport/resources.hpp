#pragma once
// What the fetch commands address by id: a request not yet answered, and a response body.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/transport/client_request.hpp"

namespace zeko::net {

inline constexpr std::string_view kRequestCanceled = "Request canceled";

// Statuses whose answer has no body: the page reads none, so the shell keeps none.
constexpr bool is_null_body_status(int status) {
  return status == 101 || status == 103 || status == 204 || status == 205 || status == 304;
}

struct ResponseHead {
  int status = 0;
  std::string status_text;
  std::string url;      // the final URL, after redirects
  HeaderList headers;   // names lower case
};

struct ReadResult {
  enum class Kind { Chunk, End, Failed };
  Kind kind = Kind::End;
  std::vector<std::uint8_t> bytes;  // Chunk: the next bytes of the body, never empty
  std::string error;                // Failed
};
using ReadDone = std::function<void(ReadResult)>;

class BodyResource {
 public:
  virtual ~BodyResource() = default;
  // Answers the next chunk as it arrives, the end, or the failure; done may run on any thread.
  virtual void read(ReadDone done) = 0;
  // Drops the body and its connection; waiting reads fail.
  virtual void cancel() = 0;
};

struct SendResult {
  std::optional<std::string> error;  // the failure text; otherwise the head is set
  ResponseHead head;
  std::shared_ptr<BodyResource> body;  // null for a null-body status
};
using SendDone = std::function<void(SendResult)>;

class RequestResource {
 public:
  virtual ~RequestResource() = default;
  // Sends the request; done runs once, on any thread, with the response head or the failure.
  // False (and done never runs) when it was sent or cancelled before.
  virtual bool send(SendDone done) = 0;
  // A send that waits fails with "Request canceled", and a later one is refused.
  virtual void cancel() = 0;
  // The body of the response to come when it is read from this same resource, so that reads
  // may be sent before the head arrives (they wait for it, and fail with the request); null when
  // the body will be a resource of its own.
  virtual std::shared_ptr<BodyResource> body_before_head() { return nullptr; }
};

// The answer of a data: URL, made locally.
std::shared_ptr<RequestResource> make_memory_request(ResponseHead head, std::vector<std::uint8_t> body);
// A body that is all there: its bytes in one chunk, then the end.
std::shared_ptr<BodyResource> make_memory_body(std::vector<std::uint8_t> bytes);

}  // namespace zeko::net
