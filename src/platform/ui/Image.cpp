#include "platform/ui/Image.h"

#include "platform/math/Mathf.h"

namespace mtb {

void Image::SetFillAmount(float amount) {
  if (amount == amount) fillAmount_ = Mathf::Clamp01(amount);  // NaN leaves it
}

}  // namespace mtb
