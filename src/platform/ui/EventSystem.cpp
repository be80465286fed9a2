/*
 * Keeps the list of canvases, lays them out, finds the graphic under a screen point and turns
 * pointer and key input into calls on handler behaviours. Before each update the layout is
 * refreshed and the input events are replayed in order. A down records a press together with the
 * object that took it; the matching up finds that record and clicks only if the click would go to
 * the same object. Presses aimed at an object instead of a screen point have their own list and
 * skip the picking. Handlers may change the UI or press again, so a record leaves its list before
 * the up and click handlers run.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"

namespace mtb {
namespace {

// The enabled behaviours on one object that implement handler H.
template <class H>
std::vector<std::pair<Ref<Behaviour>, H*>> HandlersOn(GameObject* object) {
  // Each handler is paired with a Ref to its behaviour, because the bare H pointer cannot tell
  // whether an earlier handler has destroyed it.
  std::vector<std::pair<Ref<Behaviour>, H*>> found;
  if (!object || !object->activeInHierarchy()) return found;
  for (Component* component : object->components()) {
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    if (!behaviour || !behaviour->isActiveAndEnabled()) continue;
    // H is an interface apart from Component, so only a dynamic cast can reach it.
    if (auto* handler = dynamic_cast<H*>(component)) found.emplace_back(behaviour, handler);
  }
  return found;
}

// The first object from `from` up that has a handler H.
template <class H>
GameObject* HandlerObject(GameObject* from) {
  // An object whose handlers are all disabled is passed over, and the search goes on to its
  // parent.
  for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
    if (!HandlersOn<H>(t->gameObject()).empty()) return t->gameObject();
  return nullptr;
}

// The list is settled before the first call, so handlers added meanwhile wait for the next event,
// and one destroyed by an earlier call is skipped.
template <class H, class Call>
void Execute(GameObject* object, Call&& call) {
  for (auto& [alive, handler] : HandlersOn<H>(object))
    if (alive) call(*handler);
}

// Runs handler H on the first object from `from` up that has one; returns that object.
template <class H, class Call>
GameObject* ExecuteHierarchy(GameObject* from, Call&& call) {
  GameObject* target = HandlerObject<H>(from);
  if (target) Execute<H>(target, call);
  return target;
}

// Screen pixels of a rectangle's corners for its canvas.
std::array<Vector2, 4> ScreenCorners(const RectTransform& rect, const Canvas& canvas) {
  const auto world = rect.GetWorldCorners();
  return {canvas.WorldToScreen(world[0]), canvas.WorldToScreen(world[1]), canvas.WorldToScreen(world[2]),
          canvas.WorldToScreen(world[3])};
}

// Inside a convex quad, edges included, whichever way round its corners go.
bool QuadContains(const std::array<Vector2, 4>& quad, const Vector2& p) {
  bool anyPositive = false, anyNegative = false;
  for (size_t i = 0; i < 4; ++i) {
    const Vector2 a = quad[i], b = quad[(i + 1) % 4];
    // The sign tells on which side of the edge the point lies. In the square (0,0), (0,10),
    // (10,10), (10,0), the point (5,5) gives -50 for every edge and is inside; (15,5) gives -150
    // and +50 for the two upright edges and is outside. Zero, on an edge's line, counts for
    // neither side.
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    anyPositive = anyPositive || cross > 0.0f;
    anyNegative = anyNegative || cross < 0.0f;
  }
  return !(anyPositive && anyNegative);
}

// The midpoint of a diagonal, or zero when the object has no rectangle or canvas. The object must
// not be null.
Vector2 ScreenCentre(GameObject* object) {
  const auto* rect = object->GetComponent<RectTransform>();
  const Canvas* canvas = Canvas::Of(object);
  if (!rect || !canvas) return Vector2::zero;
  const auto corners = ScreenCorners(*rect, *canvas);
  return (corners[0] + corners[2]) * 0.5f;
}

}  // namespace

EventSystem::EventSystem() {
  // Created first, input is sampled before the pointer is delivered within each frame.
  Engine::Current().System<InputSystem>();
}

EventSystem& EventSystem::current() { return Engine::Current().System<EventSystem>(); }

// Adding a canvas twice has no effect. The order of the list matters: among equal sorting orders,
// a later canvas is drawn over an earlier one and picked first.
void EventSystem::AddCanvas(Canvas* canvas) {
  for (const auto& known : canvases_)
    if (known.Get() == canvas) return;
  canvases_.emplace_back(canvas);
}

void EventSystem::RemoveCanvas(Canvas* canvas) {
  // Entries whose canvas is already gone are swept out along the way.
  std::erase_if(canvases_, [&](const Ref<Canvas>& known) { return !known || known.Get() == canvas; });
}

void EventSystem::UpdateLayout() {
  EventSystem& system = current();
  std::erase_if(system.canvases_, [](const Ref<Canvas>& c) { return !c; });
  // A copy, since layout callbacks may add canvases; its storage is kept across frames (taken, so a
  // nested layout would get a buffer of its own).
  std::vector<Ref<Canvas>> canvases = std::move(system.layoutSnapshot_);
  canvases.assign(system.canvases_.begin(), system.canvases_.end());
  // Only enabled roots are started here. Each entry is checked again at its turn, since an earlier
  // canvas's layout may have destroyed or disabled it.
  for (const auto& canvas : canvases)
    if (canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas())
      canvas->rectTransform()->UpdateRectTransformsIfChanged();
  // Emptied before it is handed back, so the buffer keeps its storage but holds no references
  // between frames.
  canvases.clear();
  system.layoutSnapshot_ = std::move(canvases);
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPixels) {
  std::vector<RaycastResult> hits;
  // Runs on across canvases instead of restarting, which lets it settle ties between graphics of
  // different canvases.
  int depth = 0;
  const auto canvases = current().canvases_;
  for (const auto& root : canvases) {
    if (!root || !root->isActiveAndEnabled() || !root->isRootCanvas()) continue;
    for (Graphic* graphic : root->GetComponentsInChildren<Graphic>()) {
      // Counted before any test, so that skipped graphics use up a number too and the depths agree
      // with those in GraphicsInDrawOrder.
      ++depth;
      if (!graphic->isActiveAndEnabled() || !graphic->raycastTarget) continue;
      GameObject* object = graphic->gameObject();
      // The nearest canvas may be a nested one: it maps the corners to the screen and gives the
      // sorting order, and while it is disabled its graphics cannot be hit.
      const Canvas* own = Canvas::Of(object);
      if (!own || !own->enabled()) continue;
      if (!CanvasGroup::AllowsRaycasts(object)) continue;
      if (!QuadContains(ScreenCorners(*graphic->rectTransform(), *own), screenPixels)) continue;
      hits.push_back({object, graphic, own->effectiveSortingOrder(), depth});
    }
  }
  // Top-most first: the higher sorting order, then the greater depth.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder > b.sortingOrder : a.depth > b.depth;
  });
  return hits;
}

// Walks the canvases as RaycastAll does, but keeps graphics that are not raycast targets and sorts
// the other way round. The two orders must stay exact opposites, or the pointer would hit
// something other than what is seen on top.
std::vector<RaycastResult> EventSystem::GraphicsInDrawOrder() {
  std::vector<RaycastResult> graphics;
  int depth = 0;
  const auto canvases = current().canvases_;
  for (const auto& root : canvases) {
    if (!root || !root->isActiveAndEnabled() || !root->isRootCanvas()) continue;
    for (Graphic* graphic : root->GetComponentsInChildren<Graphic>()) {
      ++depth;
      if (!graphic->isActiveAndEnabled()) continue;
      const Canvas* own = Canvas::Of(graphic->gameObject());
      if (!own || !own->enabled()) continue;
      graphics.push_back({graphic->gameObject(), graphic, own->effectiveSortingOrder(), depth});
    }
  }
  std::stable_sort(graphics.begin(), graphics.end(), [](const RaycastResult& a, const RaycastResult& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.depth < b.depth;
  });
  return graphics;
}

GameObject* EventSystem::Pick(const Vector2& screenPixels) {
  const auto hits = RaycastAll(screenPixels);
  return hits.empty() ? nullptr : hits.front().gameObject.Get();
}

// Tests the place of the latest down, move or up, whichever pointer it came from.
bool EventSystem::IsPointerOverGameObject() { return Pick(current().pointer_) != nullptr; }

namespace {

// A button the confirm key may press: shown, interactable and not passed through by a group.
bool Confirmable(Button* button) {
  return button && button->isActiveAndEnabled() && button->IsInteractable() &&
         CanvasGroup::AllowsRaycasts(button->gameObject());
}

Button* ConfirmButtonOf(Canvas& root) {
  for (const auto& preferred : root.defaultButtons)
    if (Confirmable(preferred.Get())) return preferred.Get();
  // A list with nothing to press rules out the search below; the caller then goes on to the next
  // canvas down.
  if (!root.defaultButtons.empty()) return nullptr;
  for (Button* button : root.GetComponentsInChildren<Button>())
    if (Confirmable(button)) return button;
  return nullptr;
}

}  // namespace

GameObject* EventSystem::PressDefaultButton() {
  // References, because pressing a button can destroy canvases.
  std::vector<Ref<Canvas>> roots;
  for (const auto& canvas : current().canvases_)
    if (canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) roots.push_back(canvas);
  // Top-most first: the highest sorting order, and of equal ones the latest, drawn on top.
  std::reverse(roots.begin(), roots.end());
  // The sort keeps equal ones in their reversed order: A, B and C added with orders 0, 5 and 5
  // come out as C, B, A.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Ref<Canvas>& a, const Ref<Canvas>& b) { return a->sortingOrder > b->sortingOrder; });
  for (const auto& root : roots) {
    if (!root) continue;
    if (Button* button = ConfirmButtonOf(*root)) {
      GameObject* pressed = button->gameObject();
      // The first canvas that offers a button ends the search, even if the press is not taken.
      return Press(pressed) ? pressed : nullptr;
    }
  }
  return nullptr;
}

// --- by object -----------------------------------------------------------------------------------

bool EventSystem::Press(GameObject* target) {
  EventSystem& system = current();
  if (!system.ObjectDown(target)) return false;
  system.ObjectUp(target);
  return true;
}

bool EventSystem::PointerDown(GameObject* target) { return current().ObjectDown(target); }
bool EventSystem::PointerUp(GameObject* target) { return current().ObjectUp(target); }

bool EventSystem::ObjectDown(GameObject* target) {
  if (!target || !target->activeInHierarchy() || !CanvasGroup::AllowsRaycasts(target)) return false;
  // Drops presses whose target is gone, and an earlier press on this same target, which the new
  // one replaces.
  std::erase_if(objectPresses_, [&](const PressRecord& p) { return !p.target || p.target.Get() == target; });
  PressRecord press;
  press.target = target;
  PointerEventData& data = press.data;
  // Counts down, so that each press by object has a number of its own.
  data.pointerId = nextObjectPointerId_--;
  data.byObject = true;
  data.position = data.pressPosition = ScreenCentre(target);
  data.eligibleForClick = true;
  data.rawPointerPress = target;
  data.pointerCurrentRaycast = target;
  GameObject* pressed =
      ExecuteHierarchy<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // With no down handler to take it, the press belongs to the object that would receive the click.
  // If there is none either, nothing is recorded and the caller gets false.
  if (!pressed) pressed = HandlerObject<IPointerClickHandler>(target);
  if (!pressed) return false;
  data.pointerPress = pressed;
  // Stored only after the down handlers have run; until then the record is local, so presses they
  // make cannot move it in memory.
  objectPresses_.push_back(std::move(press));
  return true;
}

bool EventSystem::ObjectUp(GameObject* target) {
  auto it = std::find_if(objectPresses_.begin(), objectPresses_.end(),
                         [&](const PressRecord& p) { return target && p.target.Get() == target; });
  if (it == objectPresses_.end()) return false;
  // Taken out of the list first, so an up or click handler that presses or releases the same
  // object does not meet this record again.
  PressRecord press = std::move(*it);
  objectPresses_.erase(it);
  PointerEventData& data = press.data;
  GameObject* pressed = data.pointerPress.Get();
  if (pressed) Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // The pointer comes up where it went down; it clicks if the object still takes clicks there.
  if (pressed && target->activeInHierarchy() && CanvasGroup::AllowsRaycasts(target) &&
      HandlerObject<IPointerClickHandler>(target) == pressed) {
    // Reached only if the target is still active and open to raycasts after the up handlers, which
    // may have hidden it.
    Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  // True means that a press was released, whether or not it clicked.
  return true;
}

// --- by screen position --------------------------------------------------------------------------

void EventSystem::BeforeUpdate(float /*unscaledDt*/) {
  // Laid out first, so that picking works on up-to-date rectangles.
  UpdateLayout();
  const InputSystem* input = Engine::Current().FindSystem<InputSystem>();
  if (!input) return;
  // A copy, so the loop does not depend on the input system's own list while handlers run.
  const std::vector<InputEvent> events = input->events();
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        ScreenDown(e.pointerId, e.position);
        break;
      case InputEvent::Kind::PointerMove:
        ScreenMove(e.pointerId, e.position);
        break;
      case InputEvent::Kind::PointerUp:
        ScreenUp(e.pointerId, e.position);
        break;
      case InputEvent::Kind::KeyDown:
        if (e.key == KeyCode::Return) PressDefaultButton();
        break;
      default:
        break;
    }
  }
}

