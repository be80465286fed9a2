#include "platform/physics/WheelDynamics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mtb::wheel {
namespace {

Vector3 Multiply(const Vector3& a, const Vector3& b) { return Vector3::Scale(a, b); }

// Solves the 2 × 2 or 3 × 3 system G λ = r by Cramer's rule; false when G is (nearly) singular.
bool Solve3(const double g[3][3], const double r[3], double out[3], double tolerance) {
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  if (!(std::fabs(det) > tolerance)) return false;
  for (int c = 0; c < 3; ++c) {
    double m[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = j == c ? r[i] : g[i][j];
    out[c] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
              m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
             det;
  }
  return true;
}

// Force per m/s of slip speed the tyre answers with around its present slip: the secant of the
// friction curve through the present slip, or its starting slope at zero slip.
float Conductance(const WheelFrictionCurve& curve, float slip, float slipSpeed, float referenceSpeed) {
  if (std::fabs(slipSpeed) > 1e-4f) return curve.Evaluate(slip) / std::fabs(slipSpeed);
  const float startSlope = curve.extremumSlip > 0.0f ? 2.0f * curve.extremumValue / curve.extremumSlip
                                                     : std::max(curve.extremumValue, curve.asymptoteValue) * 1e4f;
  return std::max(0.0f, startSlope * curve.stiffness) / referenceSpeed;
}

float PeakValue(const WheelFrictionCurve& curve) {
  return std::max(0.0f, std::max(curve.extremumValue, curve.asymptoteValue) * curve.stiffness);
}

}  // namespace

void SprungMasses(float bodyMass, std::span<const Vector3> positions, std::span<float> shares) {
  const size_t n = std::min(positions.size(), shares.size());
  if (n == 0) return;
  if (n == 2) {
    // Two wheels (a bike): balance along the line through them.
    const float dx = positions[1].x - positions[0].x, dz = positions[1].z - positions[0].z;
    const float length2 = dx * dx + dz * dz;
    if (length2 > 1e-12f) {
      // Where the centre of mass (the origin) lies along the line, 0 at wheel 0 and 1 at wheel 1.
      const float along = std::clamp(-(positions[0].x * dx + positions[0].z * dz) / length2, 0.0f, 1.0f);
      shares[0] = bodyMass * (1.0f - along);
      shares[1] = bodyMass * along;
      return;
    }
  }
  const double even = static_cast<double>(bodyMass) / static_cast<double>(n);
  // The most even shares m (least squares about bodyMass / n) with Σm = M, Σm·x = 0 and Σm·z = 0:
  // m = even + Aᵀλ, where A has the rows 1, x and z and (A Aᵀ) λ = −A·even.
  double sx = 0, sz = 0, sxx = 0, sxz = 0, szz = 0;
  for (size_t i = 0; i < n; ++i) {
    const double x = positions[i].x, z = positions[i].z;
    sx += x; sz += z; sxx += x * x; sxz += x * z; szz += z * z;
  }
  std::vector<double> m(n, even);
  const double g[3][3] = {{static_cast<double>(n), sx, sz}, {sx, sxx, sxz}, {sz, sxz, szz}};
  const double r[3] = {0.0, -even * sx, -even * sz};
  const double spread = sxx + szz;
  double lambda[3];
  if (Solve3(g, r, lambda, 1e-6 * static_cast<double>(n) * spread * spread)) {
    for (size_t i = 0; i < n; ++i) m[i] += lambda[0] + lambda[1] * positions[i].x + lambda[2] * positions[i].z;
  } else {
    // The wheels stand in a line (a bike): balance along it.
    const double mx = sx / static_cast<double>(n), mz = sz / static_cast<double>(n);
    const double cxx = sxx / static_cast<double>(n) - mx * mx, cxz = sxz / static_cast<double>(n) - mx * mz,
                 czz = szz / static_cast<double>(n) - mz * mz;
    const double angle = 0.5 * std::atan2(2.0 * cxz, cxx - czz);
    const double dx = std::cos(angle), dz = std::sin(angle);
    double su = 0, suu = 0;
    for (size_t i = 0; i < n; ++i) {
      const double u = dx * positions[i].x + dz * positions[i].z;
      su += u; suu += u * u;
    }
    const double det = static_cast<double>(n) * suu - su * su;
    if (det > 1e-9 * static_cast<double>(n) * suu) {
      // [n su; su suu] λ = [0; −even·su]
      const double l0 = (0.0 * suu - su * (-even * su)) / det;
      const double l1 = (static_cast<double>(n) * (-even * su) - su * 0.0) / det;
      for (size_t i = 0; i < n; ++i) m[i] += l0 + l1 * (dx * positions[i].x + dz * positions[i].z);
    }
  }
  double total = 0;
  for (double& share : m) {
    share = std::max(0.0, share);
    total += share;
  }
  for (size_t i = 0; i < n; ++i)
    shares[i] = total > 0 ? static_cast<float>(m[i] * bodyMass / total) : static_cast<float>(even);
}

float SuspensionForce(const Suspension& s, float dt) {
  const float k = std::max(0.0f, s.spring.spring);
  const float c = std::max(0.0f, s.spring.damper);
  const float mass = std::max(s.effectiveMass, 1e-3f);
  const float target = std::clamp(s.spring.targetPosition, 0.0f, 1.0f) * s.travel;
  const float springTravel = std::min(s.compression, s.travel);
  // Implicit spring and damper: the force the spring will have at the end of the step, given
  // that this force itself slows the compression. Stable for any stiffness.
  const float soft = k * dt + c;
  float force = s.sprungMass * s.gravity +
                (k * (springTravel - target) + soft * s.compressionRate) / (1.0f + soft * dt / mass);
  if (s.compression > s.travel && dt > 0.0f) {
    // Bottomed out: stop the compression within the step and push a fifth of the overrun back.
    const float overrun = s.compression - s.travel;
    force += mass * std::max(0.0f, s.compressionRate + 0.2f * overrun / dt) / dt;
  }
  return std::isfinite(force) ? std::max(0.0f, force) : 0.0f;
}

Vector3 BodyState::PointVelocity(const Vector3& worldPoint) const {
  return velocity + Vector3::Cross(angularVelocity, worldPoint - centerOfMass);
}

namespace {
Vector3 InverseInertiaTimes(const BodyState& body, const Vector3& v) {
  return {Vector3::Dot(body.inverseInertia[0], v), Vector3::Dot(body.inverseInertia[1], v),
          Vector3::Dot(body.inverseInertia[2], v)};
}
}  // namespace

void BodyState::ApplyImpulse(const Vector3& impulse, const Vector3& worldPoint) {
  velocity += Multiply(impulse, linearFactor) * inverseMass;
  angularVelocity += Multiply(InverseInertiaTimes(*this, Vector3::Cross(worldPoint - centerOfMass, impulse)), angularFactor);
  LimitSpin();
}

void BodyState::LimitSpin() {
  const float speed = angularVelocity.magnitude();
  if (speed > maxAngularSpeed && speed > 0.0f) angularVelocity = angularVelocity * (maxAngularSpeed / speed);
}

float BodyState::InverseEffectiveMass(const Vector3& worldPoint, const Vector3& direction) const {
  const Vector3 arm = Vector3::Cross(worldPoint - centerOfMass, direction);
  const Vector3 turn = Multiply(InverseInertiaTimes(*this, arm), angularFactor);
  return inverseMass * Vector3::Dot(Multiply(direction, linearFactor), direction) + Vector3::Dot(turn, arm);
}

float ForwardSlip(float forwardSpeed, float surfaceSpeed) {
  const float reference = std::max({std::fabs(forwardSpeed), std::fabs(surfaceSpeed), kMinSlipSpeed});
  return (forwardSpeed - surfaceSpeed) / reference;
}

float SidewaysSlip(float sidewaysSpeed, float forwardSpeed) {
  return std::atan2(sidewaysSpeed, std::max(std::fabs(forwardSpeed), kMinSlipSpeed));
}

float SpinInTheAir(float spin, float motorTorque, float brakeTorque, float spinDamping, float inverseSpinInertia,
                   float dt) {
  spin += motorTorque * dt * inverseSpinInertia;
  spin /= 1.0f + std::max(0.0f, spinDamping) * dt * inverseSpinInertia;
  const float brake = std::max(0.0f, brakeTorque) * dt * inverseSpinInertia;
  if (std::fabs(spin) <= brake) return 0.0f;
  return spin > 0.0f ? spin - brake : spin + brake;
}

namespace {

// The body's spin limit as the solver applies it after every impulse. Below clearBelow (the squared
// speed, rad²/s²) the spin is certainly within the limit, since the square root only grows with
// its argument; so the usual spins skip the root and only faster ones are measured.
class SpinLimit {
 public:
  explicit SpinLimit(float maxSpeed) {
    if (!(maxSpeed >= 0.0f)) return;  // every spin is measured
    clearBelow_ = maxSpeed * maxSpeed;
    // The rounded square may lie a bit above the limit's true square: step down to one whose root
    // is within the limit (at most a few steps).
    while (clearBelow_ > 0.0f && std::sqrt(clearBelow_) > maxSpeed) clearBelow_ = std::nextafter(clearBelow_, 0.0f);
  }
  void Apply(BodyState& body) const {
    if (body.angularVelocity.sqrMagnitude() <= clearBelow_) return;
    body.LimitSpin();
  }

