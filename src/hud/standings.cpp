/*
 * Draws the race as a bar of coloured segments and keeps it in step with the building site's list
 * of laid bricks. Start makes the segments first, because counting and placing both go by slot
 * through the arrays built there. Each update then counts the new bricks and places the segments
 * from the new totals. Once the race is finished the bar is hidden, and the colour marks are put
 * on the result rows when those show.
 */
#include "hud/standings.h"

#include <algorithm>

#include "building/building.h"
#include "game_base/level_context.h"
#include "game_base/vocabulary.h"
#include "hud/colour_badge.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_image.h"
#include "player/brick_carrier.h"

namespace sw {

namespace {
constexpr const char* kBadgeName = "Colour Badge";
// Canvas units between two segments, so that neighbours of near colours stay apart.
constexpr float kSeam = 2.0f;

const BrickCarrier* slotCarrier(const LevelContext* level, std::size_t slot) {
  return level && slot < level->characters().size() ? carrierOn(level->characters()[slot].get()) : nullptr;
}

bool resultsShown(const LevelContext* level) {
  const GameObject* panel = level ? level->resultPanel() : nullptr;
  return panel && panel->activeSelf();
}
}  // namespace

void Standings::reflect(Reflect<Standings>& r) { r.field("Bar", &Standings::Bar).field("You", &Standings::You); }

void Standings::start() {
  MG = levelContext(scene());
  GameObject* site = scene().findWithTag(vocab::tag::Building);
  site_ = site ? site->getComponent<Building>() : nullptr;
  makeSegments();
  // Marks asked for before this point found no segments to go on, so the request is repeated now
  // that they exist.
  if (marksShown_) ShowColourMarks(true);
  count();
  place();
}

void Standings::makeSegments() {
  if (!Bar || !MG) return;
  // A slot without a carrier still gets a segment, so one index means the same slot in segments_,
  // laid_ and the characters.
  for (std::size_t slot = 0; slot < MG->characters().size(); ++slot) {
    GameObject* segment = scene().createObject("Segment" + std::to_string(slot), &Bar->gameObject());
    auto* rect = segment->addComponent<UiRect>();
    auto* image = segment->addComponent<UiImage>();
    const BrickCarrier* carrier = slotCarrier(MG.get(), slot);
    if (carrier && carrier->Original_Material) image->Color = carrier->Original_Material->color;
    segments_.emplace_back(rect);
  }
  laid_.assign(segments_.size(), 0);
}

namespace {
// The object's own badge, taken away, and put back in the colour of its image when shown.
void rebadge(GameObject& object, std::size_t slot, bool shown) {
  for (GameObject* child : object.children())
    if (child->name() == kBadgeName) object.scene().destroyImmediate(child);
  if (shown)
    if (const auto* image = object.getComponent<UiImage>()) addColourBadge(object, slot, image->Color);
}
}  // namespace

void Standings::ShowColourMarks(bool shown) {
  marksShown_ = shown;
  for (std::size_t slot = 0; slot < segments_.size(); ++slot)
    if (segments_[slot]) rebadge(segments_[slot]->gameObject(), slot, shown);
  // Until the rows have been marked once, only the flag is kept; update marks them with it later.
  if (rowsMarked_) markResultRows();
  place();
}

void Standings::markResultRows() {
  // Set even while the marks are off, so that a later ShowColourMarks knows it has rows to change.
  rowsMarked_ = true;
  for (std::size_t slot = 0; MG && slot < MG->characters().size(); ++slot)
    if (const BrickCarrier* carrier = slotCarrier(MG.get(), slot); carrier && carrier->TextBrickCollected)
      rebadge(*carrier->TextBrickCollected, slot, marksShown_);
}

void Standings::update() {
  // Without a site there is nothing to count, so the race reads as finished and the bar is hidden.
  const bool finished = !site_ || site_->Building_Finished || resultsShown(MG.get());
  // Active and finished being equal means the bar is in the wrong state, so setActive is called
  // only on a change.
  if (Bar && Bar->gameObject().activeSelf() == finished) Bar->gameObject().setActive(!finished);
  if (finished) {
    // The rows are filled as the site ranks the characters; the next frame marks them.
    if (!rowsMarked_ && resultsShown(MG.get())) markResultRows();
    return;
  }
  count();
  place();
}

void Standings::count() {
  if (!site_) return;
  const std::vector<std::string>& laid = site_->ListBrickCodeColors;
  if (laid.size() < counted_) {  // the list was begun anew: count it all again
    std::fill(laid_.begin(), laid_.end(), 0);
    counted_ = 0;
  }
  // Resumes where the last call stopped: with 5 counted and 7 laid, only entries 5 and 6 are
  // matched. A colour that no carrier has is passed over but still counts as seen.
  for (; counted_ < laid.size(); ++counted_)
    for (std::size_t slot = 0; slot < laid_.size(); ++slot)
      if (const BrickCarrier* carrier = slotCarrier(MG.get(), slot); carrier && carrier->CodeColor == laid[counted_]) {
        ++laid_[slot];
        // The first slot with the colour takes the brick, so one brick is never credited twice.
        break;
      }
}

void Standings::place() {
  // At least 1, so that a site with no bricks does not cause a division by zero.
  const float total = site_ ? static_cast<float>(std::max<std::size_t>(site_->ListBricks.size(), 1)) : 1.0f;
  float from = 0;
  for (std::size_t slot = 0; slot < segments_.size(); ++slot) {
    UiRect* rect = segments_[slot].get();
    if (!rect) continue;
    // Cut to the room that is left, so the segments cannot overrun the bar. Of 40 bricks, 10 and
    // 20 laid give segments from 0 to 0.25 and from 0.25 to 0.75.
    const float share = std::min(static_cast<float>(laid_[slot]) / total, 1.0f - from);
    rect->setAnchors(Vec2(from, 0), Vec2(from + share, 1));
    // Each segment but the first leaves a seam before it; an empty one takes no room at all.
    const bool shown = laid_[slot] > 0;
    rect->gameObject().setActive(shown);
    rect->OffsetMin = Vec2(from > 0 ? kSeam : 0, 0);
    rect->OffsetMax = Vec2(0);
    // The label follows slot 0 at half its share: 0.125 for a segment that ends at 0.25, and the
    // left end while nothing is laid.
    if (slot == 0 && You) {
      UiRect* label = You->gameObject().getComponent<UiRect>();
      const float middle = from + share * 0.5f;
      if (label) label->setAnchors(Vec2(middle, 0), Vec2(middle, 0));
    }
    from += share;
  }
}

}  // namespace sw
