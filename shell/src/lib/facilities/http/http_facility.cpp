/*
 * Answers the page's HTTP commands. A fetch becomes a resource in a per-webview table and the page
 * gets its id; a send turns that request into a status, headers and a body id; reads drain the
 * body until an end mark, and either stage can be cancelled. handle() runs reads where they arrive
 * and posts the other commands to the host's worker pool. Tasks and callbacks share the table and
 * the client services through shared pointers, so they may outlast the facility, whose destructor
 * cancels what is left before it takes down the engine and the answering thread.
 */
#include "facilities/http/http_facility.hpp"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "base/worker_pool.hpp"
#include "context/app_context.hpp"
#include "facilities/http/fetch_command.hpp"
#include "facilities/http/resource_table.hpp"
#include "facilities/http/url_pattern_scope.hpp"
#include "net/cookies/atomic_file.hpp"
#include "net/cookies/cookie_store.hpp"
#include "net/transport/client_services.hpp"
#include "net/transport/transfer.hpp"
#include "net/transport/transfer_engine.hpp"
#include "platform/private_folder.hpp"
#include "platform/proxy_resolver.hpp"
#include "zeko_net_public_roots.hpp"

namespace zeko::facilities {
namespace {

using net::BodyResource;
using net::ClientRequest;
using net::ClientServices;
using net::CookieStore;
using net::EngineLink;
using net::kRequestCanceled;
using net::make_memory_request;
using net::open_or_create_and_read;
using net::ReadResult;
using net::RequestResource;
using net::ResponseHead;
using net::SendResult;
using net::Transfer;
using net::TransferEngine;
using net::remove_stale_temporaries;

// The names handle() accepts. It runs fetch_read_body itself and passes the rest to run_command(),
// whose last branch takes whatever the others do not name, so a command added here needs its own
// branch there.
constexpr std::array<std::string_view, 5> kCommands{"fetch", "fetch_send", "fetch_read_body", "fetch_cancel",
                                                    "fetch_cancel_body"};

// What the commands share; tasks and callbacks hold it, never the facility itself.
struct HttpState {
  std::shared_ptr<ResourceTable> table = std::make_shared<ResourceTable>();
  // Filled by setup() before handle() lets a command through; each Transfer gets a share of it.
  std::shared_ptr<const ClientServices> services;
};

// Empty when the arguments are no object, have no "rid", or hold a value json_count() does not
// take, so callers answer all three with one refusal.
std::optional<std::uint64_t> rid_of(const Invocation& invocation) {
  if (!invocation.args.is_object()) return std::nullopt;
  const auto it = invocation.args.find("rid");
  if (it == invocation.args.end()) return std::nullopt;
  return json_count(*it);
}

// Headers go out as a list of [name, value] pairs rather than as an object, so a name that comes
// twice keeps both values and their order: [["a", "1"], ["a", "2"]].
Json head_json(const ResponseHead& head, std::uint64_t body_rid) {
  Json headers = Json::array();
  for (const auto& [name, value] : head.headers) headers.push_back(Json::array({name, value}));
  return {{"status", head.status}, {"statusText", head.status_text}, {"url", head.url},
          {"headers", std::move(headers)}, {"rid", body_rid}};
}

// The page receives only an id here; status, headers and body wait for fetch_send. A data URL
// takes the same path with a ready-made 200 answer, so sends, reads and cancels need no special
// case for it.
void run_fetch(HttpState& state, const Invocation& invocation) {
  auto scope = std::make_shared<const UrlPatternScope>(invocation.command_scopes, invocation.facility_scope);
  auto plan = plan_fetch(invocation.args, invocation.page, std::move(scope));
  const auto& webview = invocation.page.webview_label;

  if (auto* refusal = std::get_if<FetchRefusal>(&plan)) return invocation.reply.reject(std::move(refusal->text));
  std::shared_ptr<RequestResource> resource;
  if (auto* data = std::get_if<DataAnswer>(&plan)) {
    ResponseHead head{200, "OK", data->url, {{"content-type", data->data.mime_type}}};
    resource = make_memory_request(std::move(head), std::move(data->data.body));
  } else {
    auto transfer = std::make_shared<Transfer>(std::move(std::get<ClientRequest>(plan)), state.services);
    // Called before the table gives out an id, so no send or cancel from the page can reach the
    // transfer until this has returned.
    transfer->prepare_ahead();
    resource = std::move(transfer);
  }
  invocation.reply.resolve(state.table->add(webview, std::move(resource)));
}

void run_send(HttpState& state, const Invocation& invocation) {
  const auto rid = rid_of(invocation);
  if (!rid) return invocation.reply.reject(invalid_arguments_text("fetch_send", "rid", "expected a resource id"));
  const auto& webview = invocation.page.webview_label;
  auto request = state.table->request(webview, *rid);
  const Reply reply = invocation.reply;
  // An id that is closed was cancelled (or already answered): the page learns it was cancelled.
  if (!request) return reply.reject(std::string(kRequestCanceled));
  // Compared, not held: the request keeps this callback until it answers.
  const BodyResource* early_body = request->body_before_head().get();
  const bool sent = request->send([table = state.table, webview, id = *rid, reply, early_body](SendResult result) {
    if (result.error) {
      // Closed before the answer, so the id is already gone when the page hears of the failure.
      table->close(webview, id);
      return reply.reject(std::move(*result.error));
    }
    // A body that reads sent with the send already wait on keeps the request's id.
    if (early_body != nullptr && early_body == result.body.get() && table->keep_id_for_body(webview, id, result.body)) {
      return reply.resolve(head_json(result.head, id));
    }
    // Otherwise the request's id ends here and the body gets a new one: if the request was 1 and
    // no other id was given since, the body is 2. Without a body the page still gets an id, under
    // which a read finds nothing. keep_id_for_body() took a copy of the pointer, so the body is
    // still here even when that call returned false.
    table->close(webview, id);
    const auto body_rid = result.body ? table->add(webview, std::move(result.body)) : table->unused_id();
    reply.resolve(head_json(result.head, body_rid));
  });
  if (!sent) reply.reject(std::string(kRequestCanceled));
}

// The largest chunk written into its answer where it is read rather than on the answering thread.
constexpr std::size_t kAnsweredInPlace = 64u << 10;

// Runs where the page's calls arrive, so that reads sent one after the other without waiting
// take the body's chunks in the order they were sent; answers are written on `answers`.
void run_read_body(HttpState& state, const Invocation& invocation, base::WorkerPool& answers) {
  const auto rid = rid_of(invocation);
  if (!rid) return invocation.reply.reject(invalid_arguments_text("fetch_read_body", "rid", "expected a resource id"));
  const auto& webview = invocation.page.webview_label;
  auto body = state.table->body(webview, *rid);
  if (!body) return invocation.reply.reject("bad resource id");
  // The callback refers to `answers` without owning it, so the pool has to outlive the reads; this
  // is why the destructor drops the engine first.
  body->read([table = state.table, webview, id = *rid, reply = invocation.reply, &answers](ReadResult result) {
    // Measured before the result is moved into the closure below. A chunk of exactly 65536 bytes
    // still counts as small.
    const bool small = result.bytes.size() <= kAnsweredInPlace;
    auto answer = [table, webview, id, reply, result = std::move(result)]() mutable {
      switch (result.kind) {
        case ReadResult::Kind::Chunk:
          // The last byte tells the page what it got: 0 after a chunk, 1 at the end. A chunk of 3
          // bytes goes out as 4, and a lone 1 cannot be mistaken for a chunk, since a chunk's
          // answer ends in 0.
          result.bytes.push_back(0);
          return reply.resolve_bytes(std::move(result.bytes));
        case ReadResult::Kind::End:
          table->close(webview, id);
          return reply.resolve_bytes({1});
        case ReadResult::Kind::Failed:
          table->close(webview, id);
          return reply.reject(std::move(result.error));
      }
    };
    // A small answer costs less to write than to hand over.
    if (small) answer();
    else answers.post(std::move(answer));
  });
}

void run_cancel(HttpState& state, const Invocation& invocation, bool body) {
  const auto rid = rid_of(invocation);
  if (!rid) {
    return invocation.reply.reject(
        invalid_arguments_text(body ? "fetch_cancel_body" : "fetch_cancel", "rid", "expected a resource id"));
  }
  const auto& webview = invocation.page.webview_label;
  if (body) {
    // The entry leaves the table first and is cancelled after the table's lock is released, so
    // callbacks set off by the cancel can use the table.
    if (auto held = state.table->take_body(webview, *rid)) held->cancel();
  } else if (auto held = state.table->take_request(webview, *rid)) {
    held->cancel();
  }
  // Resolved even when nothing was taken: an id that is already closed, or that holds the other
  // kind, is not an error.
  invocation.reply.resolve();
}

void run_command(HttpState& state, const Invocation& invocation) {
  const auto& command = invocation.command;
  if (command == "fetch") run_fetch(state, invocation);
  else if (command == "fetch_send") run_send(state, invocation);
  else if (command == "fetch_cancel") run_cancel(state, invocation, false);
  else run_cancel(state, invocation, true);
}

class HttpFacility final : public Facility {
 public:
  explicit HttpFacility(HttpFacilityOptions options)
      : options_(std::move(options)), cookies_(std::make_shared<CookieStore>(options_.clock)) {}

