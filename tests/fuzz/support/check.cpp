/*
 * Prints the failed condition with its place to stderr, then aborts the process.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.hpp"

namespace zeko::fuzz {

void check_failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", condition, file, line);
  std::abort();
}

}  // namespace zeko::fuzz
