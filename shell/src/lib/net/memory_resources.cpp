/*
 * Serves a ready response head and body through the request and body interfaces. Sending a request
 * hands its callback the head and a new body object, which gives out all its bytes in one chunk.
 * Callbacks run on the calling thread before send or read returns.
 */
#include <mutex>

#include "net/resources.hpp"

namespace zeko::net {
namespace {

class MemoryBody final : public BodyResource {
 public:
  explicit MemoryBody(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  void read(ReadDone done) override {
    ReadResult result;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) {
        result = {ReadResult::Kind::Failed, {}, std::string(kRequestCanceled)};
      } else if (!bytes_.empty()) {
        result.kind = ReadResult::Kind::Chunk;
        // Later reads find the vector empty and deliver a default ReadResult; the clear is needed
        // because a moved-from vector has unspecified contents.
        result.bytes = std::move(bytes_);
        bytes_.clear();
      }
    }
    // Called with the mutex released, so the callback may read or cancel this same body without
    // deadlock.
    done(std::move(result));
  }

  void cancel() override {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    bytes_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::uint8_t> bytes_;
  bool cancelled_ = false;
};

class MemoryRequest final : public RequestResource {
 public:
  MemoryRequest(ResponseHead head, std::vector<std::uint8_t> body) : head_(std::move(head)), body_(std::move(body)) {}

  bool send(SendDone done) override {
    {
      std::lock_guard lock(mutex_);
      // One flag covers both sent and cancelled, so head_ and body_ are moved out at most once. A
      // refused send never calls done.
      if (used_) return false;
      used_ = true;
    }
    done({std::nullopt, std::move(head_), make_memory_body(std::move(body_))});
    return true;
  }

  void cancel() override {
    std::lock_guard lock(mutex_);
    // After a send this changes nothing: the body already handed out has its own cancel.
    used_ = true;
  }

 private:
  std::mutex mutex_;
  ResponseHead head_;
  std::vector<std::uint8_t> body_;
  bool used_ = false;
};

}  // namespace

std::shared_ptr<BodyResource> make_memory_body(std::vector<std::uint8_t> bytes) {
  return std::make_shared<MemoryBody>(std::move(bytes));
}

std::shared_ptr<RequestResource> make_memory_request(ResponseHead head, std::vector<std::uint8_t> body) {
  return std::make_shared<MemoryRequest>(std::move(head), std::move(body));
}

}  // namespace zeko::net
