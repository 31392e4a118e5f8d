// Reals as text and back, for the scenario runner's lines and reports: the
// shortest text that reads back as the same value, as std::to_chars writes
// it, and a whole field read as std::from_chars does. Where the C++ library
// lacks the floating-point forms of those (libc++ before 17), the same
// texts come from printf and strtod.
#pragma once
#include <string>
#include <string_view>

std::string RealText(double v);
std::string RealText(float v);
// The whole of s as a decimal real ([-]digits[.digits][e[+|-]digits]);
// false when it is anything else or out of range.
bool ReadReal(std::string_view s, double* v);

// The printf and strtod forms, built everywhere so that the tests hold them
// to the library's.
std::string PortableRealText(double v);
std::string PortableRealText(float v);
bool PortableReadReal(std::string_view s, double* v);
