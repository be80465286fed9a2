#pragma once
#include <cstdint>
#include <string_view>
#include <utility>

#include "crosspromo/EnumNames.h"

namespace mtb {

// The kit's enumerations, shared by every subsystem. A `Scenes` member's name is also the name
// of the scene it stands for: scenes are loaded by EnumName(Scenes::MainMenu) == "MainMenu".
enum class Scenes : int32_t {
  SplashScreen = 0, LoadingScreen = 1, MainMenu = 2, LevelSelection = 3, PlayerSelection = 4, GamePlay = 5
};

enum class GameMode : int32_t { LevelMode = 0, SurvivalMode = 1 };

// The kit's state of the running level. `GameWin` is never set by the kit: a won level is one
// whose state is not `GameLoose`. (The race screens have their own, unrelated GameState.)
enum class GameState : int32_t { None = 0, GamePaused = 1, GameResumed = 2, GameWin = 3, GameLoose = 4 };

// 8 is not used.
enum class SoundType : int32_t {
  GameSplash = 0, MenusMusic = 1, GamePlayMusic = 2, LevelComplete = 3, LevelFailed = 4, ButtonPressed = 5,
  CountDown = 6, VirtualItemPurchased = 7, Skid = 9, Checkpoint = 10
};

enum class ItemPurchaseTypes : int32_t {
  None = 0,         // no unlock needed
  LevelBased = 1,   // unlocked by progress
  VirtualItem = 2,  // bought with coins
};

enum class CurrencyTypes : int32_t { Coins = 0, Other = 1 };

enum class CampaignType : int32_t { LocalCampaign = 0, BrandCampaign = 1, CategoryCampaign = 2, UniversalCampaign = 3 };

template <>
struct EnumMembers<Scenes> {
  static constexpr std::pair<Scenes, std::string_view> list[] = {
      {Scenes::SplashScreen, "SplashScreen"},     {Scenes::LoadingScreen, "LoadingScreen"},
      {Scenes::MainMenu, "MainMenu"},             {Scenes::LevelSelection, "LevelSelection"},
      {Scenes::PlayerSelection, "PlayerSelection"}, {Scenes::GamePlay, "GamePlay"}};
};

template <>
struct EnumMembers<GameMode> {
  static constexpr std::pair<GameMode, std::string_view> list[] = {
      {GameMode::LevelMode, "LevelMode"}, {GameMode::SurvivalMode, "SurvivalMode"}};
};

template <>
struct EnumMembers<GameState> {
  static constexpr std::pair<GameState, std::string_view> list[] = {
      {GameState::None, "None"},         {GameState::GamePaused, "GamePaused"}, {GameState::GameResumed, "GameResumed"},
      {GameState::GameWin, "GameWin"},   {GameState::GameLoose, "GameLoose"}};
};

template <>
struct EnumMembers<SoundType> {
  static constexpr std::pair<SoundType, std::string_view> list[] = {
      {SoundType::GameSplash, "GameSplash"},       {SoundType::MenusMusic, "MenusMusic"},
      {SoundType::GamePlayMusic, "GamePlayMusic"}, {SoundType::LevelComplete, "LevelComplete"},
      {SoundType::LevelFailed, "LevelFailed"},     {SoundType::ButtonPressed, "ButtonPressed"},
      {SoundType::CountDown, "CountDown"},         {SoundType::VirtualItemPurchased, "VirtualItemPurchased"},
      {SoundType::Skid, "Skid"},                   {SoundType::Checkpoint, "Checkpoint"}};
};

template <>
struct EnumMembers<ItemPurchaseTypes> {
  static constexpr std::pair<ItemPurchaseTypes, std::string_view> list[] = {
      {ItemPurchaseTypes::None, "None"}, {ItemPurchaseTypes::LevelBased, "LevelBased"},
      {ItemPurchaseTypes::VirtualItem, "VirtualItem"}};
};

template <>
struct EnumMembers<CurrencyTypes> {
  static constexpr std::pair<CurrencyTypes, std::string_view> list[] = {
      {CurrencyTypes::Coins, "Coins"}, {CurrencyTypes::Other, "Other"}};
};

template <>
struct EnumMembers<CampaignType> {
  static constexpr std::pair<CampaignType, std::string_view> list[] = {
      {CampaignType::LocalCampaign, "LocalCampaign"},       {CampaignType::BrandCampaign, "BrandCampaign"},
      {CampaignType::CategoryCampaign, "CategoryCampaign"}, {CampaignType::UniversalCampaign, "UniversalCampaign"}};
};

}  // namespace mtb
