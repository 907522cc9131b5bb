// Arbitrary bytes as a data file's JSON text: the game's reader must take exactly what nlohmann's
// parser takes and give the same value, since the loaders were written against its values.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json expected;
  bool takes = true;
  try {
    expected = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    takes = false;
  }
  nlohmann::json got;
  std::string problem;
  if (sw::parseJsonText(text, got, problem) != takes) {
    std::fprintf(stderr, "the reader %s a text nlohmann's parser %s\n", takes ? "refused" : "took",
                 takes ? "takes" : "refuses");
    std::abort();
  }
  if (!takes && problem.empty()) {
    std::fprintf(stderr, "a refusal that says nothing\n");
    std::abort();
  }
  if (takes && (got != expected || got.dump() != expected.dump())) {
    std::fprintf(stderr, "the reader gave another value than nlohmann's parser\n");
    std::abort();
  }
  return 0;
}
