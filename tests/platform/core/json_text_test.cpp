// The data files' reader must take exactly what nlohmann's parser takes and give the same values,
// down to whether an integer is signed: the loaders check those kinds.
#include "platform/core/json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

struct Case {
  const char* name;
  std::string text;
};

void expectSameAsNlohmann(const Case& c) {
  SCOPED_TRACE(c.name);
  nlohmann::json expected;
  bool takes = true;
  try {
    expected = nlohmann::json::parse(c.text);
  } catch (const nlohmann::json::exception&) {
    takes = false;
  }
  nlohmann::json got;
  std::string problem;
  ASSERT_EQ(sw::parseJsonText(c.text, got, problem), takes) << problem;
  if (!takes) {
    EXPECT_FALSE(problem.empty());
    return;
  }
  EXPECT_EQ(got, expected);
  // Equal values may still differ in kind (5 as signed or unsigned, 1 as integer or 1.0). The one
  // difference allowed: "-0" reads as an unsigned zero, which no reader can tell from a signed one.
  EXPECT_EQ(got.dump(), expected.dump());
  const auto kinds = [](const nlohmann::json& j) {
    std::string out;
    const auto walk = [&](const auto& self, const nlohmann::json& v) -> void {
      const bool zero = v.is_number_integer() && v.get<std::int64_t>() == 0;
      out += zero ? "0" : std::to_string(static_cast<int>(v.type()));
      if (v.is_structured())
        for (const auto& child : v) self(self, child);
    };
    walk(walk, j);
    return out;
  };
  EXPECT_EQ(kinds(got), kinds(expected));
}

// A text of a building template's size, longer than the parser kept between files reads.
std::string manyObjects(int count) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < count; ++i)
    text += std::string(i ? "," : "") + R"({"name": "Brick)" + std::to_string(i) + R"(", "position": [)" +
            std::to_string(i * 0.25) + ", -1, 3e2]}";
  return text + "]}";
}

TEST(JsonText, TakesAndRefusesWhatNlohmannDoes) {
  const std::string longText = manyObjects(5000);
  const Case cases[] = {
      {"a long text", longText},
      {"a long text cut off", longText.substr(0, longText.size() - 1)},
      {"a scene-like object", R"({"objects": [{"name": "A", "position": [1.5, -2, 3e2], "active": false}]})"},
      {"integers of both signs and sizes",
       "[0, 7, -7, 9223372036854775807, -9223372036854775808, 18446744073709551615]"},
      {"an integer beyond 64 bits", "[18446744073709551616, -9223372036854775809]"},
      {"minus zero", "[-0, -0.0, 0.0]"},
      {"floats at the edges",
       "[1e-320, 2.2250738585072014e-308, 1.7976931348623157e308, 0.1, 123456789012345678901234]"},
      {"a float out of range", "[1e999]"},
      {"the later of two equal keys", R"({"a": 1, "b": 2, "a": 3})"},
      {"escapes", R"(["\u0000\"\\\/\b\f\n\r\t", "\u00e9\ud83d\ude00"])"},
      {"a lone high surrogate", R"(["\ud800"])"},
      {"a lone low surrogate", R"(["\udc00"])"},
      {"bytes that are not UTF-8", "[\"\xff\xfe\"]"},
      {"a control character in a text", "[\"a\nb\"]"},
      {"a byte order mark", "\xEF\xBB\xBF{\"a\": 1}"},
      {"white space around", " \t\r\n{ } \n"},
      {"a scalar alone", "42"},
      {"nothing", ""},
      {"a trailing comma", "[1, 2,]"},
      {"text after the value", "{} {}"},
      {"a comment", "{/* no */}"},
      {"single quotes", "['a']"},
      {"a leading zero", "[012]"},
      {"a cut-off text", R"({"objects": [)"},
      {"nesting deeper than simdjson goes", std::string(3000, '[') + std::string(3000, ']')},
  };
  for (const Case& c : cases) expectSameAsNlohmann(c);
}

TEST(JsonText, SaysWhereTheFaultIs) {
  nlohmann::json out;
  std::string problem;
  EXPECT_FALSE(sw::parseJsonText("{\n  \"a\": [1, 2,]\n}", out, problem));
  EXPECT_NE(problem.find("line 2"), std::string::npos) << problem;
  EXPECT_FALSE(sw::parseJsonText(R"({"objects": [{"position": [0, 1e999]}]})", out, problem));
  EXPECT_NE(problem.find("\"objects/0/position/1\""), std::string::npos) << problem;
}

}  // namespace
