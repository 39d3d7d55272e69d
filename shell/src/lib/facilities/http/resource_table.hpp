#pragma once
// The ids of pending requests and open response bodies, kept per webview: a page reaches only
// what its own webview made.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "net/transport/resources.hpp"

namespace zeko::facilities {

class ResourceTable {
 public:
  using Resource = std::variant<std::shared_ptr<net::RequestResource>, std::shared_ptr<net::BodyResource>>;

  std::uint64_t add(const std::string& webview, Resource resource);
  // A fresh id that holds nothing: the body id of an answer without a body.
  std::uint64_t unused_id();
  std::shared_ptr<net::RequestResource> request(const std::string& webview, std::uint64_t id);
  // The body under the id; for a pending request, the body that reads may already wait on.
  std::shared_ptr<net::BodyResource> body(const std::string& webview, std::uint64_t id);
  // The response's body under the id its request had (false when the id is closed).
  bool keep_id_for_body(const std::string& webview, std::uint64_t id, std::shared_ptr<net::BodyResource> body);
  // Closes the id and gives back what it held, when it held that kind.
  std::shared_ptr<net::RequestResource> take_request(const std::string& webview, std::uint64_t id);
  std::shared_ptr<net::BodyResource> take_body(const std::string& webview, std::uint64_t id);
  void close(const std::string& webview, std::uint64_t id);
  std::vector<Resource> take_all();

 private:
  template <typename T>
  std::shared_ptr<T> find(const std::string& webview, std::uint64_t id, bool take);

  std::mutex mutex_;
  std::map<std::string, std::map<std::uint64_t, Resource>, std::less<>> tables_;
  std::uint64_t next_id_ = 1;
};

}  // namespace zeko::facilities
