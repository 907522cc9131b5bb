#include "platform/core/json_text.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <vector>

namespace sw {

namespace {

// Most data files (materials, clips, small templates) are shorter.
constexpr std::size_t kKeptParserTextSize = 64 * 1024;

// The library's messages start with "[json.exception.kind.id] "; the rest is worth showing.
std::string withoutPrefix(const std::string& message) {
  const std::size_t end = message.find("] ");
  return end == std::string::npos ? message : message.substr(end + 2);
}

// Where the parser is: per open object the member being read, per open array the element.
struct Level {
  bool array = false;
  std::string key;
  int elements = 0;  // elements of an array finished so far, which is the index of the next
};

// "Clips/0/Time" for the member being read when the parser stopped.
std::string fieldPath(const std::vector<Level>& levels) {
  std::string path;
  for (const Level& level : levels) {
    const std::string part = level.array ? std::to_string(level.elements) : level.key;
    if (part.empty()) continue;
    path += (path.empty() ? "" : "/") + part;
  }
  return path;
}

// The values as nlohmann's parser makes them: an integer without a sign is unsigned, and of two
// equal keys the later one holds.
nlohmann::json toJson(simdjson::dom::element e) {
  using Type = simdjson::dom::element_type;
  switch (e.type()) {
    case Type::OBJECT: {
      nlohmann::json out = nlohmann::json::object();
      auto& members = out.get_ref<nlohmann::json::object_t&>();
      const simdjson::dom::object object = e.get_object().value_unsafe();
      for (const auto [key, value] : object) members[std::string(key)] = toJson(value);
      return out;
    }
    case Type::ARRAY: {
      nlohmann::json out = nlohmann::json::array();
      auto& elements = out.get_ref<nlohmann::json::array_t&>();
      const simdjson::dom::array array = e.get_array().value_unsafe();
      elements.reserve(array.size());
      for (const simdjson::dom::element value : array) elements.push_back(toJson(value));
      return out;
    }
    case Type::STRING: return std::string(e.get_string().value_unsafe());
    case Type::INT64: {
      const std::int64_t value = e.get_int64().value_unsafe();
      if (value >= 0) return static_cast<std::uint64_t>(value);
      return value;
    }
    case Type::UINT64: return e.get_uint64().value_unsafe();
    case Type::DOUBLE: return e.get_double().value_unsafe();
    case Type::BOOL: return e.get_bool().value_unsafe();
    case Type::NULL_VALUE: return nullptr;
  }
  return nullptr;
}

}  // namespace

bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& problem) {
  // Sound text, the usual case, is read by simdjson (several times faster than nlohmann's parser,
  // which is most of a level's load); text it refuses is read by nlohmann's parser, which takes a
  // few things simdjson does not (integers beyond 64 bits) and says where a fault is.
  // The kept parser's buffers take about 14 bytes per byte of the longest text it has read, so a
  // long text (a building's template) gets a parser of its own, whose buffers go when it is read.
  thread_local simdjson::dom::parser kept;
  simdjson::dom::parser own;
  simdjson::dom::parser& fast = text.size() <= kKeptParserTextSize ? kept : own;
  if (simdjson::dom::element root; fast.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS) {
    out = toJson(root);
    return true;
  }
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::exception&) {
  }
  std::vector<Level> levels;
  const auto finishElement = [&] {
    if (!levels.empty() && levels.back().array) ++levels.back().elements;
  };
  const auto track = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start: levels.push_back({event == Event::array_start, "", 0}); break;
      case Event::object_end:
      case Event::array_end:
        levels.pop_back();
        finishElement();
        break;
      case Event::key: levels.back().key = parsed.get<std::string>(); break;
      case Event::value: finishElement(); break;
    }
    return true;
  };
  try {
    out = nlohmann::json::parse(text, track);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    problem = withoutPrefix(e.what());
  } catch (const nlohmann::json::exception& e) {
    // Out-of-range numbers end here, after their member's key was read.
    const std::string field = fieldPath(levels);
    problem = (field.empty() ? "" : "\"" + field + "\": ") + withoutPrefix(e.what());
  }
  return false;
}

}  // namespace sw
