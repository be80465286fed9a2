/*
 * Runs the rider selection screen around one index, currentPlayer. Awake subscribes to the game
 * manager's initialization event; its handler brings the saved rider list up to the screen's
 * length and draws the first rider. From then on an arrow press or a purchase changes state and
 * calls GetPlayerInfo, which redraws the screen from that index and the save record. The same
 * index addresses both Players and the saved PlayersData, so reordering the riders would shift
 * unlocks between them. NextButton and BackButton leave the screen and share one flag, so a single
 * scene load is started.
 */
#include "kit/Kivo_PlayerSelection.h"

#include <string>

#include "crosspromo/EnumNames.h"
#include "crosspromo/SharedUtils.h"
#include "kit/GameManager.h"
#include "ads/AdsManager.h"
#include "kit/KitScenes.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_SFXController.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/sdk/NativeServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

Kivo_SFXController* Sound() {
  return GameManager::IsSFXControllerAvailable() ? Kivo_SFXController::Instance() : nullptr;
}

void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

// A control that is not set is skipped, so callers can pass optional buttons without testing them.
void SetInteractable(const Ref<Button>& button, bool interactable) {
  if (Button* b = button) b->SetInteractable(interactable);
}

}  // namespace

void Kivo_PlayerSelection::Awake() {
  GameManager& manager = GameManager::Instance();
  // Subscribed before InitializeGame is called, because an event raised during that call would
  // otherwise be missed and the screen never filled.
  manager.OnGameInitialized.Add(this, &Kivo_PlayerSelection::InitializeController);
  manager.InitializeGame();
  if (auto placement = KivoSettings::GetPlacementByName(PlacementNames::PlayerSelection))
    AdsManager::ShowAds(*placement);
  else
    SharedUtils::ShowWarning_Kivo(std::string("Placement not defined for ") + "PlayerSelection" + " in KivoSettings !");
}

void Kivo_PlayerSelection::InitializeController() {
  // Removed first, so that a later raise of the event does not set this screen up a second time.
  GameManager::Instance().OnGameInitialized.Remove(this, &Kivo_PlayerSelection::InitializeController);
  CurrentScene = Scenes::PlayerSelection;
  UpdateCoinsAmount();
  // Must come before GetPlayerInfo: a rider without a saved entry counts as locked, so drawing
  // first would show the free starting rider of a new save as locked if it is sold for coins.
  InitializePlayers();
  GetPlayerInfo();
}

void Kivo_PlayerSelection::Start() {
  // Coming back from another menu scene does not restart the music, since PlayMusicLoop ignores
  // the request while the menu loop is marked as running.
  if (Kivo_SFXController* sound = Sound()) sound->PlayMusicLoop(SoundType::MenusMusic);
  AdsManager::SceneLoadEvent(EnumName(CurrentScene));
}

// Needs a save record in SaveData::Instance. The saved list is only ever extended, never
// shortened, so that bought riders keep their entries.
void Kivo_PlayerSelection::InitializePlayers() {
  KivoSettings::SetTotalPlayers(static_cast<int32_t>(Players.size()));
  std::vector<PlayerData>& saved = SaveData::Instance->PlayersData;
  if (saved.empty()) {
    // A new save unlocks the first rider alone: three riders give true, false, false.
    for (size_t i = 0; i < Players.size(); ++i) saved.emplace_back(i == 0);
  } else {
    // Riders added since the save was made start locked; existing and surplus entries stay.
    while (saved.size() < Players.size()) saved.emplace_back(false);
  }
  Kivo_SaveSystem::SaveProgress();
}

