// Replays a corpus without libFuzzer, so that CI (gcc, no fuzzer runtime) still runs every target:
// each file of the corpus folders once, then a fixed number of deterministic mutations of them.
//
//   <replay> [--mutations=N] [--seed=S] [--dict=FILE] [--last-input=FILE] [--dump=K] DIR|FILE...
//
// --last-input writes each input there before it runs, so that a crash leaves it behind;
// --dump=K writes mutation K to standard output instead of running anything.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_target.hpp"

namespace {

using namespace std::string_view_literals;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Applied once after all steps of a mutation; corpus files themselves run at their full size.
constexpr std::size_t kMaxMutatedSize = 8192;

// The optional fields tell "not given" from a value, so --dump=0 selects the dump mode while
// leaving the option out does not.
struct Options {
  std::uint64_t mutations = 2000;
  std::uint64_t seed = 1;
  std::optional<fs::path> dict;
  std::optional<fs::path> last_input;
  std::optional<std::uint64_t> dump;
  std::vector<fs::path> inputs;
};

// An empty file gives an empty input. A file that cannot be opened throws, which main turns into
// exit code 2.
Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns -1 for anything but a hex digit, so callers test for >= 0 before combining two digits.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The libFuzzer dictionary form: one quoted token a line, optionally named (name="token"), with
// \\, \" and \xNN escapes; "#" starts a comment line.
std::vector<Bytes> read_dictionary(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<Bytes> tokens;
  std::string line;
  while (std::getline(in, line)) {
    // The token spans from the first quote to the last one on the line, so an escaped quote in
    // between stays inside it. A lone quote makes both positions equal, and the line is skipped.
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    if (line.starts_with('#') || open == std::string::npos || close <= open) continue;
    Bytes token;
    for (std::size_t i = open + 1; i < close; ++i) {
      // The bound keeps the escaped character before the closing quote; a backslash that is the
      // last character of the token is kept as it is.
      if (line[i] == '\\' && i + 1 < close) {
        const char next = line[i + 1];
        // Both digits must lie inside the token: \x4a gives 4 * 16 + 10 = 74. Otherwise the escape
        // falls through to the plain rule below, so \xg becomes the two bytes "x" and "g".
        if (next == 'x' && i + 3 < close && hex_digit(line[i + 2]) >= 0 && hex_digit(line[i + 3]) >= 0) {
          token.push_back(static_cast<std::uint8_t>(hex_digit(line[i + 2]) * 16 + hex_digit(line[i + 3])));
          // Three here and one from the loop header step over the four characters of the escape.
          i += 3;
          continue;
        }
        // Any other escaped character stands for itself, which covers the backslash and the quote.
        token.push_back(static_cast<std::uint8_t>(next));
        ++i;
        continue;
      }
      token.push_back(static_cast<std::uint8_t>(line[i]));
    }
    if (!token.empty()) tokens.push_back(std::move(token));
  }
  return tokens;
}

// Folders are read one level deep. A path that is not a folder is taken as a file, so a missing
// one throws when it is read.
std::vector<Bytes> read_corpus(const std::vector<fs::path>& inputs) {
  std::vector<fs::path> files;
  for (const fs::path& input : inputs) {
    if (fs::is_directory(input)) {
      for (const auto& entry : fs::directory_iterator(input))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.push_back(input);
    }
  }
  // The mutator picks corpus entries by index, so this order is part of what a seed reproduces.
  std::sort(files.begin(), files.end());  // the same order on every machine
  std::vector<Bytes> corpus;
  for (const fs::path& file : files) corpus.push_back(read_file(file));
  return corpus;
}

// Mutations in the manner of libFuzzer's, driven by a generator whose sequence the standard fixes.
class Mutator {
 public:
  Mutator(std::uint64_t seed, const std::vector<Bytes>& corpus, const std::vector<Bytes>& dictionary)
      : random_(seed), corpus_(corpus), dictionary_(dictionary) {}

  // Works on a copy of a corpus entry, or on empty data without a corpus, and applies one to four
  // steps. Every call moves the generator on, so the result depends on all calls before it.
  Bytes next() {
    Bytes data = corpus_.empty() ? Bytes{} : corpus_[below(corpus_.size())];
    const std::uint64_t steps = 1 + below(4);
    for (std::uint64_t i = 0; i < steps; ++i) mutate(data);
    if (data.size() > kMaxMutatedSize) data.resize(kMaxMutatedSize);
    return data;
  }

 private:
  // Gives 0 to n - 1. For n == 0 it returns 0 without drawing, which avoids a modulo by zero.
  std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : random_() % n; }
  std::uint8_t byte() { return static_cast<std::uint8_t>(random_()); }

  // The position can equal data.size(), so a piece may also be appended, and empty data is fine.
  void insert(Bytes& data, const Bytes& piece) {
    data.insert(data.begin() + static_cast<std::ptrdiff_t>(below(data.size() + 1)), piece.begin(), piece.end());
  }

