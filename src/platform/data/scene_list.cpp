/*
 * Reads the list of scenes the game may open and refuses it at the first bad entry. readSceneList
 * fetches the text through the registry and parseSceneList checks it, keeping the file's order,
 * since the first name is the boot scene. Parse and entry errors alike become a DataError that
 * starts with the file name.
 */
#include "platform/data/scene_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace sw {

namespace {

// The name becomes a file name under scenes/: nothing that would name another folder or file.
std::string nameProblem(const std::string& name) {
  // Returns the end of a sentence that starts with the name, or an empty text when the name is
  // fine.
  if (name.empty()) return "is empty";
  if (name == "." || name == "..") return "is not a file name";
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return "holds a folder separator";
  // Taking the byte as unsigned keeps the bytes of UTF-8 letters, 0x80 and up, from counting as
  // negative and so as control characters.
  if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
    return "holds a control character";
  return "";
}

// Names in messages are quoted and escaped: the file may hold any bytes.
std::string quotedName(const std::string& name) {
  // The replace handler matters: by default dump throws on invalid UTF-8, which would hide the
  // real message.
  return nlohmann::json(name).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::vector<std::string> parseSceneList(const std::string& text, const std::string& fileName) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw DataError(fileName + ": not valid JSON: " + e.what());
  }
  const auto list = j.is_object() ? j.find("scenes") : j.end();
  // Tested from left to right, so list is dereferenced only when "scenes" was found.
  if (!j.is_object() || list == j.end() || !list->is_array() || list->empty())
    throw DataError(fileName + ": \"scenes\": expected a list of scene names, the boot scene first");
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    const std::string where = fileName + ": \"scenes\"[" + std::to_string(i) + "]: ";
    if (!entry.is_string()) throw DataError(where + "expected a scene name");
    std::string name = entry.get<std::string>();
    if (const std::string problem = nameProblem(name); !problem.empty())
      throw DataError(where + "the scene name " + quotedName(name) + " " + problem);
    // Compares exact bytes: "Boot" and "boot" are two names.
    if (std::find(names.begin(), names.end(), name) != names.end())
      throw DataError(where + "the scene " + quotedName(name) + " is listed twice");
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> readSceneList(const AssetRegistry& assets) {
  return parseSceneList(assets.readText(kSceneListFile));
}

}  // namespace sw
