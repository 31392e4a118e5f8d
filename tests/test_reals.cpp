// Reals as text: the printf and strtod forms the game falls back on where
// the C++ library has no floating-point to_chars and from_chars give the
// very texts and values the library's do, so the scenario runner's reports
// are the same on every platform.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "state/reals.h"

namespace {

template <typename T>
std::string Library(T v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the string is cut at end. A failed conversion gives
  // "?", which then fails the comparison instead of passing unseen.
  return ec == std::errc{} ? std::string(buf, end) : std::string("?");
}

TEST(Reals, PortableTextIsTheLibrarys) {
  const double doubles[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.5,
                            100.0,
                            1e20,
                            1e21,
                            1e22,
                            123456789,
                            0.1,
                            0.2,
                            1.0 / 3,
                            2.0 / 3,
                            1e-5,
                            1.5e-7,
                            1e-300,
                            5e-324,
                            1.7976931348623157e308,
                            12.25,
                            -3.75,
                            1234.5,
                            1e16,
                            9007199254740993.0,
                            0.000123,
                            4.35,
                            -8421.125,
                            57.29577951308232,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (const double v : doubles) EXPECT_EQ(PortableRealText(v), Library(v)) << v;
  const float floats[] = {0.0f,       -0.0f,         1.0f,   90.0f,    359.99f, 0.1f,
                          1e10f,      3.4028235e38f, 1e-45f, 123.456f, -22.5f,  1.0f / 3,
                          45.000004f, 270.0f,        1e7f,   1e8f};
  for (const float v : floats) EXPECT_EQ(PortableRealText(v), Library(v)) << v;
  // Every heading a scenario turns through, at the game's own steps.
  for (int i = -3600; i <= 3600; ++i) {
    // Headings from -360 to 360. The product is rounded to float, so it need not be the float
    // nearest to the decimal, and its shortest text can run to more digits.
    const float h = static_cast<float>(i) * 0.1f;
    EXPECT_EQ(PortableRealText(h), Library(h)) << h;
  }
}

TEST(Reals, PortableReadingIsTheLibrarys) {
  struct Case {
    const char* text;
    bool read;
  };
  // The whole text must be a number: a leading minus is read, but a plus, spaces, hex, inf and nan
  // are refused, and so is 1e400, which overflows a double.
  const Case cases[] = {
      {"0", true},     {"-0", true},     {"12.5", true}, {".5", true},     {"5.", true},
      {"-3.25", true}, {"1e3", true},    {"1E-3", true}, {"2.5e+2", true}, {"1e400", false},
      {"", false},     {"-", false},     {".", false},   {"+1", false},    {" 1", false},
      {"1 ", false},   {"1e", false},    {"1e+", false}, {"0x10", false},  {"inf", false},
      {"nan", false},  {"1.2.3", false}, {"--1", false}, {"1,5", false},   {"e5", false},
  };
  for (const Case& c : cases) {
    // No accepted text means -99, so if just one reader returns true without storing a value, the
    // comparison below fails.
    double portable = -99, library = -99;
    EXPECT_EQ(PortableReadReal(c.text, &portable), c.read) << c.text;
    if (!c.read) continue;
    EXPECT_TRUE(ReadReal(c.text, &library)) << c.text;
    EXPECT_EQ(portable, library) << c.text;
    // -0.0 == 0.0 holds, so only the sign bit shows whether "-0" kept its minus.
    EXPECT_EQ(std::signbit(portable), std::signbit(library)) << c.text;
  }
}

}  // namespace