void EventSystem::ScreenDown(int pointerId, const Vector2& position) {
  // A pointer that goes down again without an up (a lost event) first lets go of its old press.
  for (const PressRecord& press : screenPresses_)
    if (press.data.pointerId == pointerId) {
      const Vector2 last = press.data.position;  // the record goes with the up
      ScreenUp(pointerId, last);
      // ScreenUp has erased the record from the list being walked, so the loop must not go on.
      break;
    }
  pointer_ = position;
  // Picked after the old press is let go, since its handlers may have changed what lies here.
  GameObject* hit = Pick(position);
  PressRecord press;
  press.target = hit;
  PointerEventData& data = press.data;
  data.pointerId = pointerId;
  data.position = data.pressPosition = position;
  data.eligibleForClick = true;
  data.rawPointerPress = hit;
  data.pointerCurrentRaycast = hit;
  GameObject* pressed = nullptr;
  if (hit) {
    pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    if (!pressed) pressed = HandlerObject<IPointerClickHandler>(hit);
  }
  data.pointerPress = pressed;
  // Recorded even when nothing was hit: moves and the up then find a press without a target and
  // call no handler.
  screenPresses_.push_back(std::move(press));
}

void EventSystem::ScreenMove(int pointerId, const Vector2& position) {
  pointer_ = position;
  auto it = std::find_if(screenPresses_.begin(), screenPresses_.end(),
                         [&](const PressRecord& p) { return p.data.pointerId == pointerId; });
  // A pointer that is not down only updates the shared position.
  if (it == screenPresses_.end()) return;
  PointerEventData& data = it->data;
  // Needs the old position, so it comes before the next line: from (100, 50) to (110, 45) the
  // delta is (10, -5).
  data.delta = position - data.position;
  data.position = position;
  // A copy: a drag handler may press or release other pointers' controls.
  PointerEventData dragged = data;
  // The drag goes to the object first hit, or its nearest ancestor that handles drags, and not to
  // what is under the pointer now. A slider therefore keeps following a pointer that has left it.
  if (GameObject* target = HandlerObject<IDragHandler>(dragged.rawPointerPress.Get()))
    Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(dragged); });
}

void EventSystem::ScreenUp(int pointerId, const Vector2& position) {
  pointer_ = position;
  auto it = std::find_if(screenPresses_.begin(), screenPresses_.end(),
                         [&](const PressRecord& p) { return p.data.pointerId == pointerId; });
  if (it == screenPresses_.end()) return;
  // Moved out and erased before any handler runs, so a handler that starts or ends other presses
  // cannot disturb this one.
  PointerEventData data = std::move(it->data);
  screenPresses_.erase(it);
  data.position = position;
  GameObject* hit = Pick(position);
  data.pointerCurrentRaycast = hit;
  GameObject* pressed = data.pointerPress.Get();
  // The object that took the press hears of the up wherever the pointer is released.
  if (pressed) Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // A click needs the release to lead to the same object as the press. Going down on a button's
  // label and up on its icon still clicks the button; sliding off it does not.
  if (pressed && hit && HandlerObject<IPointerClickHandler>(hit) == pressed)
    Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace mtb
