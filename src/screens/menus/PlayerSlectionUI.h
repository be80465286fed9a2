#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace mtb {

class Button;
class Image;
class Sprite;
class Text;
class UI;

// The game's own rider picker: pages through rider pictures with their coin prices and starts
// the first level.
class PlayerSlectionUI final : public Behaviour {
 public:
  struct Player {
    std::string name;
    Ref<Sprite> player;
    int32_t price = 0;  // coins
    bool isPurchsed = false;
  };

  Ref<UI> ui;
  Ref<Button> ButtonNext;
  Ref<Button> ButtonPrev;
  Ref<Button> ButtonBuy;
  Ref<Button> ButtonBack;
  Ref<Button> ButtonPlay;
  Ref<Text> CoinText;
  Ref<Text> priceText;
  Ref<Image> player;
  int32_t currentPlayerIndex = 0;
  std::vector<Player> players;

  static constexpr const char* kFirstLevelScene = "_Level1";

  void Awake() override;
  void Start() override;

  void ShowPlayer(int32_t index);

 private:
  void Next();
  void Previous();
  void Back();
  void Play();
  void Buy() {}
};

}  // namespace mtb
