/*
 * Walks a parsed JSON document while building up the pointer text of the current place, so a
 * failed check can say where it happened. Each step down makes a new cursor with a longer pointer,
 * and the typed readers check the JSON type before converting, so callers never receive a silently
 * converted value of another type. Every failed check ends in fail, which throws.
 */
#include "platform/animation/json_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/json_text.h"

namespace sw {
namespace {

// JSON pointer escaping of a key.
std::string escapeKey(std::string_view key) {
  std::string escaped;
  // Working on one character at a time keeps the tilde added for a slash from being escaped again:
  // "a/b~c" becomes "a~1b~0c".
  for (char c : key) {
    if (c == '~')
      escaped += "~0";
    else if (c == '/')
      escaped += "~1";
    else
      escaped += c;
  }
  return escaped;
}

}  // namespace

std::string formatNumber(float value) {
  char text[32];
  // Nine significant digits are enough to restore any finite float, so the last pass needs no
  // check. The value 0.1f already stops at one digit, as "0.1".
  for (int precision = 1; precision < 10; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

nlohmann::json JsonCursor::parse(std::string_view text, const std::string& file) {
  nlohmann::json value;
  std::string problem;
  if (!parseJsonText(text, value, problem)) throw AnimationLoadError(file + ": invalid JSON: " + problem);
  return value;
}

// Keeps the addresses of the value and the file name, so both must outlive this cursor and every
// cursor derived from it.
JsonCursor::JsonCursor(const nlohmann::json& value, const std::string& file, std::string pointer)
    : value_(&value), file_(&file), pointer_(std::move(pointer)) {}

void JsonCursor::fail(std::string_view problem) const {
  throw AnimationLoadError(*file_ + ": " + (pointer_.empty() ? "(root)" : pointer_) + ": " + std::string(problem));
}

JsonCursor JsonCursor::child(const nlohmann::json& value, std::string_view key) const {
  return JsonCursor(value, *file_, pointer_ + "/" + escapeKey(key));
}

const nlohmann::json& JsonCursor::object() const {
  if (!value_->is_object()) fail("expected an object");
  return *value_;
}

void JsonCursor::expectFields(std::initializer_list<std::string_view> allowed) const {
  // The error is raised on a child cursor so that it points at the unknown key and not at the
  // object around it.
  for (const auto& [key, value] : object().items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) child(value, key).fail("unknown field");
}

JsonCursor JsonCursor::field(std::string_view key) const {
  std::optional<JsonCursor> found = optionalField(key);
  // A missing key has no value, so the parent's stands in; only the pointer ends up in the
  // message.
  if (!found) child(*value_, key).fail("missing required field");
  return *found;
}

std::optional<JsonCursor> JsonCursor::optionalField(std::string_view key) const {
  auto found = object().find(std::string(key));
  // A key set to null counts as present, so the typed reader used on it rejects it.
  if (found == value_->end()) return std::nullopt;
  return child(*found, key);
}

std::vector<JsonCursor> JsonCursor::elements() const {
  if (!value_->is_array()) fail("expected an array");
  std::vector<JsonCursor> result;
  for (std::size_t i = 0; i < value_->size(); ++i)
    result.push_back(JsonCursor((*value_)[i], *file_, pointer_ + "/" + std::to_string(i)));
  return result;
}

float JsonCursor::number() const {
  if (!value_->is_number()) fail("expected a number");
  float result = value_->get<float>();
  // Tested after narrowing to float, so 1e39 is refused although it fits in a double. Callers can
  // rely on a finite result.
  if (!std::isfinite(result)) fail("number out of range");
  return result;
}

bool JsonCursor::boolean() const {
  if (!value_->is_boolean()) fail("expected true or false");
  return value_->get<bool>();
}

std::string JsonCursor::string() const {
  if (!value_->is_string()) fail("expected a string");
  return value_->get<std::string>();
}

std::vector<float> JsonCursor::numbers() const {
  std::vector<float> result;
  for (const JsonCursor& element : elements()) result.push_back(element.number());
  return result;
}

}  // namespace sw
