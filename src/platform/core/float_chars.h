#pragma once
// Floating-point std::from_chars and std::to_chars. The C++ library of Debian's emscripten has
// only the integer ones; there the same results come from strtod/strtof and snprintf (built on
// every platform, so the desktop's tests hold them to the standard library's answers).
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace sw {

template <class T>
std::from_chars_result portableFloatFromChars(const char* first, const char* last, T& value,
                                              std::chars_format format = std::chars_format::general) {
  static_assert(std::is_floating_point_v<T>);
  // strtod takes more than from_chars does: leading spaces and '+', and "0x" in the general format.
  std::string text(first, last);
  const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == sign || std::isspace(static_cast<unsigned char>(text[sign])) || text[sign] == '+')
    return {first, std::errc::invalid_argument};
  std::size_t added = 0;
  if (format == std::chars_format::hex) {
    text.insert(sign, "0x");
    added = 2;
  } else if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X')) {
    text.resize(sign + 1);  // general format reads the "0" and stops
  }
  errno = 0;
  char* end = nullptr;
  const T read = std::is_same_v<T, float> ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
  const std::size_t used = static_cast<std::size_t>(end - text.c_str());
  if (used <= added) return {first, std::errc::invalid_argument};
  const char* stop = first + (used - added);
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = read;
  return {stop, std::errc{}};
}

// The shortest text that reads back as the same float.
inline std::to_chars_result portableFloatToChars(char* first, char* last, float value) {
  char text[32];
  int length = 0;
  for (int digits = 1; digits <= std::numeric_limits<float>::max_digits10; ++digits) {
    length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (!std::isfinite(value) || std::strtof(text, nullptr) == value) break;
  }
  if (length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, std::errc{}};
}

template <class T>
std::from_chars_result floatFromChars(const char* first, const char* last, T& value,
                                      std::chars_format format = std::chars_format::general) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value, format);
#else
  return portableFloatFromChars(first, last, value, format);
#endif
}

inline std::to_chars_result floatToChars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  return portableFloatToChars(first, last, value);
#endif
}

}  // namespace sw
