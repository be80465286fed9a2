/*
 * Builds UI pieces by stacking small helpers: the panels create a rectangle, Backdrop adds an
 * image to one, and labels, buttons and bars are put together from these. Each helper returns the
 * part a caller goes on to work with, be it the rectangle, the component or, for a canvas, the
 * root object. Nothing is kept between calls.
 */
#include "content/kit/KitWidgets.h"

#include "content/CanvasScaling.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb::widgets {

RectTransform* Panel(Transform* parent, const std::string& name, Vector2 position, Vector2 size) {
  RectTransform* rect = RectTransform::Create(name, parent);
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  return rect;
}

// The anchors go to the parent's corners first, then the offsets from those anchors are zeroed, so
// the edges coincide with the parent's and follow it when it is resized.
RectTransform* FullPanel(Transform* parent, const std::string& name) {
  RectTransform* rect = RectTransform::Create(name, parent);
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  return rect;
}

Image* Backdrop(RectTransform* panel, const Color& color) {
  auto* image = panel->gameObject()->AddComponent<Image>();
  image->SetColor(color);
  return image;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, Vector2 position, Vector2 size,
            int fontSize) {
  auto* label = Panel(parent, name, position, size)->gameObject()->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = fontSize;
  label->alignment = TextAnchor::MiddleCenter;
  // Text takes no pointer hits, so a press on a button's caption reaches the button behind it.
  label->raycastTarget = false;
  return label;
}

// Image and Button sit on the same object, and the image stays a raycast target to give the button
// its clickable area. The caption's box is as large as the button, 200 by 60 by default, which
// centres the text on it.
Button* TextButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 position,
                   Vector2 size) {
  RectTransform* rect = Panel(parent, name, position, size);
  Backdrop(rect, Color(0.2f, 0.45f, 0.85f, 1));
  Label(rect->transform(), "Label", caption, {0, 0}, size, 24)->fontStyle = FontStyle::Bold;
  return rect->gameObject()->AddComponent<Button>();
}

// Two layers: a dark track of the given size and, stretched over it, the green fill. The returned
// image is the fill, which bears the plain name; the track is its parent, called name + " Track".
// Neither takes pointer hits.
Image* FillBar(Transform* parent, const std::string& name, Vector2 position, Vector2 size) {
  RectTransform* track = Panel(parent, name + " Track", position, size);
  Backdrop(track, Color(0.15f, 0.15f, 0.15f, 1))->raycastTarget = false;
  Image* bar = Backdrop(FullPanel(track->transform(), name), Color(0.35f, 0.8f, 0.35f, 1));
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->raycastTarget = false;
  return bar;
}

// Created without a parent, so the canvas is a root of its own.
GameObject* ScreenCanvas(const std::string& name, int sortingOrder) {
  RectTransform* root = RectTransform::Create(name);
  auto* canvas = ScaleWithScreen(root->gameObject()->AddComponent<Canvas>());
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = sortingOrder;
  return root->gameObject();
}

}  // namespace mtb::widgets
