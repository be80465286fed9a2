#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/render/TextAnchor.h"

namespace mtb {

enum class TextAlignment { Left, Center, Right };

// A text label placed in the 3D world (a race position above a bike).
class TextMesh final : public Component {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const Color& color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }

  int fontSize = 0;            // points; 0 uses the font's own size
  float characterSize = 1.0f;  // world units per em at fontSize
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;

 private:
  std::string text_ = "Hello World";
  Color color_ = Color::white;
};

}  // namespace mtb
