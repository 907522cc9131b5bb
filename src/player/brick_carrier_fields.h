#pragma once
// The shared field table of the characters, for the two kinds' reflect: apart from
// brick_carrier.h, so that its users do not compile the JSON library with it.
#include "platform/core/reflect.h"
#include "player/brick_carrier.h"

namespace sw {

template <class T>
void BrickCarrier::reflectCarrier(Reflect<T>& r) {
  // The shared members are members of T too; the conversion lets the field table name them so.
  const auto own = []<class V>(V BrickCarrier::*member) -> V T::* { return member; };
  r.field("Hammer", own(&BrickCarrier::Hammer))
      .field("Crown", own(&BrickCarrier::Crown))
      .field("Building", own(&BrickCarrier::Building))
      .field("ListBrick", own(&BrickCarrier::ListBrick))
      .field("TextBrickCollected", own(&BrickCarrier::TextBrickCollected))
      .field("DefaultStone", own(&BrickCarrier::DefaultStone))
      .field("CodeColor", own(&BrickCarrier::CodeColor))
      .field("LengthListBrick", own(&BrickCarrier::LengthListBrick))
      .field("BricksCollected", own(&BrickCarrier::BricksCollected))
      .field("Radius", own(&BrickCarrier::Radius))
      .field("CurrentBricksCollected", own(&BrickCarrier::CurrentBricksCollected))
      .field("Point_Result", own(&BrickCarrier::Point_Result))
      .field("IsCraft", own(&BrickCarrier::IsCraft))
      .field("IsBuild", own(&BrickCarrier::IsBuild))
      .field("StopMove", own(&BrickCarrier::StopMove))
      .field("Playing", own(&BrickCarrier::Playing))
      .field("GoToPointResult", own(&BrickCarrier::GoToPointResult))
      .field("CountBricksCollected", own(&BrickCarrier::CountBricksCollected))
      .field("Mask_Stone", own(&BrickCarrier::Mask_Stone))
      .field("Body", own(&BrickCarrier::Body));
}

}  // namespace sw
