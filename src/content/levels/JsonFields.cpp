/*
 * Reads typed fields out of one JSON object and gathers what is wrong with them as lines naming
 * the file and the field's path. The readers look a field up through Get, which reports a missing
 * one when it is required; they then check type and range, and fall back on failure. Object and
 * Objects make readers for nested values, and these collect problems of their own, so the caller
 * has to Absorb them or they are lost. A reader refers to the JSON without copying it, so the JSON
 * must outlive it.
 */
#include "content/levels/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace mtb {
namespace {
// Ten significant digits print the usual limits plainly: -1e5 comes out as -100000 and 1e9 as
// 1000000000, not in exponent form.
std::string Format(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return buffer;
}

// Within [min, max] once stored as a float: a double such as 1e39 is finite, its float is not.
bool InRange(double value, float min, float max) {
  // The size is tested before the cast, because converting a double beyond float's range is
  // undefined. The limits then apply to the rounded value, so 1.00000000001 is stored as 1 and
  // passes a maximum of 1.
  if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) return false;
  const float stored = static_cast<float>(value);
  return std::isfinite(stored) && stored >= min && stored <= max;
}
}  // namespace

JsonFields::JsonFields(const nlohmann::json& object, std::string file, std::string path)
    : object_(object), file_(std::move(file)), path_(std::move(path)) {
  if (!object_.is_object()) Fail("", "expected a JSON object");
}

// With path "waypoints[3]" and field "input" a line starts "FILE: waypoints[3].input: "; with both
// empty it starts "FILE: ".
std::string JsonFields::Where(const std::string& field) const {
  std::string where = path_;
  if (!field.empty()) where += (where.empty() ? "" : ".") + field;
  return file_ + ": " + (where.empty() ? "" : where + ": ");
}

std::string JsonFields::error() const {
  std::string joined;
  for (const std::string& line : errors_) joined += (joined.empty() ? "" : "\n") + line;
  return joined;
}

void JsonFields::Fail(const std::string& field, const std::string& what) {
  std::string line = Where(field) + what;
  // An identical line is kept once, so reading a bad field twice does not report it twice.
  if (std::find(errors_.begin(), errors_.end(), line) == errors_.end()) errors_.push_back(std::move(line));
}

void JsonFields::Absorb(const JsonFields& nested) {
  for (const std::string& line : nested.errors_)
    if (std::find(errors_.begin(), errors_.end(), line) == errors_.end()) errors_.push_back(line);
}

bool JsonFields::Has(const char* key) const { return object_.is_object() && object_.contains(std::string_view(key)); }

// A field holding null counts as present, so the caller's type check reports it even where there
// is a fallback.
const nlohmann::json* JsonFields::Get(const char* key, bool required, const char* expected) {
  if (!object_.is_object()) return nullptr;  // already reported as not an object
  // One look-up, its key measured once rather than at each comparison: a level file reads
  // hundreds of fields.
  const auto found = object_.find(std::string_view(key));
  if (found == object_.end()) {
    if (required) Fail(key, std::string("missing (expected ") + expected + ")");
    return nullptr;
  }
  return &*found;
}

// Leaving out the fallback is what makes the field required; 0 is then returned after a reported
// problem.
float JsonFields::Number(const char* key, std::optional<float> fallback, float min, float max) {
  const nlohmann::json* v = Get(key, !fallback, "a number");
  if (!v) return fallback.value_or(0.0f);
  if (!v->is_number()) {
    Fail(key, "expected a number");
    return fallback.value_or(0.0f);
  }
  const double d = v->get<double>();
  if (!InRange(d, min, max)) {
    Fail(key, "must be between " + Format(min) + " and " + Format(max));
    return fallback.value_or(0.0f);
  }
  return static_cast<float>(d);
}