  ~HttpFacility() override {
    // Null when setup() did not get as far as making the state; then there are no resources to
    // cancel.
    if (state_) {
      for (auto& resource : state_->table->take_all()) {
        std::visit([](auto& held) { if (held) held->cancel(); }, resource);
      }
    }
    // Cut before the engine is destroyed: the link was built from a bare pointer to it, and tasks
    // that still hold the services keep the link alive.
    if (link_) link_->cut();
    engine_.reset();
    answers_.reset();  // after the engine: its last reads may still be answered
  }

  std::string_view name() const override { return "http"; }

  void setup(FacilityHost& host) override {
    const std::filesystem::path folder = data_folder(host);
    try {
      platform::make_private_folder(folder);
    } catch (const std::filesystem::filesystem_error& e) {
      throw std::runtime_error("cannot create the folder " + folder.string() + " for its owner alone: " +
                               e.code().message());
    }

    const auto file = folder / kCookieFileName;
    remove_stale_temporaries(file);
    std::optional<std::string> text;
    try {
      text = open_or_create_and_read(file);
    } catch (const std::system_error& e) {
      throw std::runtime_error("cannot open the cookie file " + file.string() + ": " + e.code().message());
    }
    cookies_->attach_file(file, text.value_or(""));

    answers_ = std::make_unique<base::WorkerPool>(1);
    engine_ = std::make_unique<TransferEngine>();
    link_ = std::make_shared<EngineLink>(engine_.get());
    base::WorkerPool* pool = &host.workers();
    auto services = std::make_shared<ClientServices>();
    services->settings.user_agent = default_user_agent();
    services->settings.trust_pem =
        options_.trust_pem.empty() ? std::string(net::embedded::public_roots()) : options_.trust_pem;
    services->settings.env = options_.env;
    // The resolver is captured by value, so the settings do not go back to the host for it.
    // Without a resolver the lookup gives no proxy.
    services->settings.desktop_proxy = [resolver = host.proxy_resolver()](const std::string& url) {
      return resolver ? resolver->proxy_for(url) : std::nullopt;
    };
    services->cookies = cookies_;
    services->engine = link_;
    // Made only after the steps above have succeeded: handle() refuses commands while state_ is
    // null, so a setup that threw on the folder or the cookie file leaves no half-working
    // facility.
    state_ = std::make_shared<HttpState>();
    state_->services = std::move(services);
    pool_ = pool;
  }

