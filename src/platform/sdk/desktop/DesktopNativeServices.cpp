/*
 * Shows the operating system's dialogues as panels built from the game's own UI, and passes
 * addresses, clipboard text and notifications on to the functions and store it was set up with. An
 * alert, share sheet or review prompt becomes a NativeDialogue that Open draws and lists; panels_
 * and open_ hold the same dialogues in the same order and must change together. A button press, by
 * the player or through AnswerDialogue, ends in Pressed, which closes the front dialogue and then
 * runs its completion. Callbacks reach the backend through self_, which tells them whether it
 * still exists.
 */
#include "platform/sdk/desktop/DesktopNativeServices.h"

#include <SDL2/SDL.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/PersistentData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

// Above every canvas the game makes.
constexpr int kSortingOrder = 32000;
constexpr float kBoxWidth = 620;   // pixels
constexpr float kBoxHeight = 320;
constexpr float kButtonWidth = 170;
constexpr float kButtonHeight = 56;
constexpr float kButtonGap = 16;

bool SdlOpenUrl(const std::string& url) {
  // SDL returns 0 for success and keeps the reason for a failure in SDL_GetError.
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::Warning(std::string("The system could not open the address: ") + SDL_GetError());
  return false;
}

bool SdlCopy(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  Log::Warning(std::string("The text could not be copied: ") + SDL_GetError());
  return false;
}

// Anchors in the parent's corners and zero offsets make the rect cover its parent at any size.
void Stretch(RectTransform* rect) {
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
}

Text* AddLabel(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 position,
               Vector2 extent, FontStyle style) {
  RectTransform* rect = RectTransform::Create(name, parent);
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(extent);
  auto* label = rect->gameObject()->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = size;
  label->fontStyle = style;
  label->alignment = TextAnchor::MiddleCenter;
  // The text ignores the pointer, so a label lying over a button does not take the press meant for
  // it.
  label->raycastTarget = false;
  return label;
}

}  // namespace

DesktopNativeServices::DesktopNativeServices() : DesktopNativeServices(Options{}) {}

// Options left empty get their defaults here, so the other methods call the three functions
// without testing them. Members are initialised in the order the class declares them, and
// notifications_ reads options_, so options_ has to be declared first.
DesktopNativeServices::DesktopNativeServices(Options options)
    : options_(std::move(options)),
      notifications_(options_.notificationFile.empty() ? PersistentData::Directory() / "notifications.json"
                                                       : options_.notificationFile),
      self_(std::make_shared<DesktopNativeServices*>(this)) {
  if (!options_.openUrl) options_.openUrl = SdlOpenUrl;
  if (!options_.copyToClipboard) options_.copyToClipboard = SdlCopy;
  if (!options_.clock) options_.clock = [] { return std::chrono::system_clock::now(); };
}

// Callbacks in buttons and completions can outlive the backend. Setting the shared pointer to null
// tells even one that holds self_ locked at this moment that the backend is gone.
DesktopNativeServices::~DesktopNativeServices() { *self_ = nullptr; }

void DesktopNativeServices::OpenURL(const std::string& url) { options_.openUrl(url); }

void DesktopNativeServices::ShowDialogue(NativeDialogue dialogue) { Open(std::move(dialogue)); }

void DesktopNativeServices::ShowShareSheet(const ShareRequest& request, std::function<void(bool shared)> completion) {
  const std::string text = request.url.empty() ? request.text : request.text + " " + request.url;
  NativeDialogue sheet;
  sheet.id = NativeDialogue::NextId();
  sheet.kind = NativeDialogue::Kind::ShareSheet;
  sheet.title = "Share";
  sheet.message = text;
  sheet.buttons = {kCopyCaption, kCancelCaption};
  // The desktop shares through the clipboard: the player pastes wherever they like.
  sheet.completion = [this, alive = std::weak_ptr<DesktopNativeServices*>(self_), text,
                      completion = std::move(completion)](const std::string& caption) {
    bool shared = false;
    // `this` may be used only after both tests: the weak pointer still locks, and the pointer it
    // leads to is not null. The completion hears true only if Copy was pressed and the clipboard
    // took the text; Cancel, a failed copy or a vanished backend give false.
    if (caption == kCopyCaption && alive.lock() && *alive.lock()) shared = options_.copyToClipboard(text);
    if (completion) completion(shared);
  };
  Open(std::move(sheet));
}

