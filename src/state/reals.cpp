/*
 * Converts reals to their shortest round-trip text and parses decimal text back, by two routes.
 * The portable route prints with growing precision until the text reads back equal, and checks the
 * grammar itself before calling strtod. The library route uses to_chars and from_chars, and is
 * compiled only when the feature macro reports them; RealText and ReadReal then use it, otherwise
 * the portable one. A failed read leaves the caller's value untouched.
 */
#include "state/reals.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define TAZU_FLOAT_CHARCONV 1
#else
#define TAZU_FLOAT_CHARCONV 0
#endif

namespace {

// A float must be read as a float: strtod on 0.1 gives a double that differs from 0.1f widened, so
// the search would run on to needless digits.
template <typename T>
bool ReadsBack(const char* text, T v) {
  if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text, nullptr) == v;
  else return std::strtod(text, nullptr) == v;
}

// The fewest significant digits that read back, in printf's %e form, then
// written plain or with an exponent, whichever is shorter (plain on a tie).
template <typename T>
std::string Shortest(T v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return std::signbit(v) ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  // Nine significant digits identify any float and seventeen any double, so the loop below ends on
  // a text that reads back.
  constexpr int kMostDigits = sizeof(T) == sizeof(float) ? 9 : 17;
  char e[48] = {};
  for (int precision = 0; precision < kMostDigits; ++precision) {
    std::snprintf(e, sizeof e, "%.*e", precision, static_cast<double>(v));
    if (ReadsBack(e, v)) break;
  }
  const std::string scientific = e;
  const size_t at = scientific.find('e');
  const bool negative = scientific[0] == '-';
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < at; ++i)
    if (scientific[i] != '.') digits += scientific[i];
  const int exponent = std::atoi(scientific.c_str() + at + 1);
  const int n = static_cast<int>(digits.size());
  std::string plain = negative ? "-" : "";
  if (exponent >= 0) {
    // 1500 prints as 1.5e+03: digits 15, exponent 3, so two zeros are appended. 12.5 has digits
    // 125 and exponent 1, so the point goes after two digits.
    if (n <= exponent + 1) {
      plain += digits + std::string(static_cast<size_t>(exponent + 1 - n), '0');
    } else {
      const size_t whole = static_cast<size_t>(exponent) + 1;  // digits before the point
      plain += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  } else {
    plain += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  // 0.00015 ties with 1.5e-04 at seven characters and stays plain; 0.0001 loses to 1e-04.
  return plain.size() <= scientific.size() ? plain : scientific;
}

#if TAZU_FLOAT_CHARCONV
template <typename T>
std::string LibraryText(T v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc{} ? std::string(buf, end) : std::string("?");
}
#endif

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string PortableRealText(double v) { return Shortest(v); }
std::string PortableRealText(float v) { return Shortest(v); }

bool PortableReadReal(std::string_view s, double* v) {
  // strtod takes more than a decimal (spaces, a plus, hex, inf): the text
  // is held to the decimal form first.
  size_t i = 0, digits = 0;
  if (i < s.size() && s[i] == '-') ++i;
  for (; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponentDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != s.size()) return false;
  const std::string text(s);
  // strtod sets errno on a range error but never clears it, so a stale ERANGE would reject a good
  // number.
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return false;
  *v = read;
  return true;
}

#if TAZU_FLOAT_CHARCONV
std::string RealText(double v) { return LibraryText(v); }
std::string RealText(float v) { return LibraryText(v); }
bool ReadReal(std::string_view s, double* v) {
  double read = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), read);
  // from_chars stops at the first character it cannot use, so 1.5x is refused by the end check.
  if (ec != std::errc{} || end != s.data() + s.size()) return false;
  *v = read;
  return true;
}
#else
std::string RealText(double v) { return PortableRealText(v); }
std::string RealText(float v) { return PortableRealText(v); }
bool ReadReal(std::string_view s, double* v) { return PortableReadReal(s, v); }
#endif
