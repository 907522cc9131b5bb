#pragma once

namespace sw {

// The social app-events service as far as the platform feeds it: the game going out of sight
// (focus lost, minimised) and coming back.
class AppEvents {
public:
  virtual ~AppEvents() = default;
  virtual void gameHidden() = 0;
  virtual void gameShown() = 0;
};

// Stands in for a network service on this platform: it writes what it is told to the log.
class LocalAppEvents : public AppEvents {
public:
  void gameHidden() override;
  void gameShown() override;
  bool visible() const { return visible_; }

private:
  bool visible_ = true;
};

}  // namespace sw
