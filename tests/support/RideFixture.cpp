#include "support/RideFixture.h"

#include "bike/MobileInputController.h"
#include "bike/keyboardControls.h"
#include "content/RegisterContent.h"

namespace mtb::test {

void RideTest::Ride(const std::string& course, bool released) {
  RegisterAllContent();
  std::string error;
  auto built = RideScene::Build(course, error, "trail", released);
  ASSERT_TRUE(built) << error;
  scene = std::move(*built);
  // Tests write the bike's controlHub themselves; the drivers would overwrite it every frame.
  scene.controls.keyboard->SetEnabled(false);
  scene.controls.touch->SetEnabled(false);
}

}  // namespace mtb::test
