/*
 * Opens a URL for the page through the host's opener, after checking the argument's shape and then
 * the call's URL scope. Each outcome of open_url is answered through the call's reply, exceptions
 * from the opener included. On request the facility also gives every page a script that handles
 * link clicks.
 */
#include "facilities/opener/opener_facility.hpp"

#include <exception>

#include "facilities/opener/url_glob_scope.hpp"
#include "platform/opener.hpp"
#include "zeko_opener_script_text.hpp"

namespace zeko::facilities {
namespace {

class OpenerFacility final : public Facility {
 public:
  explicit OpenerFacility(bool open_links_on_click) : open_links_on_click_(open_links_on_click) {}

  std::string_view name() const override { return "opener"; }
  void setup(FacilityHost& host) override { host_ = &host; }

  bool handle(Invocation& call) override {
    if (call.command == "open_url") {
      open_url(call);
      return true;
    }
    // Claimed and refused here, so the page gets a plain reason instead of the call passing as
    // unknown.
    if (call.command == "reveal_item_in_dir") {
      call.reply.reject("Revealing an item in its folder is not supported on this platform");
      return true;
    }
    return false;
  }

  std::vector<std::string> page_scripts() const override {
    if (!open_links_on_click_) return {};
    return {link_click_script()};
  }

 private:
  void open_url(Invocation& call) const {
    // For arguments that are no object the end iterator stands in, and the test below checks
    // is_object() before it compares iterators.
    const auto url = call.args.is_object() ? call.args.find("url") : call.args.end();
    if (call.raw_payload || !call.args.is_object() || url == call.args.end()) {
      call.reply.reject(invalid_arguments_text("open_url", "url", "missing"));
      return;
    }
    if (!url->is_string()) {
      call.reply.reject(
          invalid_arguments_text("open_url", "url", "must be a string, got " + std::string(url->type_name())));
      return;
    }
    const auto& text = url->get_ref<const std::string&>();
    // Checked before the host is touched, so a refused URL does not reach the desktop.
    if (!url_in_glob_scope(text, call)) {
      call.reply.reject("Not allowed to open url " + text);
      return;
    }
    if (host_ == nullptr) {
      call.reply.reject("the opener is not set up");
      return;
    }
    try {
      host_->opener().open_url(text);
      call.reply.resolve();
    } catch (const std::exception& e) {
      // The opener's failure text goes to the page, and the exception does not leave handle().
      call.reply.reject(e.what());
    }
  }

  bool open_links_on_click_;
  FacilityHost* host_ = nullptr;  // not owned: the shell outlives its facilities' calls
};

}  // namespace

std::string link_click_script() { return std::string(opener_script_text::link_click()); }

FacilityPtr make_opener_facility(bool open_links_on_click) {
  return std::make_unique<OpenerFacility>(open_links_on_click);
}

}  // namespace zeko::facilities
