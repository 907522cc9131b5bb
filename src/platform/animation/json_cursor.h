#pragma once
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// Thrown for unreadable or invalid animation files: "<file>: <field path>: <problem>".
class AnimationLoadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A JSON value together with where it sits (file and JSON pointer), so every error names both.
class JsonCursor {
public:
  // Parses `text`; syntax errors name the file and the position.
  static nlohmann::json parse(std::string_view text, const std::string& file);
  JsonCursor(const nlohmann::json& value, const std::string& file, std::string pointer = "");

  [[noreturn]] void fail(std::string_view problem) const;
  const std::string& pointer() const { return pointer_; }

  // Object access. `expectFields` rejects any key not listed.
  void expectFields(std::initializer_list<std::string_view> allowed) const;
  JsonCursor field(std::string_view key) const;  // required
  std::optional<JsonCursor> optionalField(std::string_view key) const;

  std::vector<JsonCursor> elements() const;  // array
  float number() const;
  bool boolean() const;
  std::string string() const;
  std::vector<float> numbers() const;  // array of numbers

private:
  JsonCursor child(const nlohmann::json& value, std::string_view key) const;
  const nlohmann::json& object() const;

  const nlohmann::json* value_;
  const std::string* file_;
  std::string pointer_;
};

// Shortest text that reads back as the same float, for error messages.
std::string formatNumber(float value);

}  // namespace sw
