// zeko_bench_assets [<key>...]   (default: /main.js, then every file of the web root)
// Times EmbeddedScheme::serve for one file against a memcpy of the same decoded bytes, side by
// side in interleaved rounds, and prints the median time of each and their ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/embedded_assets.hpp"
#include "scheme/embedded_scheme.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using zeko::scheme::EmbeddedScheme;
using zeko::scheme::SchemeRequest;

// Odd, so median takes a true middle value: with 9 rounds v[4] has four times on either side.
constexpr int kRounds = 9;
constexpr double kRoundSeconds = 0.05;

// Called through a volatile pointer so the copy cannot be optimised away.
void* (*volatile g_copy)(void*, const void*, std::size_t) = std::memcpy;

// Reads the clock once before and once after the whole batch, so its cost is spread over all the
// calls. The result is a mean, loop overhead included.
template <typename F>
double ns_per_call(F&& f, long calls) {
  const auto start = Clock::now();
  for (long i = 0; i < calls; ++i) f();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(calls);
}

// Doubles the batch from 1 until it lasts kRoundSeconds, here 5e7 ns. A call of 1000 ns stops at
// 65536 calls (65.5 ms), since 32768 take only 32.8 ms.
template <typename F>
long calls_per_round(F&& f) {
  long calls = 1;
  while (ns_per_call(f, calls) * static_cast<double>(calls) < kRoundSeconds * 1e9) calls *= 2;
  return calls;
}

// Takes the vector by value because sorting reorders it. It must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Result {
  double serve_ns;
  double copy_ns;
};

Result measure(const EmbeddedScheme& scheme, const std::string& url, const std::vector<std::uint8_t>& decoded) {
  SchemeRequest request;
  request.url = url;
  std::size_t sink = 0;
  auto serve = [&] { sink += scheme.serve(request).body.size(); };
  std::vector<std::uint8_t> target(decoded.size());
  auto copy = [&] {
    g_copy(target.data(), decoded.data(), decoded.size());
    // Reads one copied byte at a place that depends on the sum so far, so the result of the copy
    // is used.
    sink += target[sink % std::max<std::size_t>(target.size(), 1)];
  };
  const long serve_calls = calls_per_round(serve);
  const long copy_calls = calls_per_round(copy);
  std::vector<double> serve_ns, copy_ns;
  // The call counts are fixed before this loop, and the two sides alternate within it, so a slow
  // drift in machine speed falls on both alike.
  for (int r = 0; r < kRounds; ++r) {
    serve_ns.push_back(ns_per_call(serve, serve_calls));
    copy_ns.push_back(ns_per_call(copy, copy_calls));
  }
  if (sink == 42) std::puts("");  // keeps sink alive
  return {median(serve_ns), median(copy_ns)};
}

}  // namespace

int main(int argc, char** argv) {
  const auto table = zeko::assets::embedded_assets();
  const EmbeddedScheme scheme(table, std::string(zeko::scheme::kPageOrigin));

  std::vector<std::string> keys;
  for (int i = 1; i < argc; ++i) keys.emplace_back(argv[i]);
  if (keys.empty()) {
    keys.emplace_back("/main.js");
    for (const auto& entry : table.entries())
      if (entry.key != "/main.js") keys.emplace_back(entry.key);
  }

  std::printf("%-26s %9s %9s %12s %12s %8s\n", "file", "stored", "decoded", "answer ns", "memcpy ns", "ratio");
  for (const std::string& key : keys) {
    // The entry gives the stored size and read gives the decoded bytes, so both are needed. An
    // unknown key ends the run with status 1, after the rows already printed.
    const zeko::assets::AssetEntry* entry = table.find(key);
    const auto decoded = table.read(key);
    if (entry == nullptr || !decoded) {
      std::fprintf(stderr, "%s: not in the web root's table\n", key.c_str());
      return 1;
    }
    const Result r = measure(scheme, std::string(zeko::scheme::kPageOrigin) + key, *decoded);
    std::printf("%-26s %9zu %9zu %12.0f %12.0f %8.1f\n", key.c_str(), entry->brotli.size(), decoded->size(), r.serve_ns,
                r.copy_ns, r.serve_ns / r.copy_ns);
  }
  return 0;
}
