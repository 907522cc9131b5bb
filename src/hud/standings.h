#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_rect.h"

namespace sw {

class Building;
class LevelContext;

// The race as it stands, on the canvas: one segment per character in its colour, as wide as its
// share of the building's bricks, in slot order from the left, over a dark track that the whole
// building would fill. The player's segment carries the "You" label under it. Counted from the
// site's laid bricks as they are laid; hidden once the building is finished or the result rows
// are shown, which then carry the colour-assist shapes in their turn.
class Standings : public Component {
public:
  Ref<UiRect> Bar;   // the track; the segments are made inside it
  Ref<UiLabel> You;  // moved under the middle of the player's segment

  static void reflect(Reflect<Standings>& r);

  // The colour-assist shapes on the segments and the result rows, shown or taken away; asked
  // before the segments are made, they come with them.
  void ShowColourMarks(bool shown);
  // Bricks laid by each character slot, as counted so far.
  const std::vector<int>& laidBySlot() const { return laid_; }

protected:
  void start() override;
  void update() override;

private:
  void makeSegments();
  void count();
  void place();
  void markResultRows();

  Ref<LevelContext> MG;  // the level's context: its characters by slot and its result panel
  Ref<Building> site_;
  std::vector<Ref<UiRect>> segments_;
  std::vector<int> laid_;
  std::size_t counted_ = 0;  // laid bricks already counted
  bool marksShown_ = false;
  bool rowsMarked_ = false;
};

}  // namespace sw
