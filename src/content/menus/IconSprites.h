#pragma once
#include <string>

namespace mtb {

class Sprite;

// Small pictures for the menus, painted by our own code once per run when first shown: a padlock for
// locked levels, a finish flag for a lost race and one coloured shape per store item.
namespace icon_sprites {

// A white padlock on clear ground, tinted by the image that shows it.
Sprite* Padlock();
// A chequered finish flag on a pole, white on clear: the picture of a lost race's reason.
Sprite* FinishFlag();
// The picture of a store item: a shape and colour of its own for the items the game ships, and a
// disc whose colour follows the identifier for any other, so no two rows look alike by chance.
Sprite* StoreItem(const std::string& identifier);

}  // namespace icon_sprites
}  // namespace mtb
