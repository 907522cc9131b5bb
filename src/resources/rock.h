#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace sw {

// A rock burst: its fragments scatter, then fly into the carrier's brick slots, each arrival
// charging one brick.
class Rock : public Component {
public:
  Ref<GameObject> Target;              // the carrier
  std::vector<Ref<GameObject>> Rocks;  // the fragments
  bool Follow = false;                 // the fragments are flying to the carrier

  static void reflect(Reflect<Rock>& r);

  void ActiveFollow();

protected:
  void start() override;
  void update() override;

private:
  void ManageRocksColors(std::int32_t Layer);
  void Scatter();
};

}  // namespace sw
