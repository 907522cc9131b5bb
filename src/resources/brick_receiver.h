#pragma once
#include <memory>

#include "platform/core/component.h"

namespace sw {

class Material;

// What a rock burst needs of the character it flies into. The characters stand on the resources,
// so they answer this instead of the burst knowing them.
class BrickReceiver : public Component {
public:
  // The layer of the receiver's kind; a receiver on any other layer takes no burst.
  virtual int kindLayer() const = 0;
  // False once the receiver has stopped for good: its burst goes.
  virtual bool receivesBricks() const = 0;
  // The bag slot the next brick fills, its index (which speeds the fragments up) and null when the
  // bag has no such slot.
  virtual GameObject* nextBrickSlot(int& index) const = 0;
  virtual void ChargeBricks() = 0;
  // The receiver's palette colour, which the fragments take.
  virtual const std::shared_ptr<Material>& brickMaterial() const = 0;
};

// The receiver on an object, when it stands on its kind's layer; null otherwise.
BrickReceiver* receiverOn(GameObject* object);

}  // namespace sw
