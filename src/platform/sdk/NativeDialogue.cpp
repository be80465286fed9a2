/*
 * Hands out dialogue ids and removes dialogues from the open list, either the front one by button
 * caption or one by id; a failed attempt leaves the list as it was.
 */
#include "platform/sdk/NativeDialogue.h"

#include <algorithm>

namespace mtb {

// The first id is 1, which keeps the default 0 free to mean that none was given.
uint64_t NativeDialogue::NextId() {
  static uint64_t last = 0;
  return ++last;
}

std::optional<NativeDialogue> OpenDialogueList::TakeFront(const std::string& caption, std::string& error) {
  if (open_.empty()) {
    error = "no native dialogue is open";
    return std::nullopt;
  }
  const NativeDialogue& front = open_.back();
  if (std::find(front.buttons.begin(), front.buttons.end(), caption) == front.buttons.end()) {
    std::string captions;
    for (const std::string& b : front.buttons) captions += (captions.empty() ? "\"" : ", \"") + b + "\"";
    error = "the dialogue \"" + front.title + "\" has no button \"" + caption + "\" (its buttons: " + captions + ")";
    return std::nullopt;
  }
  // Moved out before pop_back destroys the element; `front` must not be read from here on.
  NativeDialogue taken = std::move(open_.back());
  open_.pop_back();
  return taken;
}

std::optional<NativeDialogue> OpenDialogueList::Take(uint64_t id) {
  auto it = std::find_if(open_.begin(), open_.end(), [id](const NativeDialogue& d) { return d.id == id; });
  if (it == open_.end()) return std::nullopt;
  NativeDialogue taken = std::move(*it);
  // Erasing closes the gap and keeps the others in order, oldest first.
  open_.erase(it);
  return taken;
}

}  // namespace mtb
