// The float trigonometric functions of the C library, replaced for the whole program (the game
// and Bullet alike): each is the double function rounded to float. Platforms' C libraries
// disagree in the last bit of sinf, atan2f and the rest (glibc natively, musl in the browser),
// and one bit in a bike's yaw grows into a different race; the double functions' own small
// differences almost never survive the rounding, so a race rides the same on every platform.
// Built without the compiler's builtins (CMake), so these calls stay the double functions.
#include <math.h>

extern "C" {

float sinf(float x) { return static_cast<float>(sin(static_cast<double>(x))); }
float cosf(float x) { return static_cast<float>(cos(static_cast<double>(x))); }
void sincosf(float x, float* s, float* c) {
  *s = static_cast<float>(sin(static_cast<double>(x)));
  *c = static_cast<float>(cos(static_cast<double>(x)));
}
float tanf(float x) { return static_cast<float>(tan(static_cast<double>(x))); }
float asinf(float x) { return static_cast<float>(asin(static_cast<double>(x))); }
float acosf(float x) { return static_cast<float>(acos(static_cast<double>(x))); }
float atanf(float x) { return static_cast<float>(atan(static_cast<double>(x))); }
float atan2f(float y, float x) { return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x))); }

}  // extern "C"
