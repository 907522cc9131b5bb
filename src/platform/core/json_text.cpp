#include "platform/core/json_text.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace sw {

namespace {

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

}  // namespace

bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& problem) {
  // Sound text, the usual case, is read without tracking (several times faster); only text that
  // fails is read again with it, to say where.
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