void DesktopNativeServices::RequestReview() {
  NativeDialogue prompt;
  prompt.id = NativeDialogue::NextId();
  prompt.title = "Enjoying the ride?";
  prompt.message = "A rating in the store helps other riders find the game.";
  prompt.buttons = {kRateCaption, kNotNowCaption};
  prompt.completion = [this, alive = std::weak_ptr<DesktopNativeServices*>(self_)](const std::string& caption) {
    if (caption != kRateCaption || !alive.lock() || !*alive.lock()) return;
    // Without a review address the prompt still appears, and the rate button merely closes it.
    if (options_.reviewUrl.empty()) return;
    // openUrl is called directly here, not through NativeServices::OpenURL, so the address test
    // has to be made on the spot.
    if (NativeServices::IsOpenableURL(options_.reviewUrl)) options_.openUrl(options_.reviewUrl);
    else Log::Warning("The review address '" + options_.reviewUrl + "' is not a web or store address");
  };
  Open(std::move(prompt));
}

// Created on first use and shared by the panels. DontDestroyOnLoad lets an open dialogue survive a
// change of scene.
GameObject* DesktopNativeServices::DialogueCanvas() {
  if (canvas_) return canvas_;
  RectTransform* root = RectTransform::Create(kCanvasName);
  auto* canvas = root->gameObject()->AddComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;
  Object::DontDestroyOnLoad(root->gameObject());
  canvas_ = root->gameObject();
  return canvas_;
}

// Names and components set here are relied on elsewhere: RefreshFront needs the CanvasGroup on the
// root, and AnswerDialogue looks for a child called "Box" and, inside it, an object named after
// the caption that has a Button.
GameObject* DesktopNativeServices::BuildPanel(const NativeDialogue& dialogue) {
  RectTransform* panel = RectTransform::Create("Dialogue " + std::to_string(dialogue.id), DialogueCanvas()->transform());
  Stretch(panel);
  GameObject* root = panel->gameObject();
  root->AddComponent<CanvasGroup>();
  root->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.6f));  // the backdrop stops the pointer

  RectTransform* box = RectTransform::Create("Box", panel->transform());
  box->SetSizeDelta({kBoxWidth, kBoxHeight});
  box->gameObject()->AddComponent<Image>()->SetColor(Color(0.16f, 0.17f, 0.2f, 1));
  const float top = kBoxHeight / 2;
  AddLabel(box->transform(), "Title", dialogue.title, 28, {0, top - 50}, {kBoxWidth - 40, 50}, FontStyle::Bold);
  AddLabel(box->transform(), "Message", dialogue.message, 20, {0, 10}, {kBoxWidth - 40, 130}, FontStyle::Normal);

  const float count = static_cast<float>(dialogue.buttons.size());
  // The row is centred in the box. Two buttons take 2 * 170 + 16 = 356 pixels, which puts their
  // centres at -178 + 85 = -93 and at 93. Their height is -160 + 20 + 28 = -112, leaving 20 pixels
  // below them.
  const float rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
  for (size_t i = 0; i < dialogue.buttons.size(); ++i) {
    const std::string& caption = dialogue.buttons[i];
    RectTransform* rect = RectTransform::Create(caption, box->transform());
    rect->SetSizeDelta({kButtonWidth, kButtonHeight});
    const float x = -rowWidth / 2 + kButtonWidth / 2 + static_cast<float>(i) * (kButtonWidth + kButtonGap);
    rect->SetAnchoredPosition({x, -top + 20 + kButtonHeight / 2});
    GameObject* object = rect->gameObject();
    object->AddComponent<Image>()->SetColor(Color(0.25f, 0.5f, 0.9f, 1));
    AddLabel(object->transform(), "Label", caption, 22, {0, 0}, {kButtonWidth, kButtonHeight}, FontStyle::Bold);
    auto* button = object->AddComponent<Button>();
    // Id and caption are captured by value because `dialogue` is only borrowed for this call and
    // is moved into the list afterwards.
    button->onClick().AddListener([alive = std::weak_ptr<DesktopNativeServices*>(self_), id = dialogue.id, caption] {
      auto owner = alive.lock();
      if (owner && *owner) (*owner)->Pressed(id, caption);
    });
  }
  return root;
}

