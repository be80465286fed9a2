#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Vector3.h"

namespace mtb {

// Reads fields of an authored JSON object and remembers every problem as "file: field: what", so
// a bad content file is rejected with all the places to fix at once. A read that fails returns its
// fallback and reading goes on, so callers can read a whole record and check ok() once.
class JsonFields {
 public:
  // Positions and sizes in metres: a course or a bike far beyond 100 km is a typing slip, and
  // floats lose the centimetres the physics needs long before they overflow.
  static constexpr float kMaxMetres = 1e5f;

  JsonFields(const nlohmann::json& object, std::string file, std::string path = "");

  bool ok() const { return errors_.empty(); }
  // Every problem, one line each, in the order found.
  std::string error() const;
  const std::vector<std::string>& errors() const { return errors_; }

  bool Has(const char* key) const;
  float Number(const char* key, std::optional<float> fallback = std::nullopt, float min = -1e9f, float max = 1e9f);
  int Integer(const char* key, std::optional<int> fallback = std::nullopt, int min = -1000000000, int max = 1000000000);
  bool Bool(const char* key, std::optional<bool> fallback = std::nullopt);
  std::string String(const char* key, std::optional<std::string> fallback = std::nullopt);
  // Every number read is finite as the float it is stored in and within [min, max].
  // [x, y, z]; with allowXZ, [x, z] is accepted too and y is returned as NaN.
  Vector3 Vector(const char* key, std::optional<Vector3> fallback = std::nullopt, bool allowXZ = false,
                 float min = -kMaxMetres, float max = kMaxMetres);
  std::vector<float> Numbers(const char* key, size_t minCount, size_t maxCount, float min = -kMaxMetres,
                             float max = kMaxMetres);
  // Nested object / array of objects, with their own field paths.
  std::optional<JsonFields> Object(const char* key, bool required);
  std::vector<JsonFields> Objects(const char* key, bool required, size_t minCount = 0);

  void Fail(const std::string& field, const std::string& what);
  // Takes the problems of a nested reader.
  void Absorb(const JsonFields& nested);
  const nlohmann::json& raw() const { return object_; }

 private:
  const nlohmann::json* Get(const char* key, bool required, const char* expected);
  std::string Where(const std::string& field) const;

  const nlohmann::json& object_;
  std::string file_;
  std::string path_;
  std::vector<std::string> errors_;
};

}  // namespace mtb
