#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/KitEnums.h"
#include "platform/core/Behaviour.h"

namespace mtb {

class Button;
class Image;
class Text;

// The rider selection screen: shows one rider at a time with its name and attribute bars, steps
// through the riders, tells whether the one shown is available, sells the riders that are bought
// with coins and starts the game with the chosen rider (the game manager's CurrentPlayer). With
// the kit settings' LockPlayers a rider is available when it needs no unlock, when the saved
// progress has reached its level, or once it has been bought. Unlocks live in the save record's
// PlayersData, one entry per rider in this screen's order.
class Kivo_PlayerSelection : public Behaviour {
 public:
  // A rider on the selection stage (not the level controller's rider record of the same name).
  struct PlayerAttributes {
    std::string PlayerName;
    Ref<GameObject> PlayerObject;
    std::string PlayerInfo;            // shown while locked: how to unlock it
    std::vector<int32_t> Attributes;   // each 0…100, one bar each
    ItemPurchaseTypes PurchaseType = ItemPurchaseTypes::None;
    int32_t VirtualItemPrice = 0;      // coins
    int32_t LevelRequired = 0;         // the saved Level that unlocks it

    const std::string& GetPlayerName() const { return PlayerName; }
    bool LevelBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::LevelBased; }
    bool VirtualItemBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::VirtualItem; }
  };

  // The screen's controls.
  struct Selection_UI {
    Ref<Text> PlayerName;          // optional
    Ref<Text> PlayerInfoText;
    Ref<GameObject> PlayerInfoObject;  // optional
    Ref<Text> CoinsAmount;
    Ref<Button> PurchaseButton_Virtual;
    Ref<Text> PurchaseAmount_Virtual;
    std::vector<Ref<Image>> AtrributeFillBars;  // fill 0…1
    Ref<Button> PlayLevel;
    Ref<Button> NextPlayer;
    Ref<Button> PreviousPlayer;
  };

  Scenes PreviousScene = Scenes::LevelSelection;  // the back button's scene in level mode
  Scenes NextScene = Scenes::GamePlay;            // the play button's scene
  bool EnableLoadingScreen = false;
  Selection_UI SelectionUI;
  std::vector<PlayerAttributes> Players;  // index 0 first
  int32_t currentPlayer = 0;  // the rider shown; 0 whenever the screen opens
  bool StartLoadNextScene = false;
  Scenes CurrentScene = Scenes::PlayerSelection;

  void Awake() override;
  void Start() override;
  // Keeps the coin label on the balance whoever changed it (the store opens over this screen).
  void Update() override;

  // Buttons.
  void SelectPrevious();
  void SelectNext();
  void NextButton();  // play
  void BackButton();
  void PurchasePlayer(ItemPurchaseTypes purchaseType);

  void InitializeController();
  void InitializePlayers();
  void GetPlayerInfo();  // refreshes the screen for the rider shown
  bool IsPlayerUnlocked() const;
  void SetSelectionButtonsState();
  void UpdateCoinsAmount();
  void LoadPreviousScene();
  void ButtonPressed();

 private:
  bool HasRider(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(Players.size()); }

  std::optional<int32_t> shownCoins_;  // the balance the label shows
};

}  // namespace mtb