void DesktopNativeServices::Open(NativeDialogue dialogue) {
  // The panel needs a running engine to live in. Without one the dialogue is dropped, and its
  // completion never runs.
  if (!Engine::TryCurrent()) {
    Log::Error("The dialogue '" + dialogue.title + "' cannot be shown: no engine is running");
    return;
  }
  // The panel is built and the id copied before the dialogue is moved into the list, since both
  // read from it.
  GameObject* panel = BuildPanel(dialogue);
  panels_.push_back(Panel{dialogue.id, panel});
  open_.Push(std::move(dialogue));
  RefreshFront();
}

void DesktopNativeServices::RefreshFront() {
  // Only the front panel reacts; the ones behind wait under its backdrop.
  for (size_t i = 0; i < panels_.size(); ++i)
    if (GameObject* root = panels_[i].root)
      if (auto* group = root->GetComponent<CanvasGroup>()) group->SetInteractable(i + 1 == panels_.size());
}

// A second press on the same button within a frame is ignored as well: by then the dialogue has
// left the list, so the front is another one or none.
void DesktopNativeServices::Pressed(uint64_t id, const std::string& caption) {
  const NativeDialogue* front = open_.Front();
  if (!front || front->id != id) return;  // a panel behind the front one
  std::optional<NativeDialogue> closed = open_.Take(id);
  for (auto it = panels_.begin(); it != panels_.end(); ++it)
    if (it->id == id) {
      if (GameObject* root = it->root) {
        // Destroy alone would leave the panel visible and in the way of the pointer for the rest
        // of the frame.
        root->SetActive(false);  // gone from the screen now, destroyed at the end of the frame
        Object::Destroy(root);
      }
      panels_.erase(it);
      break;
    }
  RefreshFront();
  // The completion runs last, once the list and the panels agree again, because it may open the
  // next dialogue. It is called from the local copy, and no member is touched after it.
  if (closed && closed->completion) closed->completion(caption);
}

GameObject* DesktopNativeServices::PanelOf(uint64_t dialogueId) const {
  for (const Panel& panel : panels_)
    if (panel.id == dialogueId) return panel.root;
  return nullptr;
}

// Looks up the real button and presses it through the event system, so a scripted answer takes the
// same path as the player's: listener, Pressed, completion. Requiring a Button keeps the "Title"
// and "Message" labels from being mistaken for a caption. If two buttons share a caption, the last
// one is pressed.
bool DesktopNativeServices::AnswerDialogue(const std::string& caption, std::string& error) {
  const NativeDialogue* front = open_.Front();
  if (!front) {
    error = "no native dialogue is open";
    return false;
  }
  GameObject* panel = PanelOf(front->id);
  Transform* box = panel ? panel->transform()->Find("Box") : nullptr;
  GameObject* button = nullptr;
  for (int i = 0; box && i < box->childCount(); ++i)
    if (GameObject* child = box->GetChild(i)->gameObject(); child->name() == caption && child->GetComponent<Button>())
      button = child;
  if (!button) {
    std::string captions;
    for (const std::string& b : front->buttons) captions += (captions.empty() ? "\"" : ", \"") + b + "\"";
    error = "the dialogue \"" + front->title + "\" has no button \"" + caption + "\" (its buttons: " + captions + ")";
    return false;
  }
  // A successful press can remove the dialogue `front` points to, so `front` is read only when the
  // press failed.
  if (!EventSystem::Press(button)) {
    error = "the button \"" + caption + "\" of the dialogue \"" + front->title + "\" does not take presses";
    return false;
  }
  return true;
}

void DesktopNativeServices::CancelAllLocalNotifications() { notifications_.RemoveAll(); }

// The time comes from options_.clock, so a clock passed in the options decides what counts as
// fired.
void DesktopNativeServices::ClearNotifications() { notifications_.RemoveFiredOnce(options_.clock()); }

void DesktopNativeServices::RegisterForNotifications(NotificationType types) {
  // The types are stored as one number, for example 3 for Badge with Sound.
  notifications_.SetRegisteredTypes(static_cast<int32_t>(types));
}

std::string DesktopNativeServices::ScheduleLocalNotification(const LocalNotification& notification) {
  return notifications_.Add(notification);
}

}  // namespace mtb
