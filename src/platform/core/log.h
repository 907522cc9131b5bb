#pragma once
#include <string>
#include <string_view>

namespace sw::log {

enum class Level { Error = 0, Warning = 1, Info = 2, Debug = 3 };

// Lines go to standard error and, once a file is opened, to the log file too.
void setLevel(Level level);
Level level();
bool openFile(const std::string& path);
void closeFile();

void write(Level level, std::string_view text);
inline void error(std::string_view text) { write(Level::Error, text); }
inline void warning(std::string_view text) { write(Level::Warning, text); }
inline void info(std::string_view text) { write(Level::Info, text); }
inline void debug(std::string_view text) { write(Level::Debug, text); }

// Tests read what was written through a capture.
class Capture {
public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  const std::string& text() const { return text_; }
  bool contains(std::string_view part) const { return text_.find(part) != std::string::npos; }

private:
  friend void write(Level, std::string_view);
  std::string text_;
  Capture* previous_;
};

}  // namespace sw::log
