// The strtod/snprintf conversions the browser build uses, held to the standard library's answers.
#include "platform/core/float_chars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One read's outcome. The end is kept as an offset because the text is a temporary that is gone
// once parse returns.
struct Parsed {
  std::errc error;
  std::size_t used;
  double value;
};

template <class T>
Parsed parse(const std::string& text, bool portable, std::chars_format format) {
  T value = T(-7);  // left as it is on a failure
  const char* end = text.data() + text.size();
  const auto result = portable ? sw::portableFloatFromChars(text.data(), end, value, format)
                               : std::from_chars(text.data(), end, value, format);
  // Widening a float to double is exact, so comparing the doubles later compares the floats
  // themselves.
  return {result.ec, static_cast<std::size_t>(result.ptr - text.data()), static_cast<double>(value)};
}

TEST(FloatChars, ReadsAsTheStandardLibraryDoes) {
  using F = std::chars_format;
  struct Case {
    const char* text;
    F format;
  };
  // Refusals count as much as values: std::from_chars takes neither leading space nor a plus sign,
  // stops "1e-3x" after 4 characters, and reads just the "0" of "0x1p3" in the general format.
  // "1p3" as hex is 1 times 2 to the 3rd, 8.
  for (const Case& c :
       {Case{"0.5", F::general}, Case{"-12.25e3", F::general}, Case{"1e-3x", F::general}, Case{"  1", F::general},
        Case{"+1", F::general}, Case{"", F::general}, Case{"-", F::general}, Case{"abc", F::general},
        Case{"0x1p3", F::general}, Case{"1p3", F::hex}, Case{"-1.8p1", F::hex}, Case{"1e999", F::general},
        Case{"inf", F::general}, Case{"nan", F::general}, Case{".5", F::general}, Case{"5.", F::general}}) {
    for (bool isFloat : {false, true}) {
      const Parsed want = isFloat ? parse<float>(c.text, false, c.format) : parse<double>(c.text, false, c.format);
      const Parsed got = isFloat ? parse<float>(c.text, true, c.format) : parse<double>(c.text, true, c.format);
      const std::string what = std::string("\"") + c.text + "\" as " + (isFloat ? "float" : "double");
      EXPECT_EQ(got.error, want.error) << what;
      EXPECT_EQ(got.used, want.used) << what;
      // A NaN is unequal even to itself, so for "nan" the error and the length read have to do.
      if (want.error == std::errc{} && !std::isnan(want.value)) {
        EXPECT_EQ(got.value, want.value) << what;
      }
    }
  }
}

TEST(FloatChars, WritesTheShortestTextThatReadsBack) {
  for (float value : {0.0f, 1.0f, 0.1f, -2.5f, 1.0f / 3.0f, 123456.79f, 1e-20f, 3.4e38f, 16777216.0f}) {
    char want[32], got[32];
    const auto a = std::to_chars(want, want + sizeof want, value);
    const auto b = sw::portableFloatToChars(got, got + sizeof got, value);
    ASSERT_EQ(b.ec, std::errc{});
    // Neither conversion ends its text with a null character, so the strings are built from the
    // returned end pointers.
    const std::string portable(got, b.ptr);
    EXPECT_EQ(portable, std::string(want, a.ptr));
  }
  // "0.125" needs five characters and there is room for two.
  char tiny[2];
  EXPECT_EQ(sw::portableFloatToChars(tiny, tiny + sizeof tiny, 0.125f).ec, std::errc::value_too_large);
}

}  // namespace
