/*
 * Holds a label's string and styling as plain data that can be changed at any time; no change here
 * triggers layout or a notification, so readers must look at the current values.
 */
#pragma once
#include <string>

#include "platform/render/TextAnchor.h"
#include "platform/ui/Graphic.h"

namespace mtb {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A text label of the UI.
class Text final : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  int fontSize = 14;  // points
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool supportRichText = true;

 private:
  std::string text_;
};

}  // namespace mtb
