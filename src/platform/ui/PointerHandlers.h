#pragma once
#include "platform/ui/PointerEventData.h"

namespace mtb {

// Interfaces a Behaviour implements to hear the pointer on its object (or on an object below it
// that has no handler of its own). Only enabled behaviours on active objects are called.
class IPointerDownHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;

 protected:
  ~IPointerDownHandler() = default;
};

class IPointerUpHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;

 protected:
  ~IPointerUpHandler() = default;
};

// Pointer-up over the same object that received the pointer-down.
class IPointerClickHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;

 protected:
  ~IPointerClickHandler() = default;
};

// The pointer moved while pressed on this object.
class IDragHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;

 protected:
  ~IDragHandler() = default;
};

}  // namespace mtb
