/*
 * Sells items for saved coins, one pending item at a time. Awake wires the item buttons to
 * QueuePurchaseVirtualItem, which checks the balance, records the pending item and opens a native
 * dialogue. The pressed caption comes back to ConfirmItemPurchase, which either pays through
 * PurchaseVirtualItem or forgets the item. The balance is not copied here: it is read and changed
 * in the shared save record, and UpdateCoins brings the label in line when the store opens, closes
 * or completes a sale.
 */
#include "kit/Kivo_StoreManager.h"

#include <string>

#include "crosspromo/EnumNames.h"
#include "kit/GameManager.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_SFXController.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Time.h"
#include "platform/sdk/NativeServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

// The Ref reads as null once the store is destroyed, so a later store can then take the slot.
Ref<Kivo_StoreManager>& Live() {
  static PerEngine<Ref<Kivo_StoreManager>> instance;
  return *instance;
}

// Null when no sound controller is available; the callers then carry on silently.
Kivo_SFXController* Sound() {
  return GameManager::IsSFXControllerAvailable() ? Kivo_SFXController::Instance() : nullptr;
}

// The store may open in a scene whose controllers have not loaded the save yet.
SaveData& Save() { return Kivo_SaveSystem::LoadedRecord(); }

// A child that is not found gives null, and InitializeStore then leaves that part of the button as
// authored.
template <class T>
T* ChildComponent(Button* button, const char* child) {
  Transform* t = button->transform()->Find(child);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

Kivo_StoreManager* Kivo_StoreManager::Instance() { return Live().Get(); }

void Kivo_StoreManager::Awake() {
  // A duplicate leaves before it registers or wires any button, so the first store keeps its place
  // and its pending purchase.
  if (Kivo_StoreManager* first = Live().Get(); first && first != this) {
    Object::DestroyImmediate(gameObject());
    return;
  }
  Live() = this;
  Object::DontDestroyOnLoad(gameObject());
  InitializeStore();
  // UpdateCoins reads through Save(), so this delayed refresh loads the save itself if nothing
  // else has done so by then.
  Invoke(&Kivo_StoreManager::UpdateCoins, 2.0f);
}

void Kivo_StoreManager::InitializeStore() {
  if (GameObject* panel = StorePanel) panel->SetActive(false);
  for (size_t i = 0; i < VirtualItems.size(); ++i) {
    const VirtualItem& item = VirtualItems[i];
    Button* button = item.ItemButton;
    if (!button) {
      Log::Error("Kivo_StoreManager: the item '" + item.Name + "' has no button; it cannot be bought");
      continue;
    }
    if (Text* name = ChildComponent<Text>(button, "Name")) name->SetText(item.Name);
    if (Text* price = ChildComponent<Text>(button, "Price")) price->SetText(std::to_string(item.Price));
    if (Image* icon = ChildComponent<Image>(button, "Icon")) icon->SetSprite(item.Icon);
    // The listener holds the item's index and a Ref, not pointers: the item is looked up again at
    // each press, and a press after the store is gone does nothing.
    button->onClick().AddListener([self = Ref<Kivo_StoreManager>(this), id = static_cast<int32_t>(i)] {
      if (self) self->QueuePurchaseVirtualItem(id);
    });
  }
}

void Kivo_StoreManager::QueuePurchaseVirtualItem(int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(VirtualItems.size())) {
    Log::Error("Kivo_StoreManager: there is no item " + std::to_string(id));
    return;
  }
  const VirtualItem& item = VirtualItems[static_cast<size_t>(id)];
  if (CurrencyCheck(item.Price, item.Currency)) {
    // Set here because ShowItemPurchasePrompt receives the identifier and currency but not the
    // index. A refused item leaves the previous pending values alone.
    tempID = id;
    ShowItemPurchasePrompt(item.Name, std::to_string(item.Price), item.Identifier, item.Currency);
  } else {
    NativeServices::ShowAlert("Purchase Failed", " You don't have enough " + EnumName(item.Currency) + ".", "Ok");
  }
}

