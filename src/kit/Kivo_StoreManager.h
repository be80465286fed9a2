#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/KitEnums.h"
#include "platform/core/Behaviour.h"

namespace mtb {

class Button;
class Sprite;
class Text;

// The in-game coin store: a panel that opens over any screen, lists items with name, price and
// icon, asks for confirmation in a native dialogue, takes the price from the saved coins and
// saves. It keeps no inventory: what an item does is the game's business. One store lives for
// the run (kept across scene loads); a store in a later scene removes itself.
class Kivo_StoreManager : public Behaviour {
 public:
  struct VirtualItem {
    std::string Name;
    std::string Description;  // not shown by the store
    std::string Identifier;   // the item's key for the game
    CurrencyTypes Currency = CurrencyTypes::Coins;
    int32_t Price = 0;
    Ref<Sprite> Icon;
    Ref<Button> ItemButton;  // with child objects "Name" and "Price" (text) and "Icon" (image)
  };

  // The live store, or null.
  static Kivo_StoreManager* Instance();

  std::vector<VirtualItem> VirtualItems;  // display order
  Ref<GameObject> StorePanel;
  Ref<Text> Coins;  // the balance display
  int32_t tempID = 0;                        // the item awaiting confirmation
  std::optional<std::string> tempIdentifer;  // its identifier; none when nothing awaits
  CurrencyTypes tempCurrency = CurrencyTypes::Coins;

  void Awake() override;

  void OpenStore(bool StopTime);
  void CloseStore();
  void QueuePurchaseVirtualItem(int32_t id);
  void ShowItemPurchasePrompt(const std::string& itemName, const std::string& itemPrice, const std::string& identifier,
                              CurrencyTypes currency);
  // The confirmation dialogue's completion, with the caption pressed.
  void ConfirmItemPurchase(const std::string& _buttonPressed);
  void PurchaseVirtualItem();
  bool CurrencyCheck(int32_t amount, CurrencyTypes currency);
  void UpdateCoins();
  void ButtonPressed();
  void InitializeStore();

  static constexpr const char* kPurchaseCaption = "Purchase";
  static constexpr const char* kCancelCaption = "Cancel";
};

}  // namespace mtb