  void mutate(Bytes& data) {
    // The sv suffix keeps the length of the literal; built from a plain pointer, the view would
    // end at the leading NUL and be empty.
    static constexpr std::string_view kInteresting = "\0\xFF\x7F\x80%/\\;=\"\n\r\t .*:|?#<>,[]{}0"sv;
    switch (below(10)) {
      case 0:
        if (!data.empty()) data[below(data.size())] ^= static_cast<std::uint8_t>(1U << below(8));
        break;
      case 1:
        if (!data.empty()) data[below(data.size())] = byte();
        break;
      case 2:
        insert(data, {byte()});
        break;
      case 3:
        insert(data, {static_cast<std::uint8_t>(kInteresting[below(kInteresting.size())])});
        break;
      case 4:
        if (!data.empty()) {
          const std::uint64_t at = below(data.size());
          // Counts at least one byte and never past the end: with 10 bytes and at = 7, min(16, 3)
          // = 3 gives a count of 1 to 3.
          const std::uint64_t count = 1 + below(std::min<std::uint64_t>(16, data.size() - at));
          data.erase(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + count));
        }
        break;
      case 5:
        if (!data.empty()) {
          const std::uint64_t at = below(data.size());
          const std::uint64_t count = 1 + below(std::min<std::uint64_t>(64, data.size() - at));
          // A copy is needed, because a vector must not be given a range of its own elements to
          // insert.
          const Bytes piece(data.begin() + static_cast<std::ptrdiff_t>(at),
                            data.begin() + static_cast<std::ptrdiff_t>(at + count));
          insert(data, piece);
        }
        break;
      case 6:
        if (!dictionary_.empty()) insert(data, dictionary_[below(dictionary_.size())]);
        break;
      case 7:
        if (!corpus_.empty()) {
          // Joins a prefix of this input to a suffix of another corpus entry; either part may be
          // empty. The entry cannot alias data, which is a copy.
          const Bytes& other = corpus_[below(corpus_.size())];
          data.resize(below(data.size() + 1));
          const std::uint64_t from = below(other.size() + 1);
          data.insert(data.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        }
        break;
      case 8:
        // C++ leaves the order of the two draws open, but swapping is symmetric, so the result is
        // the same either way. Both may hit one index and change nothing.
        if (data.size() > 1) std::swap(data[below(data.size())], data[below(data.size())]);
        break;
      default:
        data.resize(below(data.size() + 1));
        break;
    }
  }

  std::mt19937_64 random_;
  // References, not copies: the corpus and the dictionary must outlive the mutator.
  const std::vector<Bytes>& corpus_;
  const std::vector<Bytes>& dictionary_;
};

// A repeated option overrides the earlier one, and an argument without a leading "--" is an input
// path. A number without digits makes std::stoull throw, which ends in exit code 2.
Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&](std::string_view name) { return std::string(arg.substr(name.size())); };
    if (arg.starts_with("--mutations=")) options.mutations = std::stoull(value("--mutations="));
    else if (arg.starts_with("--seed=")) options.seed = std::stoull(value("--seed="));
    else if (arg.starts_with("--dict=")) options.dict = value("--dict=");
    else if (arg.starts_with("--last-input=")) options.last_input = value("--last-input=");
    else if (arg.starts_with("--dump=")) options.dump = std::stoull(value("--dump="));
    else if (arg.starts_with("--")) throw std::runtime_error("unknown option " + std::string(arg));
    else options.inputs.emplace_back(arg);
  }
  if (options.inputs.empty()) throw std::runtime_error("no corpus given");
  return options;
}

void run_one(const Bytes& data, const std::optional<fs::path>& last_input) {
  if (last_input) {
    // The stream closes at the end of this block, before the target runs, so the bytes are in the
    // file even if the target aborts. Truncating removes the tail of a longer earlier input.
    std::ofstream out(*last_input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  LLVMFuzzerTestOneInput(data.data(), data.size());
}

}  // namespace

// Returns 0 after a full run or a dump and 2 on a standard exception, including one that escapes
// the target. A failed fuzz check aborts instead and does not come back here.
int main(int argc, char** argv) {
  try {
    const Options options = parse_options(argc, argv);
    const std::vector<Bytes> corpus = read_corpus(options.inputs);
    const std::vector<Bytes> dictionary = options.dict ? read_dictionary(*options.dict) : std::vector<Bytes>{};
    Mutator mutator(options.seed, corpus, dictionary);

    if (options.dump) {
      Bytes data;
      // K counts from 0, so --dump=2 calls next() three times and writes the third result. Corpus,
      // seed and dictionary must be those of the run being reproduced.
      for (std::uint64_t k = 0; k <= *options.dump; ++k) data = mutator.next();
      std::cout.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
      return 0;
    }
    for (const Bytes& data : corpus) run_one(data, options.last_input);
    for (std::uint64_t k = 0; k < options.mutations; ++k) run_one(mutator.next(), options.last_input);
    std::printf("replayed %zu corpus files and %llu mutations\n", corpus.size(),
                static_cast<unsigned long long>(options.mutations));
    // Reached only when every input has returned; a file still there points to the input that
    // stopped the run.
    if (options.last_input) fs::remove(*options.last_input);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "replay: %s\n", e.what());
    return 2;
  }
}
