#pragma once

namespace mtb {

class GameObject;

// Which human driver a platform uses: our desktop build with a keyboard plays the part of the
// desktop editor (keyboard on, touch off); every other platform drives by touch.
void ApplyDriverPlatformChoice(GameObject& driverObject);

}  // namespace mtb