void Kivo_PlayerSelection::GetPlayerInfo() {
  const int32_t c = currentPlayer;
  // Also covers an empty Players list, where index 0 is already out of range. The message counts
  // from one, so index 0 is reported as rider 1.
  if (!HasRider(c)) {
    Log::Error("Kivo_PlayerSelection: there is no rider " + std::to_string(c + 1) + " to show (the screen has " +
               std::to_string(Players.size()) + ")");
    return;
  }
  const PlayerAttributes& rider = Players[static_cast<size_t>(c)];
  for (size_t i = 0; i < Players.size(); ++i) SetActive(Players[i].PlayerObject, static_cast<int32_t>(i) == c);
  if (Text* name = SelectionUI.PlayerName) name->SetText(rider.PlayerName);

  // Bars and attributes are paired by position, so on a size mismatch no bar is changed at all. An
  // attribute of 75 fills its bar to 0.75.
  if (SelectionUI.AtrributeFillBars.size() == rider.Attributes.size()) {
    for (size_t i = 0; i < rider.Attributes.size(); ++i)
      if (Image* bar = SelectionUI.AtrributeFillBars[i]) bar->SetFillAmount(static_cast<float>(rider.Attributes[i]) / 100.0f);
  } else {
    Log::Error("Quanitity of UI attribute fillbars and Player # " + std::to_string(c + 1) + " atrributes do not match !");
  }

  Button* purchase = SelectionUI.PurchaseButton_Virtual;
  // Hidden for each rider first and shown again only in the locked, coin-priced case below;
  // otherwise the button would stay visible when stepping from such a rider to an unlocked one.
  if (purchase) purchase->gameObject()->SetActive(false);

  // With locking switched off, the play button and the info panel are left in whatever state they
  // already have.
  if (KivoSettings::GetLockPlayers()) {
    GameObject* info = SelectionUI.PlayerInfoObject;
    if (IsPlayerUnlocked()) {
      SetInteractable(SelectionUI.PlayLevel, true);
      SetActive(info, false);
    } else {
      SetInteractable(SelectionUI.PlayLevel, false);
      if (info) {
        info->SetActive(true);
        if (Text* text = SelectionUI.PlayerInfoText) text->SetText(rider.PlayerInfo);
      }
      if (rider.VirtualItemBasedUnlock() && purchase) {
        // One action only, however often the rider is visited: a press buys at most once.
        purchase->onClick().RemoveAllListeners();
        // The action captures the screen, not the rider: PurchasePlayer buys whichever rider
        // currentPlayer points to when the press arrives.
        purchase->onClick().AddListener([self = Ref<Kivo_PlayerSelection>(this)] {
          if (self) self->PurchasePlayer(ItemPurchaseTypes::VirtualItem);
        });
        purchase->gameObject()->SetActive(true);
        if (Text* amount = SelectionUI.PurchaseAmount_Virtual) amount->SetText(std::to_string(rider.VirtualItemPrice));
      }
    }
  }
  SetSelectionButtonsState();
}

// Decides by the rider's purchase type. A level-based rider with LevelRequired 5 opens at saved
// level 5, not at 4, and needs no saved unlock; a coin rider depends on its entry in PlayersData
// alone.
bool Kivo_PlayerSelection::IsPlayerUnlocked() const {
  if (!HasRider(currentPlayer)) return false;
  const PlayerAttributes& rider = Players[static_cast<size_t>(currentPlayer)];
  switch (rider.PurchaseType) {
    case ItemPurchaseTypes::None: return true;
    case ItemPurchaseTypes::LevelBased: return SaveData::Instance->Level >= rider.LevelRequired;
    case ItemPurchaseTypes::VirtualItem: {
      const std::vector<PlayerData>& saved = SaveData::Instance->PlayersData;
      return static_cast<size_t>(currentPlayer) < saved.size() && saved[static_cast<size_t>(currentPlayer)].isUnlocked;
    }
  }
  // Reached only by a purchase type outside the listed ones, which counts as locked.
  return false;
}

// Switches each arrow off at its end of the list. With three riders, index 0 allows only next,
// index 1 both and index 2 only previous; with no riders both are off.
void Kivo_PlayerSelection::SetSelectionButtonsState() {
  SetInteractable(SelectionUI.PreviousPlayer, currentPlayer > 0);
  SetInteractable(SelectionUI.NextPlayer, currentPlayer + 1 < static_cast<int32_t>(Players.size()));
}

