// The trust list of the end-to-end test build: the certificate authorities of the PEM file that
// ZEKO_E2E_TRUST_FILE names, read once. Linked in place of the compiled-in public roots, so the
// test build trusts a test authority made at test time and nothing else; without the variable
// it trusts nothing.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "zeko_net_public_roots.hpp"

namespace zeko::net::embedded {

std::string_view public_roots() {
  static const std::string pem = [] {
    const char* file = std::getenv("ZEKO_E2E_TRUST_FILE");
    if (file == nullptr) return std::string();
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  return pem;
}

}  // namespace zeko::net::embedded
