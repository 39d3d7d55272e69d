/*
 * Matches content against a fixed table of byte signatures, then tries HTML, XML and a script's
 * "#!" in that order, and returns the first fit. Signatures are read at fixed offsets, while the
 * HTML and XML tests first skip leading white space. The verdict is a view of a string literal, so
 * it outlives the bytes it was drawn from.
 */
#include "scheme/content_sniffer.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/ascii.hpp"

namespace zeko::scheme {
namespace {

using namespace std::string_view_literals;

struct Piece {
  std::size_t offset = 0;
  std::string_view bytes;  // empty: no second piece
};

// Both pieces must match. RIFF files need the second: WebP and WAV share bytes 0 to 3 and are told
// apart at byte 8, so "RIFF", four more bytes and "WAVE" fail the image/webp row and fit
// audio/wav.
struct Signature {
  std::string_view type;
  Piece first;
  Piece second;
};

// Published signatures. Adjacent literals keep a hex escape from swallowing the letters after it.
constexpr std::array kSignatures{
    Signature{"image/png", {0, "\x89PNG"sv}, {}},
    Signature{"image/gif", {0, "GIF87a"sv}, {}},
    Signature{"image/gif", {0, "GIF89a"sv}, {}},
    Signature{"image/jpeg", {0, "\xFF\xD8\xFF"sv}, {}},
    Signature{"image/webp", {0, "RIFF"sv}, {8, "WEBP"sv}},
    Signature{"image/bmp", {0, "BM"sv}, {}},
    Signature{"image/vnd.microsoft.icon", {0, "\x00\x00\x01\x00"sv}, {}},
    Signature{"application/pdf", {0, "%PDF-"sv}, {}},
    Signature{"application/zip", {0, "PK\x03\x04"sv}, {}},
    Signature{"application/gzip", {0, "\x1F\x8B\x08"sv}, {}},
    Signature{"application/vnd.ms-office", {0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv}, {}},
    Signature{"font/woff", {0, "wOFF"sv}, {}},
    Signature{"font/woff2", {0, "wOF2"sv}, {}},
    Signature{"font/ttf", {0, "\x00\x01\x00\x00"sv}, {}},
    Signature{"font/otf", {0, "OTTO"sv}, {}},
    Signature{"audio/mpeg", {0, "ID3"sv}, {}},
    Signature{"video/mp4", {4, "ftyp"sv}, {}},
    Signature{"audio/ogg", {0, "OggS"sv}, {}},
    Signature{"audio/wav", {0, "RIFF"sv}, {8, "WAVE"sv}},
    Signature{"application/wasm", {0, "\x00" "asm"sv}, {}},
    Signature{"application/x-executable", {0, "\x7F" "ELF"sv}, {}},
    Signature{"application/vnd.microsoft.portable-executable", {0, "MZ"sv}, {}},
};

// Each must be followed by a space or ">".
constexpr std::array kHtmlOpenings{
    "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv, "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv, "<DIV"sv,  "<FONT"sv, "<TABLE"sv,
    "<A"sv,             "<STYLE"sv, "<TITLE"sv, "<B"sv,     "<BODY"sv,   "<BR"sv, "<P"sv,   "<!--"sv,
};

bool has_piece(std::string_view content, const Piece& piece) noexcept {
  // The offset is clamped because substr throws past the end, which would terminate the program in
  // a noexcept function. Three bytes tested for "ftyp" at 4 give an empty view and no match.
  return piece.bytes.empty() || content.substr(std::min(piece.offset, content.size())).starts_with(piece.bytes);
}

std::string_view skip_html_space(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size() && base::is_ascii_whitespace(text[i])) ++i;
  return text.substr(i);
}

bool is_html(std::string_view content) noexcept {
  const std::string_view text = skip_html_space(content);
  for (std::string_view opening : kHtmlOpenings) {
    // Strictly longer, so that the byte after the opening exists. "<BODY>" meets "<B" first, where
    // the next byte is "O"; the search goes on until "<BODY" followed by ">" fits.
    if (text.size() > opening.size() && base::ascii_istarts_with(text, opening)) {
      const char next = text[opening.size()];
      if (next == ' ' || next == '>') return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> bytes) noexcept {
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (const Signature& signature : kSignatures)
    if (has_piece(content, signature.first) && has_piece(content, signature.second)) return signature.type;
  if (is_html(content)) return "text/html";
  if (skip_html_space(content).starts_with("<?xml")) return "text/xml";
  // Tested on the untrimmed content: "#!" counts only at byte 0.
  if (content.starts_with("#!")) return "application/x-sh";
  return std::nullopt;
}

}  // namespace zeko::scheme
