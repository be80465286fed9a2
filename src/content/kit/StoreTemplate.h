#pragma once

namespace mtb {

class GameObject;

// The game's coin store: a canvas on top of every screen with the store panel (title, balance
// "Coins", one button per item of assets/kit/store.json named "Item <identifier>" with its
// "Name", "Price" and "Icon", and "Close"). Scenes that offer the store instantiate the template
// "PellixInteractive/KivoKit/Kivo_StoreManager"; the first copy of a run stays.
class StoreTemplate {
 public:
  static void Register();
  static GameObject* Build();

  static constexpr const char* kTemplatePath = "PellixInteractive/KivoKit/Kivo_StoreManager";
};

}  // namespace mtb