 private:
  float clearBelow_ = -1.0f;
};

// One direction of one tyre against the body: how the body's velocity reads along it and how an
// impulse along it changes that velocity, worked out once per solve.
struct Row {
  Vector3 direction;
  Vector3 arm;         // lever × direction: reads the turn, and is what a unit impulse turns by
  Vector3 linear;      // velocity change per unit impulse
  Vector3 angular;     // angular velocity change per unit impulse
  float inverseMass;   // velocity change along the row per unit impulse
  float soft;          // compliance, (m/s) per N·s
  float cap;           // largest accumulated impulse, N·s
  float gain;          // 1 / (inverseMass + soft)
  bool on;

  // Filled in place, member by member: a Row built aside and copied in was read back in wide
  // loads before its narrow stores had left the store buffer.
  void Set(const BodyState& body, const Vector3& point, const Vector3& dir) {
    direction = dir;
    arm = Vector3::Cross(point - body.centerOfMass, dir);
    soft = cap = gain = 0.0f;
    on = false;
    linear = Vector3::Scale(dir, body.linearFactor) * body.inverseMass;
    angular = Vector3::Scale(InverseInertiaTimes(body, arm), body.angularFactor);
    inverseMass = Vector3::Dot(linear, dir) + Vector3::Dot(angular, arm);
  }
  float Speed(const BodyState& body) const {
    return Vector3::Dot(body.velocity, direction) + Vector3::Dot(body.angularVelocity, arm);
  }
  void Apply(BodyState& body, float impulse, const SpinLimit& limit) const {
    body.velocity += linear * impulse;
    body.angularVelocity += angular * impulse;
    limit.Apply(body);
  }
};

}  // namespace

void SolveTyres(BodyState& body, std::span<Tyre> tyres, float dt, int iterations) {
  if (!(dt > 0.0f)) return;
  const SpinLimit limit(body.maxAngularSpeed);
  limit.Apply(body);
  struct Rows {
    Row forward, sideways;
    bool locked;  // held by its brake for the whole step
    float capBrake;
    float brakeImpulse;
    float groundForward, groundSideways;  // the ground's own speed along each row
  };
  // A body has a handful of wheels: keep their rows on the stack unless it has many.
  constexpr size_t kOnStack = 8;
  Rows local[kOnStack];
  std::vector<Rows> many;
  Rows* rows = local;
  if (tyres.size() > kOnStack) {
    many.resize(tyres.size());
    rows = many.data();
  }
  for (size_t index = 0; index < tyres.size(); ++index) {
    Tyre& t = tyres[index];
    // Filled in place: a whole Rows built aside and copied in was read back before its parts had
    // left the store buffer, stalling every tyre.
    Rows& r = rows[index];
    r.forward.Set(body, t.point, t.forward);
    r.sideways.Set(body, t.point, t.sideways);
    r.locked = false;
    r.capBrake = std::max(0.0f, t.brakeTorque) * dt;
    r.brakeImpulse = 0.0f;
    r.groundForward = Vector3::Dot(t.groundVelocity, t.forward);
    r.groundSideways = Vector3::Dot(t.groundVelocity, t.sideways);
    const float vx = r.forward.Speed(body) - r.groundForward;
    const float vy = r.sideways.Speed(body) - r.groundSideways;
    const float surface = t.spin * t.radius;
    t.forwardSlip = ForwardSlip(vx, surface);
    t.sidewaysSlip = SidewaysSlip(vy, vx);
    t.forwardImpulse = t.sidewaysImpulse = 0.0f;
    const float load = std::max(0.0f, t.load);
    const float forwardReference = std::max({std::fabs(vx), std::fabs(surface), kMinSlipSpeed});
    const float sidewaysReference = std::max(std::fabs(vx), kMinSlipSpeed);
    const float gForward = Conductance(t.forwardFriction, t.forwardSlip, vx - surface, forwardReference) * load;
    const float gSideways = Conductance(t.sidewaysFriction, t.sidewaysSlip, vy, sidewaysReference) * load;
    r.forward.on = gForward > 0.0f;
    r.sideways.on = gSideways > 0.0f;
    r.forward.soft = r.forward.on ? 1.0f / (gForward * dt) : 0.0f;
    r.sideways.soft = r.sideways.on ? 1.0f / (gSideways * dt) : 0.0f;
    r.forward.cap = PeakValue(t.forwardFriction) * load * dt;
    r.sideways.cap = PeakValue(t.sidewaysFriction) * load * dt;
    // The forward row also turns the wheel: its impulse acts on the spin through the radius.
    r.forward.inverseMass += t.radius * t.radius * t.inverseSpinInertia;
    r.forward.gain = r.forward.on ? 1.0f / (r.forward.inverseMass + r.forward.soft) : 0.0f;
    r.sideways.gain = r.sideways.on ? 1.0f / (r.sideways.inverseMass + r.sideways.soft) : 0.0f;
  }
  // The slips above are the tyre's state; now this step's own torques act on the spin.
  for (size_t i = 0; i < tyres.size(); ++i) {
    Tyre& t = tyres[i];
    Rows& r = rows[i];
    t.spin += t.motorTorque * dt * t.inverseSpinInertia;
    t.spin /= 1.0f + std::max(0.0f, t.spinDamping) * dt * t.inverseSpinInertia;
    // A brake stronger than anything the ground and the spin can put against it locks the wheel:
    // the tyre then works against the body alone.
    if (t.inverseSpinInertia > 0.0f &&
        r.capBrake >= r.forward.cap * t.radius + std::fabs(t.spin) / t.inverseSpinInertia) {
      t.spin = 0.0f;
      r.capBrake = 0.0f;
      r.forward.inverseMass -= t.radius * t.radius * t.inverseSpinInertia;
      r.forward.gain = r.forward.on ? 1.0f / (r.forward.inverseMass + r.forward.soft) : 0.0f;
      r.locked = true;
    }
  }
  for (int iteration = 0; iteration < iterations; ++iteration) {
    for (size_t i = 0; i < tyres.size(); ++i) {
      Tyre& t = tyres[i];
      Rows& r = rows[i];
      if (r.sideways.on) {
        const float slipSpeed = r.sideways.Speed(body) - r.groundSideways;
        const float total = std::clamp(
            t.sidewaysImpulse - (slipSpeed + r.sideways.soft * t.sidewaysImpulse) * r.sideways.gain,
            -r.sideways.cap, r.sideways.cap);
        r.sideways.Apply(body, total - t.sidewaysImpulse, limit);
        t.sidewaysImpulse = total;
      }
      if (r.forward.on) {
        const float slipSpeed = r.forward.Speed(body) - r.groundForward - t.spin * t.radius;
        const float total = std::clamp(
            t.forwardImpulse - (slipSpeed + r.forward.soft * t.forwardImpulse) * r.forward.gain,
            -r.forward.cap, r.forward.cap);
        const float delta = total - t.forwardImpulse;
        r.forward.Apply(body, delta, limit);
        if (!r.locked) t.spin -= delta * t.radius * t.inverseSpinInertia;  // the ground's push turns the wheel back
        t.forwardImpulse = total;
      }
      if (r.capBrake > 0.0f && t.inverseSpinInertia > 0.0f) {
        const float wanted = r.brakeImpulse - t.spin / t.inverseSpinInertia;
        const float total = std::clamp(wanted, -r.capBrake, r.capBrake);
        // A brake that holds stops the wheel exactly.
        t.spin = total == wanted ? 0.0f : t.spin + (total - r.brakeImpulse) * t.inverseSpinInertia;
        r.brakeImpulse = total;
      }
    }
  }
}

}  // namespace mtb::wheel
