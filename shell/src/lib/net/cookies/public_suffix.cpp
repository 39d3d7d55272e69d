#include "net/cookies/public_suffix.hpp"

#include <string>

#include <libpsl.h>

namespace zeko::net {

bool is_public_suffix(std::string_view domain) {
  // The built-in context is static data of the library: nothing to free.
  const psl_ctx_t* psl = psl_builtin();
  if (psl == nullptr) return true;  // without the list, refuse every Domain attribute
  const std::string copy(domain);
  return psl_is_public_suffix2(psl, copy.c_str(), PSL_TYPE_ANY) != 0;
}

}  // namespace zeko::net