  bool handle(Invocation& invocation) override {
    // False means the command is not one of these; for a known command the return is true even
    // when the answer is a refusal.
    if (std::find(kCommands.begin(), kCommands.end(), invocation.command) == kCommands.end()) return false;
    if (!state_ || pool_ == nullptr || !answers_) {
      invocation.reply.reject("the http facility is not set up");
      return true;
    }
    if (invocation.command == "fetch_read_body") {
      run_read_body(*state_, invocation, *answers_);
      return true;
    }
    // Off the main thread: a command may wait on a lock.
    pool_->post([state = state_, call = invocation] { run_command(*state, call); });
    return true;
  }

  void on_exit() override { cookies_->save_and_wait(); }

 private:
  static std::filesystem::path data_folder(FacilityHost& host) {
    const auto& identifier = host.context().config.identity.identifier;
    // Joined with an empty identifier, the path would be the shared application-data folder
    // itself, and setup() would make that one private and put the cookie file in it.
    if (identifier.empty()) throw std::runtime_error("the application identifier is empty");
    try {
      return host.local_app_data_dir() / identifier;
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("cannot find the local application-data folder: ") + e.what());
    }
  }

  // Declared before cookies_, whose initialiser reads options_.clock: members are initialised in
  // the order of their declaration.
  HttpFacilityOptions options_;
  std::shared_ptr<CookieStore> cookies_;
  // The thread that writes body chunks into their answers, off the main thread and the network's.
  std::unique_ptr<base::WorkerPool> answers_;
  std::unique_ptr<TransferEngine> engine_;
  std::shared_ptr<EngineLink> link_;
  std::shared_ptr<HttpState> state_;
  base::WorkerPool* pool_ = nullptr;  // the host's; only handle() posts to it
};

}  // namespace

// Joined by the compiler as adjacent literals, so ZEKO_HTTP_VERSION has to be a string literal.
std::string default_user_agent() { return "zeko-http/" ZEKO_HTTP_VERSION; }

FacilityPtr make_http_facility(HttpFacilityOptions options) {
  return std::make_unique<HttpFacility>(std::move(options));
}

}  // namespace zeko::facilities
