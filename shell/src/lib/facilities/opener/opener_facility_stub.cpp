// Placeholder until the opener facility is built.
#include "facilities/opener_facility.hpp"
namespace zeko::facilities {
namespace {
class OpenerStub final : public Facility {
 public:
  std::string_view name() const override { return "opener"; }
  bool handle(Invocation&) override { return false; }
};
}
FacilityPtr make_opener_facility(bool) { return std::make_unique<OpenerStub>(); }
}