int JsonFields::Integer(const char* key, std::optional<int> fallback, int min, int max) {
  const nlohmann::json* v = Get(key, !fallback, "a whole number");
  if (!v) return fallback.value_or(0);
  // An unsigned value too big for long long would wrap when read as signed: 18446744073709551615
  // would become -1 and could pass the range test, so it is compared with max first. 3.0 is
  // refused as well, since the parser holds it as a floating-point number.
  const bool huge = v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(max);
  if (!v->is_number_integer() || huge || v->get<long long>() < min || v->get<long long>() > max) {
    Fail(key, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return fallback.value_or(0);
  }
  return static_cast<int>(v->get<long long>());
}

bool JsonFields::Bool(const char* key, std::optional<bool> fallback) {
  const nlohmann::json* v = Get(key, !fallback, "true or false");
  if (!v) return fallback.value_or(false);
  if (!v->is_boolean()) {
    Fail(key, "expected true or false");
    return fallback.value_or(false);
  }
  return v->get<bool>();
}

std::string JsonFields::String(const char* key, std::optional<std::string> fallback) {
  const nlohmann::json* v = Get(key, !fallback, "a string");
  if (!v) return fallback.value_or("");
  if (!v->is_string()) {
    Fail(key, "expected a string");
    return fallback.value_or("");
  }
  return v->get<std::string>();
}

std::vector<float> JsonFields::Numbers(const char* key, size_t minCount, size_t maxCount, float min, float max) {
  const nlohmann::json* v = Get(key, true, "an array of numbers");
  if (!v) return {};
  bool good = v->is_array() && v->size() >= minCount && v->size() <= maxCount;
  std::vector<float> out;
  if (good)
    for (const auto& item : *v) {
      if (!item.is_number()) {
        good = false;
        break;
      }
      if (!InRange(item.get<double>(), min, max)) {
        // Returns at once, so a number out of range gives this line without the one about the
        // array's shape.
        Fail(key, "numbers must be between " + Format(min) + " and " + Format(max));
        return {};
      }
      out.push_back(item.get<float>());
    }
  if (!good) {
    Fail(key, minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                   : "expected an array of " + std::to_string(minCount) + " to " +
                                         std::to_string(maxCount) + " numbers");
    return {};
  }
  return out;
}

Vector3 JsonFields::Vector(const char* key, std::optional<Vector3> fallback, bool allowXZ, float min, float max) {
  if (fallback && !Has(key)) return *fallback;
  const std::vector<float> n = Numbers(key, allowXZ ? 2 : 3, 3, min, max);
  if (n.size() == 3) return {n[0], n[1], n[2]};
  // The NaN marks a height still to be found; LevelFile looks for it with isnan and puts in the
  // ground's height.
  if (n.size() == 2) return {n[0], std::numeric_limits<float>::quiet_NaN(), n[1]};
  return fallback.value_or(Vector3::zero);
}

std::optional<JsonFields> JsonFields::Object(const char* key, bool required) {
  const nlohmann::json* v = Get(key, required, "an object");
  if (!v) return std::nullopt;
  if (!v->is_object()) {
    Fail(key, "expected an object");
    return std::nullopt;
  }
  return JsonFields(*v, file_, path_.empty() ? key : path_ + "." + key);
}

std::vector<JsonFields> JsonFields::Objects(const char* key, bool required, size_t minCount) {
  const nlohmann::json* v = Get(key, required, "an array of objects");
  if (!v) return {};
  // The minimum binds only a field that is present: an absent optional one gives an empty list and
  // no problem.
  if (!v->is_array() || v->size() < minCount) {
    Fail(key, "expected an array of at least " + std::to_string(minCount) + " objects");
    return {};
  }
  std::vector<JsonFields> out;
  for (size_t i = 0; i < v->size(); ++i) {
    // The index is the one in the JSON array, so paths stay right when earlier elements were
    // skipped and the returned list is shorter.
    const std::string at = (path_.empty() ? std::string(key) : path_ + "." + key) + "[" + std::to_string(i) + "]";
    JsonFields item((*v)[i], file_, at);
    if (!item.ok()) {
      Absorb(item);  // not an object: nothing to read in it
      continue;
    }
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace mtb
