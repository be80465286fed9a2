#include "bike/pedalControls.h"

#include <cmath>

#include "bike/bicycle_code.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/controlHub.h"
#include "platform/core/Visibility.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"

namespace mtb {

void pedalControls::TurnCrank(float degrees) {
  Transform& crank = *transform();
  if (!restKnown_) {
    crankRest_ = crank.localRotation();
    if (pedalRight) pedalRightRest_ = pedalRight->transform()->localRotation();
    if (pedalLeft) pedalLeftRest_ = pedalLeft->transform()->localRotation();
    restKnown_ = true;
  }
  // The crank's angle sways the centre of mass, so it turns whether drawn or not.
  crank.Rotate(Vector3(degrees, 0, 0));
  // The pedals are only seen: they follow the crank where the bike is drawn. Turns about one axis
  // add up in any order, so the crank's turn since the start is theirs too.
  if (!Visibility::IsDrawn(*gameObject())) return;
  const Quaternion turned = Quaternion::Inverse(crankRest_) * crank.localRotation();
  if (pedalRight) pedalRight->transform()->SetLocalRotation(pedalRightRest_ * turned);
  if (pedalLeft) pedalLeft->transform()->SetLocalRotation(pedalLeftRest_ * Quaternion::Inverse(turned));  // level
}

void pedalControls::FixedUpdate() {
  // Each link is looked up once: nothing here can destroy what they point to.
  const bicycle_code* const bike = linkToBike.Get();
  const controlHub* const hub = outsideControls.Get();
  if (!bike || !hub) return;
  Transform* const com = CoM.Get();
  Transform* const figure = veloMan.Get();
  const float bikeSpeed = bike->bikeSpeed;
  if (hub->Vertical > 0) {
    // 1. Pedalling.
    TurnCrank(bikeSpeed * 0.25f);
    if (energy_ < 10) energy_ += 0.01f;
    if (com) {
      if (figure && std::fabs(com->localPosition().x) < 0.1f) {
        const Vector3 e = figure->localEulerAngles(Quaternion::kPitch | Quaternion::kYaw);
        figure->SetLocalEulerAngles(Vector3(e.x, e.y, com->localPosition().x * 200.0f));
      }
      // The centre of mass sways between -0.02 and +0.02 with the crank.
      Vector3 c = com->localPosition();
      c.x = std::fabs(transform()->localRotation().x) / 25.0f - 0.02f;
      com->SetLocalPosition(c);
    }
  } else if (energy_ > 0) {
    // 2. Coasting spends the stored energy; the crank slows and stops.
    const float k = 10.0f - energy_;
    TurnCrank((bikeSpeed - k) * 0.25f);
    energy_ -= 0.1f;
  }
  // 3.
  if (figure) {
    Vector3 p = figure->localPosition();
    p.x = hub->Horizontal / 10.0f;
    figure->SetLocalPosition(p);
  }
}

void pedalControls::Update() {
  // Stunts are keyboard-only, so only the player's bike does them: a computer rider never reads
  // the keyboard. A new press starts a new routine even while another runs.
  if (!linkToBike || linkToBike->isAIBike) return;
  if (Input::GetKeyDown(KeyCode::Space)) StartCoroutine(BunnyHop());
  if (Input::GetKeyDown(KeyCode::N)) StartCoroutine(BackFlip());
  if (Input::GetKeyDown(KeyCode::M)) StartCoroutine(HalfTurn());
  if (Input::GetKeyDown(KeyCode::B)) StartCoroutine(HopAndShift());
  if (Input::GetKeyDown(KeyCode::Slash)) StartCoroutine(ShortHold());
  // This key only plays the animation; no force is applied.
  if (Input::GetKeyDown(KeyCode::Alpha2) && linkToRider) linkToRider->PlayA("manual");
}

// Looked up again after every wait, so a routine skips its push if the body has gone meanwhile.
Rigidbody* pedalControls::StuntBody() const { return stuntBike ? stuntBike->GetComponent<Rigidbody>() : nullptr; }

Routine pedalControls::BunnyHop() {
  if (linkToRider) linkToRider->PlayA("bannyhope");
  if (Rigidbody* body = StuntBody()) body->AddForce(Vector3::up * 40000.0f);
  co_await WaitForSeconds(0.1f);
  // Turning the crank about its own x axis leaves right() unchanged, so the pedal angle does not
  // affect the torque's direction.
  if (Rigidbody* body = StuntBody()) body->AddTorque(transform()->right() * -14000.0f);
  co_await WaitForSeconds(0.2f);
  if (Rigidbody* body = StuntBody()) body->AddTorque(transform()->right() * 20000.0f);
}

Routine pedalControls::BackFlip() {
  if (linkToRider) linkToRider->PlayA("backflip360");
  stuntIsOn = inStunt = true;
  if (CoM) CoM->SetLocalPosition(Vector3(CoM->localPosition().x, 0, CoM->localPosition().z));
  for (int i = 0; i < 11; ++i) {
    if (Rigidbody* body = StuntBody()) body->AddTorque(transform()->right() * -2500000.0f);
    // Ten waits of 0.1 s and a last one of 0.7 s keep stuntIsOn set for about 1.7 s, well past the
    // final push.
    co_await WaitForSeconds(i == 10 ? 0.7f : 0.1f);
  }
  stuntIsOn = inStunt = false;
}

Routine pedalControls::HalfTurn() {
  if (linkToRider) linkToRider->PlayA("rightflip180");
  stuntIsOn = inStunt = true;
  if (CoM) CoM->SetLocalPosition(Vector3(CoM->localPosition().x, 0, CoM->localPosition().z));
  for (int i = 0; i < 6; ++i) {
    // The torque is about the body's own up axis, so it follows the bike's tilt. Six pushes hold
    // the flag for about 1.2 s.
    if (Rigidbody* body = StuntBody()) body->AddRelativeTorque(Vector3::up * 10000.0f);
    co_await WaitForSeconds(i == 5 ? 0.7f : 0.1f);
  }
  stuntIsOn = inStunt = false;
}

Routine pedalControls::HopAndShift() {
  if (linkToRider) linkToRider->PlayA("bannyhope");
  // Like BunnyHop, this routine leaves stuntIsOn alone, so crash detection is not suppressed by
  // it.
  if (Rigidbody* body = StuntBody()) body->AddForce(Vector3::up * 45000.0f);
  co_await WaitForSeconds(0.1f);
  if (Rigidbody* body = StuntBody()) body->AddRelativeTorque(Vector3::right * -4000.0f);
  co_await WaitForSeconds(0.1f);
  if (Rigidbody* body = StuntBody()) body->AddRelativeTorque(Vector3::up * 1000.0f);
  co_await WaitForSeconds(0.1f);
  if (Rigidbody* body = StuntBody()) body->AddRelativeForce(Vector3::right * 24000.0f);
  co_await WaitForSeconds(0.2f);
  if (Rigidbody* body = StuntBody()) body->AddRelativeTorque(Vector3::up * -3000.0f);
}

Routine pedalControls::ShortHold() {
  stuntIsOn = true;
  co_await WaitForSeconds(0.5f);
  // If a back flip starts 0.2 s into the hold, the flag survives this point and the flip clears it
  // later.
  if (!inStunt) stuntIsOn = false;
}

}  // namespace mtb
