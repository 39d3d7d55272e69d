/*
 * Keeps requests and bodies under numeric ids, one map per webview, with a single mutex over the
 * maps and the id counter. Lookups hand out shared pointers, so a resource stays usable after its
 * id is closed, and callers work on it outside the lock. An id can pass from a request to its body
 * without changing.
 */
#include "facilities/http/resource_table.hpp"

namespace zeko::facilities {

using net::BodyResource;
using net::RequestResource;

// One counter serves all webviews and starts at 1; closing an id does not give its number back, so
// a late call with an old id cannot meet a newer resource.
std::uint64_t ResourceTable::add(const std::string& webview, Resource resource) {
  std::lock_guard lock(mutex_);
  const auto id = next_id_++;
  tables_[webview].emplace(id, std::move(resource));
  return id;
}

std::uint64_t ResourceTable::unused_id() {
  std::lock_guard lock(mutex_);
  return next_id_++;
}

template <typename T>
std::shared_ptr<T> ResourceTable::find(const std::string& webview, std::uint64_t id, bool take) {
  std::lock_guard lock(mutex_);
  const auto table = tables_.find(webview);
  if (table == tables_.end()) return nullptr;
  const auto entry = table->second.find(id);
  if (entry == table->second.end()) return nullptr;
  // An id of the other kind counts as not found and stays in the table, even for a take.
  const auto* held = std::get_if<std::shared_ptr<T>>(&entry->second);
  if (held == nullptr) return nullptr;
  // Copied before the erase, because `held` points into the entry.
  auto found = *held;
  if (take) table->second.erase(entry);
  return found;
}

std::shared_ptr<RequestResource> ResourceTable::request(const std::string& webview, std::uint64_t id) {
  return find<RequestResource>(webview, id, false);
}

std::shared_ptr<BodyResource> ResourceTable::body(const std::string& webview, std::uint64_t id) {
  if (auto body = find<BodyResource>(webview, id, false)) return body;
  if (auto request = find<RequestResource>(webview, id, false)) return request->body_before_head();
  return nullptr;
}

bool ResourceTable::keep_id_for_body(const std::string& webview, std::uint64_t id, std::shared_ptr<BodyResource> body) {
  std::lock_guard lock(mutex_);
  const auto table = tables_.find(webview);
  if (table == tables_.end()) return false;
  const auto entry = table->second.find(id);
  if (entry == table->second.end()) return false;
  // Replaces the request in place, so the table lets go of it while reads by the same id now find
  // the body.
  entry->second = std::move(body);
  return true;
}

std::shared_ptr<RequestResource> ResourceTable::take_request(const std::string& webview, std::uint64_t id) {
  return find<RequestResource>(webview, id, true);
}

std::shared_ptr<BodyResource> ResourceTable::take_body(const std::string& webview, std::uint64_t id) {
  return find<BodyResource>(webview, id, true);
}

void ResourceTable::close(const std::string& webview, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  if (const auto table = tables_.find(webview); table != tables_.end()) table->second.erase(id);
}

// Empties the table under the lock but leaves cancelling to the caller. The counter goes on, so
// ids given later are still new.
std::vector<ResourceTable::Resource> ResourceTable::take_all() {
  std::lock_guard lock(mutex_);
  std::vector<Resource> all;
  for (auto& [webview, table] : tables_) {
    for (auto& [id, resource] : table) all.push_back(std::move(resource));
  }
  tables_.clear();
  return all;
}

}  // namespace zeko::facilities