void Kivo_PlayerSelection::UpdateCoinsAmount() {
  if (!SaveData::Instance) return;
  // Remembered even when there is no label, so Update does not call this again every frame for an
  // unchanged balance.
  shownCoins_ = SaveData::Instance->Coins;
  if (Text* coins = SelectionUI.CoinsAmount) coins->SetText(std::to_string(*shownCoins_));
}

void Kivo_PlayerSelection::Update() {
  // An empty shownCoins_ compares unequal to any balance, so the label is also filled when the
  // save record appears only after the screen was set up.
  if (SaveData::Instance && shownCoins_ != SaveData::Instance->Coins) UpdateCoinsAmount();
}

void Kivo_PlayerSelection::PurchasePlayer(ItemPurchaseTypes purchaseType) {
  if (purchaseType != ItemPurchaseTypes::VirtualItem || !HasRider(currentPlayer)) return;
  const PlayerAttributes& rider = Players[static_cast<size_t>(currentPlayer)];
  SaveData& save = *SaveData::Instance;
  // A balance equal to the price is enough: 100 coins buy a rider priced at 100 and leave 0.
  if (save.Coins < rider.VirtualItemPrice) {
    NativeServices::ShowAlert("Purchase Failed",
                              " You need " + std::to_string(rider.VirtualItemPrice) + " coins to buy this item.", "Ok");
  } else {
    save.Coins -= rider.VirtualItemPrice;
    if (static_cast<size_t>(currentPlayer) < save.PlayersData.size())
      save.PlayersData[static_cast<size_t>(currentPlayer)].isUnlocked = true;
    if (Kivo_SFXController* sound = Sound()) sound->PlaySingleSFX(SoundType::VirtualItemPurchased);
    NativeServices::ShowAlert("Player Unlocked", " You have unlocked " + rider.PlayerName + ".", "Ok");
  }
  // Runs after a refusal too. The redraw must follow the unlock, because GetPlayerInfo rereads the
  // saved entry to enable play and hide the purchase button.
  Kivo_SaveSystem::SaveProgress();
  UpdateCoinsAmount();
  GetPlayerInfo();
}

void Kivo_PlayerSelection::ButtonPressed() {
  if (Kivo_SFXController* sound = Sound()) sound->PlaySingleSFX(SoundType::ButtonPressed);
}

void Kivo_PlayerSelection::SelectPrevious() {
  ButtonPressed();
  if (!HasRider(currentPlayer - 1)) return;  // the arrow is off at the first rider
  currentPlayer -= 1;
  GetPlayerInfo();
}

void Kivo_PlayerSelection::SelectNext() {
  ButtonPressed();
  if (!HasRider(currentPlayer + 1)) return;  // the arrow is off at the last rider
  currentPlayer += 1;
  GetPlayerInfo();
}

void Kivo_PlayerSelection::NextButton() {
  ButtonPressed();
  // Set on the first press and not cleared in this class, so repeated presses, or play followed by
  // back, cannot start a second load.
  if (StartLoadNextScene) return;
  StartLoadNextScene = true;
  // Availability is not checked here: a locked rider's play button is not interactable.
  GameManager& manager = GameManager::Instance();
  // The manager counts riders from one: index 2 is handed over as 3.
  manager.CurrentPlayer = currentPlayer + 1;
  manager.SessionStartScene = CurrentScene;
  if (EnableLoadingScreen) {
    // The fader goes to the loading screen instead, so the real destination has to be left with
    // the manager beforehand.
    manager.NextSceneToLoad = NextScene;
    LoadSceneThroughFader(EnumName(Scenes::LoadingScreen));
  } else {
    LoadSceneThroughFader(EnumName(NextScene));
  }
}

void Kivo_PlayerSelection::BackButton() {
  ButtonPressed();
  if (StartLoadNextScene) return;
  StartLoadNextScene = true;
  LoadPreviousScene();
}

void Kivo_PlayerSelection::LoadPreviousScene() {
  // Survival mode ignores PreviousScene and returns to the main menu; the other modes use the
  // configured scene.
  const bool survival = GameManager::Instance().CurrentGameMode == GameMode::SurvivalMode;
  LoadSceneThroughFader(survival ? std::string("MainMenu") : EnumName(PreviousScene));
}

}  // namespace mtb
