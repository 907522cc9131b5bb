#pragma once
#include <functional>

namespace sw {

// The social app-events service: its start-up, the app-activation report, and the game going
// out of sight (focus lost, minimised, the service's own screens) and coming back.
class AppEvents {
public:
  using InitialisedHandler = std::function<void()>;
  using VisibilityHandler = std::function<void(bool isGameShown)>;

  virtual ~AppEvents() = default;
  // Starts initialisation; onInitialised is called once it has ended (successfully or not: ask
  // isInitialised()), onVisibility whenever the game is hidden or shown from then on.
  virtual void initialise(InitialisedHandler onInitialised, VisibilityHandler onVisibility) = 0;
  virtual bool isInitialised() const = 0;
  virtual void activateApp() = 0;
  virtual void gameHidden() = 0;
  virtual void gameShown() = 0;
};

// Stands in for a network service on this platform: it writes what it is told to the log.
// Initialisation completes on the first update() after initialise(), as a network round trip
// would end on a later frame; the app calls update() once per frame.
class LocalAppEvents : public AppEvents {
public:
  void initialise(InitialisedHandler onInitialised, VisibilityHandler onVisibility) override;
  bool isInitialised() const override { return initialised_; }
  void activateApp() override;
  void gameHidden() override;
  void gameShown() override;
  void update();

  bool visible() const { return visible_; }
  int activations() const { return activations_; }

private:
  InitialisedHandler onInitialised_;
  VisibilityHandler onVisibility_;
  bool initialising_ = false;
  bool initialised_ = false;
  bool visible_ = true;
  int activations_ = 0;
};

}  // namespace sw
