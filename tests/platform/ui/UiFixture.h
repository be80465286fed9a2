#pragma once
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace mtb::test {

// A screen canvas (1280x720) and helpers that place controls on it by pixel rectangle.
class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  }

  // A rectangle anchored at the parent's lower-left corner, x/y its lower-left in pixels.
  RectTransform* Panel(const std::string& name, Transform* parent, float x, float y, float w, float h) {
    RectTransform* rect = RectTransform::Create(name, parent ? parent : canvas->transform());
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({w, h});
    rect->SetAnchoredPosition({x, y});
    return rect;
  }

  // A button with an Image to stop the pointer, counting its clicks.
  Button* MakeButton(const std::string& name, float x, float y, float w, float h, Transform* parent = nullptr,
                     int* clicks = nullptr) {
    RectTransform* rect = Panel(name, parent, x, y, w, h);
    rect->gameObject()->AddComponent<Image>();
    Button* button = rect->gameObject()->AddComponent<Button>();
    if (clicks) button->onClick().AddListener([clicks] { ++*clicks; });
    return button;
  }

  Canvas* canvas = nullptr;
};

}  // namespace mtb::test
