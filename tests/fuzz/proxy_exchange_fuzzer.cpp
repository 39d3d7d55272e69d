// The page-origin proxy's side of one connection, on any bytes a local process may send before
// and after the password: whatever the bytes and however they are cut into reads, the same
// requests reach the serving steps and the same bytes go back. Input fields: the reads, in order.

#include <string>
#include <vector>

#include "fuzz_target.hpp"
#include "platform/origin_proxy/proxy_exchange.hpp"

namespace {

using namespace zeko;
using zeko::fuzz::field;

struct Run {
  std::vector<std::string> served;  // method and URL of each request handed on
  std::string output;
};

void serve_waiting(platform::origin_proxy::ProxyExchange& exchange, Run& run) {
  while (auto request = exchange.take_request()) {
    ZEKO_FUZZ_CHECK(request->url.starts_with("http://zeko.localhost"));
    ZEKO_FUZZ_CHECK(request->body.empty());
    run.served.push_back(request->method + " " + request->url);
    const std::string body = request->url;
    exchange.answer({200, {{"Content-Type", "text/plain"}}, {body.begin(), body.end()}});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const platform::origin_proxy::ProxyGate gate("zeko.localhost", "zeko", "fuzz");
  const auto reads = fuzz::split_fields(fuzz::as_text(data, size));

  Run piecewise;
  platform::origin_proxy::ProxyExchange cut(gate);
  std::string whole_input;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    const std::string_view bytes = field(reads, i);
    whole_input.append(bytes);
    const bool was_closing = cut.closing();
    cut.receive(bytes);
    serve_waiting(cut, piecewise);
    const std::string out = cut.take_output();
    if (was_closing) ZEKO_FUZZ_CHECK(out.empty());
    piecewise.output += out;
  }

  Run at_once;
  platform::origin_proxy::ProxyExchange whole(gate);
  whole.receive(whole_input);
  serve_waiting(whole, at_once);
  at_once.output = whole.take_output();

  ZEKO_FUZZ_CHECK(piecewise.served == at_once.served);
  ZEKO_FUZZ_CHECK(piecewise.output == at_once.output);
  ZEKO_FUZZ_CHECK(cut.closing() == whole.closing());
  ZEKO_FUZZ_CHECK(at_once.output.empty() || at_once.output.starts_with("HTTP/1.1 "));
  return 0;
}
