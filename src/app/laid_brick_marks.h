#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace sw::app {

// Colour assist on the site: every laid brick wears the shape of the character whose colour it
// is, on its top and on its outward face, drawn near-black or white as stands out from the
// brick. Follows the site's colour record, so bricks laid later get theirs and a brick repainted
// for the winner changes its shape with its colour. Lives on the site while the marks are shown.
class LaidBrickMarks : public Component {
public:
  static void reflect(Reflect<LaidBrickMarks>& r);

protected:
  void update() override;

private:
  std::vector<std::string> marked_;  // the colour code each brick's marks were made for
};

}  // namespace sw::app
