// Placeholder until the fetch facility is built.
#include "facilities/http_facility.hpp"
#include "bridge/scripts.hpp"
namespace zeko::bridge { std::string http_module_script() { return {}; } }
namespace zeko::facilities {
namespace {
// Answers to the name "http" but returns false for every invocation without looking at it, and
// keeps no state between calls.
class HttpStub final : public Facility {
 public:
  std::string_view name() const override { return "http"; }
  bool handle(Invocation&) override { return false; }
};
}
FacilityPtr make_http_facility() { return std::make_unique<HttpStub>(); }
}
