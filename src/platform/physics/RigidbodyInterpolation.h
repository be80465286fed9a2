#pragma once

namespace mtb {

// How a body's transform is shown between physics steps.
enum class RigidbodyInterpolation {
  None,         // the transform jumps from step to step
  Interpolate,  // between the last two step poses: smooth, one step behind
  Extrapolate,  // the last step pose carried forward by the body's velocity
};

}  // namespace mtb
