#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mtb {

// Receives the caption of the button the player pressed.
using DialogueCompletion = std::function<void(const std::string& buttonCaption)>;

// A modal dialogue of the operating system: an alert with one or more buttons, or the share
// sheet. It stays open until one of its buttons is pressed; the newest open one is in front and
// is the only one that can be answered.
struct NativeDialogue {
  enum class Kind { Alert, ShareSheet };

  uint64_t id = 0;  // unique in the run, in the order shown
  Kind kind = Kind::Alert;
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // captions, left to right
  DialogueCompletion completion;     // may be empty (a single-button alert has none)

  // A fresh id for a dialogue about to be shown.
  static uint64_t NextId();
};

// What a share sheet offers: a text and an optional address.
struct ShareRequest {
  std::string text;
  std::string url;

  bool operator==(const ShareRequest&) const = default;
};

// The open dialogues of a backend, oldest first; only the front (newest) one takes answers.
class OpenDialogueList {
 public:
  void Push(NativeDialogue dialogue) { open_.push_back(std::move(dialogue)); }
  const std::vector<NativeDialogue>& open() const { return open_; }
  const NativeDialogue* Front() const { return open_.empty() ? nullptr : &open_.back(); }
  // Takes the front dialogue out when it has the button `caption`; otherwise nullopt and why.
  std::optional<NativeDialogue> TakeFront(const std::string& caption, std::string& error);
  // Takes out the dialogue `id` wherever it is.
  std::optional<NativeDialogue> Take(uint64_t id);

 private:
  std::vector<NativeDialogue> open_;
};

}  // namespace mtb
