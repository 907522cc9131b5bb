#include "platform/input/axis_recording.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace sw {

AxisRecorder::AxisRecorder(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "w")) {
  if (!file_) throw std::runtime_error("input recording '" + path + "' cannot be created");
}

void AxisRecorder::write(Vec2 axes) {
  if (std::fprintf(file_.get(), "%a %a\n", static_cast<double>(axes.x), static_cast<double>(axes.y)) < 0)
    throw std::runtime_error("input recording '" + path_ + "': write failed");
}

namespace {

// A whole token as a float: decimal, or hex with a 0x prefix as "%a" prints it.
std::optional<float> parseFloat(std::string_view token) {
  const bool negative = !token.empty() && token.front() == '-';
  std::string_view digits = negative || (!token.empty() && token.front() == '+') ? token.substr(1) : token;
  auto format = std::chars_format::general;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    digits.remove_prefix(2);
    format = std::chars_format::hex;
  }
  if (digits.empty() || digits.front() == '-' || digits.front() == '+') return std::nullopt;
  float value = 0.0f;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, format);
  if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<Vec2> parseFrame(std::string_view line) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const auto x = parseFloat(line.substr(0, space));
  const auto y = parseFloat(line.substr(space + 1));
  if (!x || !y) return std::nullopt;
  return Vec2{*x, *y};
}

}  // namespace

AxisReplay AxisReplay::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("replay file '" + path + "' cannot be opened");
  std::vector<Vec2> frames;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto where = [&] { return "replay file '" + path + "' line " + std::to_string(number) + ": "; };
    const std::optional<Vec2> frame = parseFrame(line);
    if (!frame) throw std::runtime_error(where() + "expected two numbers 'x y', got '" + line + "'");
    if (std::abs(frame->x) > 1.0f || std::abs(frame->y) > 1.0f)
      throw std::runtime_error(where() + "axes '" + line + "' lie outside [-1, 1]");
    frames.push_back(*frame);
  }
  return AxisReplay(std::move(frames));
}

Vec2 AxisReplay::next() { return finished() ? Vec2{0.0f} : frames_[next_++]; }

}  // namespace sw
