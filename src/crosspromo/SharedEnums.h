/*
 * Fixes the numbers of the shared enumerations and pairs each member with its text in an
 * EnumMembers specialization. Server rows come in as text and are turned into members by name,
 * while the sync record is searched by the text of a SyncTypes member. A new member therefore
 * needs both an enumerator and a row in the matching list; nothing in this header checks that the
 * two agree.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>

#include "crosspromo/EnumNames.h"

namespace mtb {

// Enumerations shared by the kit, the mediation package and the cross-promotion package. The
// numbers are what is stored and sent; the names are sent as text where a request asks for them.

enum class Orientation : int32_t { Landscape = 0, Portrait = 1 };

// The numbers are written out so that reordering the members changes no value; a new member should
// take a number not used before.
enum class Brands : int32_t { Stormpike = 0, Glintwood = 1, Ruemark = 2, Ashwell = 3 };

// SharedUtils::AppURL switches over these members, so a platform added here has no store page
// until it also gets a case there.
enum class Platforms : int32_t { Google = 0, Apple = 1, Amazon = 2, UDP = 3 };

enum class ProjectCategory : int32_t {
  Action = 0, Adventure = 1, Arcade = 2, Board = 3, Card = 4, Casino = 5, Casual = 6, Education = 7,
  Music = 8, Puzzle = 9, Racing = 10, RolePlaying = 11, Simulation = 12, Sports = 13, Strategy = 14,
  Trivia = 15, Word = 16
};

// ReadPlacements accepts a row only if its type text names one of these members.
enum class PlacementTypes : int32_t { Network = 0, CrossPromo = 1, Both = 2 };

// MainMenu is also the name a default-constructed AdPlacements carries, so that value alone does
// not show that a placement was set.
enum class PlacementNames : int32_t {
  MainMenu = 0, LevelSelection = 1, PlayerSelection = 2, LoadingScreen = 3, PauseScreen = 4,
  LevelComplete = 5, LevelFailed = 6
};

// Numbering starts at 1 here, unlike the other enumerations, so a zero-initialised AdTypes equals
// no member.
enum class AdTypes : int32_t {
  ICON = 1, INTERSTITIAL = 2, NATIVE = 3, VIDEO = 4, BANNER = 5, REWARDED = 6, INTERSTITIALVIDEO = 7
};

enum class SyncTypes : int32_t {
  Project = 0, Icon = 1, Interstitial = 2, Placements = 3, IdFetch = 4, NetworkData = 5, Video = 6, CPId = 7
};

// Each specialization has to be visible before code first uses EnumMembers for its type. The
// static constexpr list is implicitly inline, so many source files can include it without
// duplicate definitions.
template <>
struct EnumMembers<Orientation> {
  static constexpr std::pair<Orientation, std::string_view> list[] = {
      {Orientation::Landscape, "Landscape"}, {Orientation::Portrait, "Portrait"}};
};

template <>
struct EnumMembers<Brands> {
  static constexpr std::pair<Brands, std::string_view> list[] = {
      {Brands::Stormpike, "Stormpike"}, {Brands::Glintwood, "Glintwood"}, {Brands::Ruemark, "Ruemark"},
      {Brands::Ashwell, "Ashwell"}};
};

template <>
struct EnumMembers<Platforms> {
  static constexpr std::pair<Platforms, std::string_view> list[] = {
      {Platforms::Google, "Google"}, {Platforms::Apple, "Apple"}, {Platforms::Amazon, "Amazon"},
      {Platforms::UDP, "UDP"}};
};

template <>
struct EnumMembers<ProjectCategory> {
  static constexpr std::pair<ProjectCategory, std::string_view> list[] = {
      {ProjectCategory::Action, "Action"},         {ProjectCategory::Adventure, "Adventure"},
      {ProjectCategory::Arcade, "Arcade"},         {ProjectCategory::Board, "Board"},
      {ProjectCategory::Card, "Card"},             {ProjectCategory::Casino, "Casino"},
      {ProjectCategory::Casual, "Casual"},         {ProjectCategory::Education, "Education"},
      {ProjectCategory::Music, "Music"},           {ProjectCategory::Puzzle, "Puzzle"},
      {ProjectCategory::Racing, "Racing"},         {ProjectCategory::RolePlaying, "RolePlaying"},
      {ProjectCategory::Simulation, "Simulation"}, {ProjectCategory::Sports, "Sports"},
      {ProjectCategory::Strategy, "Strategy"},     {ProjectCategory::Trivia, "Trivia"},
      {ProjectCategory::Word, "Word"}};
};

template <>
struct EnumMembers<PlacementTypes> {
  static constexpr std::pair<PlacementTypes, std::string_view> list[] = {
      {PlacementTypes::Network, "Network"}, {PlacementTypes::CrossPromo, "CrossPromo"},
      {PlacementTypes::Both, "Both"}};
};

template <>
struct EnumMembers<PlacementNames> {
  // These spellings are matched against the server's Placement text. One unknown name rejects the
  // whole answer, so a changed spelling here must go together with the server's.
  static constexpr std::pair<PlacementNames, std::string_view> list[] = {
      {PlacementNames::MainMenu, "MainMenu"},           {PlacementNames::LevelSelection, "LevelSelection"},
      {PlacementNames::PlayerSelection, "PlayerSelection"}, {PlacementNames::LoadingScreen, "LoadingScreen"},
      {PlacementNames::PauseScreen, "PauseScreen"},     {PlacementNames::LevelComplete, "LevelComplete"},
      {PlacementNames::LevelFailed, "LevelFailed"}};
};

template <>
struct EnumMembers<AdTypes> {
  static constexpr std::pair<AdTypes, std::string_view> list[] = {
      {AdTypes::ICON, "ICON"},   {AdTypes::INTERSTITIAL, "INTERSTITIAL"}, {AdTypes::NATIVE, "NATIVE"},
      {AdTypes::VIDEO, "VIDEO"}, {AdTypes::BANNER, "BANNER"},             {AdTypes::REWARDED, "REWARDED"},
      {AdTypes::INTERSTITIALVIDEO, "INTERSTITIALVIDEO"}};
};

template <>
struct EnumMembers<SyncTypes> {
  // IsSynced compares this text with the SyncType of the recorded rows; after a change of
  // spelling, rows written with the old one no longer match.
  static constexpr std::pair<SyncTypes, std::string_view> list[] = {
      {SyncTypes::Project, "Project"},         {SyncTypes::Icon, "Icon"},
      {SyncTypes::Interstitial, "Interstitial"}, {SyncTypes::Placements, "Placements"},
      {SyncTypes::IdFetch, "IdFetch"},         {SyncTypes::NetworkData, "NetworkData"},
      {SyncTypes::Video, "Video"},             {SyncTypes::CPId, "CPId"}};
};

}  // namespace mtb
