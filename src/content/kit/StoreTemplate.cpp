/*
 * Builds the coin store as one canvas object that carries both the Kivo_StoreManager component and
 * the panel it shows. Build makes the panel, then turns each catalogue entry into a button row and
 * a matching VirtualItem, so the component has the item's data and its button together. Register
 * puts Build behind the template path, where a scene loads and instantiates it.
 */
#include "content/kit/StoreTemplate.h"

#include "content/kit/KitWidgets.h"
#include "content/kit/StoreCatalogue.h"
#include "content/menus/IconSprites.h"
#include "kit/Kivo_StoreManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

constexpr int kSortingOrder = 500;  // over the screens, under the native dialogues
constexpr float kRowHeight = 80;    // pixels

}  // namespace

GameObject* StoreTemplate::Build() {
  // The store component sits on the canvas root, so the whole store survives scene loads with it.
  GameObject* root = widgets::ScreenCanvas("Kivo_StoreManager", kSortingOrder);
  auto* store = root->AddComponent<Kivo_StoreManager>();

  RectTransform* panel = widgets::FullPanel(root->transform(), "StorePanel");
  widgets::Backdrop(panel, Color(0.05f, 0.07f, 0.1f, 0.92f));
  // The panel is a child of the root, so it can be hidden while the object holding the store
  // component stays active.
  store->StorePanel = panel->gameObject();
  widgets::Label(panel->transform(), "Title", "Store", {0, 300}, {600, 60}, 40);
  store->Coins = widgets::Label(panel->transform(), "Coins", "0", {0, 240}, {400, 40}, 28);

  std::string error;
  std::optional<StoreCatalogue> catalogue = StoreCatalogue::Load(error);
  if (!catalogue) Log::Error("The store has no items: " + error);
  // An unreadable catalogue becomes an empty list: the loop adds no rows, and the panel still gets
  // its close button.
  const std::vector<StoreItemEntry> items = catalogue ? catalogue->items : std::vector<StoreItemEntry>{};
  for (size_t i = 0; i < items.size(); ++i) {
    const StoreItemEntry& entry = items[i];
    // Rows are centred at 150, 70, -10 and so on; at 70 pixels high they leave gaps of 10. Five
    // fit: a sixth, at -250, would reach down to -285, past the close button's top edge at -270.
    const float y = 150 - static_cast<float>(i) * kRowHeight;
    Button* button = widgets::TextButton(panel->transform(), "Item " + entry.identifier, "", {0, y}, {640, 70});
    widgets::Label(button->transform(), "Name", "", {-140, 0}, {340, 60}, 24);
    widgets::Label(button->transform(), "Price", "", {200, 0}, {160, 60}, 24);
    // The icon lies on top of the row's button, so it is kept from being a press target itself.
    widgets::Backdrop(widgets::Panel(button->transform(), "Icon", {-280, 0}, {56, 56}), Color::white)->raycastTarget = false;
    Kivo_StoreManager::VirtualItem item;
    item.Name = entry.name;
    item.Description = entry.description;
    item.Identifier = entry.identifier;
    item.Currency = entry.currency;
    item.Price = entry.price;
    item.Icon = icon_sprites::StoreItem(entry.identifier);
    item.ItemButton = button;
    store->VirtualItems.push_back(item);
  }
  Button* close = widgets::TextButton(panel->transform(), "Close", "Close", {0, -300});
  close->onClick().AddPersistentListener(store, &Kivo_StoreManager::CloseStore);
  return root;
}

void StoreTemplate::Register() {
  Resources::RegisterPrefab(kTemplatePath, Prefab{"Kivo_StoreManager", [] { return Build(); }});
}

}  // namespace mtb
