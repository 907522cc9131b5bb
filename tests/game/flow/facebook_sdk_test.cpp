/*
 * Checks how the SDK component starts an event service, reports activation and stops or restarts
 * game time. A scripted service keeps the component's two handlers, and the tests call them at a
 * chosen moment. The service is provided to the engine before create() adds the component, which
 * hands its handlers over at that point.
 */
#include "flow/facebook_sdk.h"

#include "flow_fixture.h"
#include "platform/core/log.h"
#include "platform/services/app_events.h"

namespace sw::test {
namespace {

// A service whose initialisation ends, successfully or not, when the test says so.
class ScriptedAppEvents : public AppEvents {
public:
  // Stores the handlers without calling them, so the service stays unanswered until finish().
  void initialise(InitialisedHandler onInitialised, VisibilityHandler onVisibility) override {
    ++initialiseCalls;
    onInitialised_ = std::move(onInitialised);
    onVisibility_ = std::move(onVisibility);
  }
  bool isInitialised() const override { return initialised_; }
  void activateApp() override { ++activations; }
  void gameHidden() override { onVisibility_(false); }
  void gameShown() override { onVisibility_(true); }

  // The result is set before the handler runs, so a handler that asks isInitialised() gets the new
  // answer.
  void finish(bool success) {
    initialised_ = success;
    onInitialised_();
  }

  int initialiseCalls = 0;
  int activations = 0;

private:
  InitialisedHandler onInitialised_;
  VisibilityHandler onVisibility_;
  bool initialised_ = false;
};

class FacebookSdkTest : public FlowFixture {
protected:
  FacebookSdkTest() { engine_.provide<AppEvents>(&service_); }
  void create() { scene().createObject("Sdk")->addComponent<FacebookSdk>(); }

  ScriptedAppEvents service_;
};

TEST_F(FacebookSdkTest, ActivationIsReportedOnceInitialisationHasSucceeded) {
  create();
  EXPECT_EQ(service_.initialiseCalls, 1);
  EXPECT_EQ(service_.activations, 0);
  // The boot scene is long gone when a real service answers.
  engine_.setScene(std::make_unique<Scene>("World1"));
  service_.finish(true);
  EXPECT_EQ(service_.activations, 1);

  // Created again (its scene loaded again): only the activation report.
  create();
  // The service is already initialised here, so the second component starts nothing and only
  // raises the activations from 1 to 2.
  EXPECT_EQ(service_.initialiseCalls, 1);
  EXPECT_EQ(service_.activations, 2);
}

TEST_F(FacebookSdkTest, AFailedInitialisationWritesItsOneLogLine) {
  create();
  // Capturing starts after create(), so the exact comparison covers just what finish(false) logs.
  log::Capture capture;
  service_.finish(false);
  EXPECT_EQ(service_.activations, 0);
  EXPECT_EQ(capture.text(), "warning: Failed to Initialize the Facebook SDK\n");
}

TEST_F(FacebookSdkTest, TheServiceHidingTheGameStopsGameTimeAndShowingItRestartsIt) {
  create();
  // Starting from 0.5 shows that showing the game sets the scale to 1 and does not bring back the
  // earlier value.
  Time::setTimeScale(0.5f);
  service_.gameHidden();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  service_.gameShown();
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(FacebookSdkTest, TheLocalServiceCompletesOnItsNextUpdate) {
  LocalAppEvents local;
  // Takes the scripted service's place and must do so before create(), which looks the service up.
  engine_.provide<AppEvents>(&local);
  create();
  EXPECT_EQ(local.activations(), 0);
  local.update();
  EXPECT_EQ(local.activations(), 1);
}

}  // namespace
}  // namespace sw::test
