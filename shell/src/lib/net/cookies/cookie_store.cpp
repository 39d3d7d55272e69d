/*
 * Ties the cookie jar to a background saver: each save passes on a snapshot of the jar's
 * persistent cookies, and does nothing until a file is attached.
 */
#include "net/cookies/cookie_store.hpp"

#include "net/cookies/cookie_file.hpp"

namespace zeko::net {

void CookieStore::attach_file(const std::filesystem::path& file, std::string_view text) {
  jar_.replace(parse_cookie_file(text, jar_.now()).value_or(std::vector<Cookie>{}));
  // The jar is filled before the saver exists, so a save in between cannot overwrite the file with
  // the jar's earlier contents.
  std::lock_guard lock(mutex_);
  saver_ = std::make_unique<CookieSaver>(file);
}

CookieSaver* CookieStore::saver() {
  std::lock_guard lock(mutex_);
  return saver_.get();  // set once, before the first request, and kept to the end
}

void CookieStore::save() {
  if (auto* saver = this->saver()) saver->save(jar_.persistent_cookies());
}

void CookieStore::save_and_wait() {
  if (auto* saver = this->saver()) {
    saver->save(jar_.persistent_cookies());
    saver->wait_idle();
  }
}

}  // namespace zeko::net
