#include "net/cookies/cookie_date.hpp"

#include <array>
#include <cstdio>
#include <vector>

#include "base/ascii.hpp"

namespace zeko::net {
namespace {

using namespace std::chrono;

// delimiter = %x09 / %x20-2F / %x3B-40 / %x5B-60 / %x7B-7E
bool is_delimiter(unsigned char c) {
  return c == 0x09 || (c >= 0x20 && c <= 0x2f) || (c >= 0x3b && c <= 0x40) || (c >= 0x5b && c <= 0x60) ||
         (c >= 0x7b && c <= 0x7e);
}

bool digit_at(std::string_view s, std::size_t i) { return i < s.size() && base::is_ascii_digit(s[i]); }

// Reads between min and max digits at pos (greedy); nullopt when fewer than min.
std::optional<int> read_digits(std::string_view s, std::size_t& pos, std::size_t min, std::size_t max) {
  std::size_t n = 0;
  int value = 0;
  while (n < max && digit_at(s, pos + n)) {
    value = value * 10 + (s[pos + n] - '0');
    ++n;
  }
  if (n < min) return std::nullopt;
  pos += n;
  return value;
}

// What follows a numeric production: nothing, or a non-digit and then anything.
bool rest_ok(std::string_view s, std::size_t pos) { return pos >= s.size() || !base::is_ascii_digit(s[pos]); }

// time = hms-time ( non-digit *OCTET ); hms-time = time-field ":" time-field ":" time-field
std::optional<std::array<int, 3>> match_time(std::string_view token) {
  std::size_t pos = 0;
  std::array<int, 3> fields{};
  for (int i = 0; i < 3; ++i) {
    const auto field = read_digits(token, pos, 1, 2);
    if (!field) return std::nullopt;
    fields[static_cast<std::size_t>(i)] = *field;
    if (i < 2) {
      if (pos >= token.size() || token[pos] != ':') return std::nullopt;
      ++pos;
    }
  }
  if (!rest_ok(token, pos)) return std::nullopt;
  return fields;
}

std::optional<int> match_number(std::string_view token, std::size_t min, std::size_t max) {
  std::size_t pos = 0;
  const auto value = read_digits(token, pos, min, max);
  if (!value || !rest_ok(token, pos)) return std::nullopt;
  return value;
}

constexpr std::array<std::string_view, 12> kMonths{"jan", "feb", "mar", "apr", "may", "jun",
                                                   "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<std::string_view, 7> kWeekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::optional<int> match_month(std::string_view token) {
  if (token.size() < 3) return std::nullopt;
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (base::ascii_iequals(token.substr(0, 3), kMonths[i])) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

std::optional<Seconds> make_time(int y, int mo, int d, int h, int mi, int s) {
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!date.ok()) return std::nullopt;
  return sys_days{date} + hours{h} + minutes{mi} + seconds{s};
}

}  // namespace

std::optional<Seconds> parse_cookie_date(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_delimiter(static_cast<unsigned char>(text[i]))) ++i;
    const auto start = i;
    while (i < text.size() && !is_delimiter(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }

  std::optional<std::array<int, 3>> time;
  std::optional<int> day_of_month, month_value, year_value;
  for (const auto token : tokens) {
    if (!time) {
      if (auto t = match_time(token)) { time = t; continue; }
    }
    if (!day_of_month) {
      if (auto d = match_number(token, 1, 2)) { day_of_month = d; continue; }
    }
    if (!month_value) {
      if (auto m = match_month(token)) { month_value = m; continue; }
    }
    if (!year_value) {
      if (auto y = match_number(token, 2, 4)) { year_value = y; continue; }
    }
  }
  if (!time || !day_of_month || !month_value || !year_value) return std::nullopt;

  int y = *year_value;
  if (y >= 70 && y <= 99) y += 1900;
  else if (y >= 0 && y <= 69) y += 2000;
  const auto [hour, minute, second] = *time;
  if (*day_of_month < 1 || *day_of_month > 31 || y < 1601 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  return make_time(y, *month_value, *day_of_month, hour, minute, second);
}

std::string format_http_date(Seconds time) {
  const auto day_point = floor<days>(time);
  const year_month_day date{day_point};
  const hh_mm_ss clock{time - day_point};
  const weekday wd{day_point};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%s, %02u %s %04d %02d:%02d:%02d GMT", kWeekdays[wd.c_encoding()].data(),
                static_cast<unsigned>(date.day()), kMonthNames[static_cast<unsigned>(date.month()) - 1].data(),
                static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
  return buffer;
}

std::string format_utc_timestamp(Seconds time) {
  const auto day_point = floor<days>(time);
  const year_month_day date{day_point};
  const hh_mm_ss clock{time - day_point};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return buffer;
}

std::optional<Seconds> parse_utc_timestamp(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SSZ, nothing more, nothing less.
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == 'd' ? !base::is_ascii_digit(text[i]) : text[i] != kShape[i]) return std::nullopt;
  }
  const auto number = [text](std::size_t at, std::size_t len) {
    int v = 0;
    for (std::size_t k = at; k < at + len; ++k) v = v * 10 + (text[k] - '0');
    return v;
  };
  const int h = number(11, 2), mi = number(14, 2), s = number(17, 2);
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  return make_time(number(0, 4), number(5, 2), number(8, 2), h, mi, s);
}

Seconds earliest_time() { return sys_days{year{1601} / January / 1}; }
Seconds latest_time() { return sys_days{year{9999} / December / 31} + hours{23} + minutes{59} + seconds{59}; }

Seconds add_clamped(Seconds time, std::int64_t delta) {
  const auto latest = latest_time().time_since_epoch().count();
  const auto earliest = earliest_time().time_since_epoch().count();
  const auto base = time.time_since_epoch().count();
  if (delta > 0 && delta > latest - base) return latest_time();
  if (delta < 0 && delta < earliest - base) return earliest_time();
  return Seconds{seconds{base + delta}};
}

}  // namespace zeko::net