// A balance equal to the price is enough: 100 coins buy an item at 100, 99 do not.
bool Kivo_StoreManager::CurrencyCheck(int32_t amount, CurrencyTypes currency) {
  // Items priced in another currency cannot be bought.
  return currency == CurrencyTypes::Coins && Save().Coins >= amount;
}

void Kivo_StoreManager::ShowItemPurchasePrompt(const std::string& itemName, const std::string& itemPrice,
                                               const std::string& identifier, CurrencyTypes currency) {
  // Recorded before the dialogue opens, because its answer carries nothing but the caption.
  tempIdentifer = identifier;
  tempCurrency = currency;
  NativeServices::ShowAlert("Confirm your purchase",
                            "Do you want to buy " + itemName + " for " + itemPrice + " " + EnumName(currency) + "?",
                            {kPurchaseCaption, kCancelCaption},
                            [self = Ref<Kivo_StoreManager>(this)](const std::string& caption) {
                              if (self) self->ConfirmItemPurchase(caption);
                            });
}

// The captions are the same constants the dialogue was given; any other text changes nothing.
// Cancelling clears the identifier, and that is what marks "nothing pending", since index 0 is a
// real item.
void Kivo_StoreManager::ConfirmItemPurchase(const std::string& _buttonPressed) {
  if (_buttonPressed == kPurchaseCaption) {
    PurchaseVirtualItem();
  } else if (_buttonPressed == kCancelCaption) {
    tempID = 0;
    tempIdentifer.reset();
  }
}

void Kivo_StoreManager::PurchaseVirtualItem() {
  if (!tempIdentifer) return;
  if (tempID < 0 || tempID >= static_cast<int32_t>(VirtualItems.size())) return;
  const VirtualItem& item = VirtualItems[static_cast<size_t>(tempID)];
  // Checked again: a second confirmation of the same item (the pending item stays recorded after
  // a purchase) must not take the balance below zero.
  if (tempCurrency == CurrencyTypes::Coins && !CurrencyCheck(item.Price, CurrencyTypes::Coins)) {
    NativeServices::ShowAlert("Purchase Failed", " You don't have enough " + EnumName(tempCurrency) + ".", "Ok");
    return;
  }
  // The price is taken before SaveProgress, so the file gets the new balance: 100 coins less a
  // price of 30 is saved as 70.
  if (tempCurrency == CurrencyTypes::Coins) Save().Coins -= item.Price;
  if (*tempIdentifer == "onehundred_bullets") Log::Info("One Hundred Bullets");
  if (Kivo_SFXController* sound = Sound()) sound->PlaySingleSFX(SoundType::VirtualItemPurchased);
  Kivo_SaveSystem::SaveProgress();
  NativeServices::ShowAlert("Item Purchased", item.Name + " Added to Your Inventory !", "Ok");
  UpdateCoins();
}

void Kivo_StoreManager::OpenStore(bool StopTime) {
  UpdateCoins();
  if (GameObject* panel = StorePanel) panel->SetActive(true);
  ButtonPressed();
  // Without StopTime the current time scale is left as it is.
  if (StopTime) Time::SetTimeScale(KivoSettings::GetPauseTimeScale());
}

void Kivo_StoreManager::CloseStore() {
  UpdateCoins();
  if (GameObject* panel = StorePanel) panel->SetActive(false);
  Time::SetTimeScale(KivoSettings::GetDefaultTimeScale());  // also when opened without stopping time
  ButtonPressed();
}

void Kivo_StoreManager::UpdateCoins() {
  if (Text* label = Coins) label->SetText(std::to_string(Save().Coins));
}

void Kivo_StoreManager::ButtonPressed() {
  if (Kivo_SFXController* sound = Sound()) sound->PlaySingleSFX(SoundType::ButtonPressed);
}

}  // namespace mtb
