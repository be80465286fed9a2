#pragma once
#include "platform/render/Renderer.h"

namespace mtb {

// Draws the MeshFilter's mesh of its object.
class MeshRenderer final : public Renderer {};

}  // namespace mtb
