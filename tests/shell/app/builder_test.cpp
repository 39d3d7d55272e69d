/*
 * Checks which facilities and which command handler a builder holds, both when fresh and after the
 * application's own set-up. Order is part of each expectation on names, since facilities() is read
 * from front to back.
 */
#include <gtest/gtest.h>

#include "app/builder.hpp"
#include "app/startup.hpp"

namespace zeko::app {
namespace {

// The tag tells apart two facilities that share a name.
class Named final : public Facility {
 public:
  Named(std::string name, int tag) : name_(std::move(name)), tag_(tag) {}
  std::string_view name() const override { return name_; }
  bool handle(Invocation&) override { return false; }
  int tag() const { return tag_; }

 private:
  std::string name_;
  int tag_;
};

std::vector<std::string> names(const Builder& b) {
  std::vector<std::string> out;
  for (const auto& f : b.facilities()) out.emplace_back(f->name());
  return out;
}

TEST(Builder, DefaultsTakeNoCommandAndDrawAFreshKey) {
  Builder a;
  Builder b;
  EXPECT_TRUE(a.facilities().empty());
  Invocation call;
  call.id = call.command = "greet";
  EXPECT_FALSE(a.command_handler()(call));
  EXPECT_FALSE(a.launch_key().empty());
  EXPECT_NE(a.launch_key(), b.launch_key());
}

TEST(Builder, RegisteringANameAgainReplacesItAndMovesItToTheEnd) {
  Builder b;
  b.register_facility(std::make_unique<Named>("http", 1));
  b.register_facility(std::make_unique<Named>("opener", 2));
  b.register_facility(std::make_unique<Named>("http", 3));
  EXPECT_EQ(names(b), (std::vector<std::string>{"opener", "http"}));
  // The cast holds because this test registers nothing but Named objects. Tag 3 shows that the new
  // object took the place, where the names alone would also fit the old one being moved.
  EXPECT_EQ(static_cast<const Named&>(*b.facilities().back()).tag(), 3);
}

TEST(Builder, TheApplicationRegistersHttpThenOpenerAndItsHandler) {
  Builder b = configure_builder();
  EXPECT_EQ(names(b), (std::vector<std::string>{"http", "opener"}));
  Invocation call;
  call.id = call.command = "greet";
  call.args = {{"name", "x"}};
  EXPECT_TRUE(b.command_handler()(call));
}

}  // namespace
}  // namespace zeko::app
