// The compiled-in trust list is the public set of root authorities, and nothing the build host
// added to its own store.

#include <gtest/gtest.h>

#include <set>

#include "pem_certificates.hpp"
#include "zeko_net_public_roots.hpp"

namespace zeko::net::test {
namespace {

TEST(TrustList, HoldsThePublicRootsAndNothingElse) {
  const std::set<std::string> public_set = der_certificates_in(ZEKO_PUBLIC_ROOTS_DIR);
  ASSERT_GT(public_set.size(), 100u) << "the public roots of " << ZEKO_PUBLIC_ROOTS_DIR;

  const auto embedded = der_certificates(embedded::public_roots());
  std::set<std::string> seen;
  for (const auto& der : embedded) {
    EXPECT_TRUE(public_set.contains(der)) << "not a public root: " << subject_of(der);
    EXPECT_TRUE(seen.insert(der).second) << "twice: " << subject_of(der);
  }
  for (const auto& der : public_set) EXPECT_TRUE(seen.contains(der)) << "left out: " << subject_of(der);
}

}  // namespace
}  // namespace zeko::net::test
