/*
 * Looks up the receiver on an object and rejects it unless the object's current layer is the
 * receiver's own kind.
 */
#include "resources/brick_receiver.h"

#include "platform/core/object.h"

namespace sw {

BrickReceiver* receiverOn(GameObject* object) {
  if (!object) return nullptr;
  BrickReceiver* receiver = object->getComponent<BrickReceiver>();
  return receiver && receiver->kindLayer() == object->layer() ? receiver : nullptr;
}

}  // namespace sw
