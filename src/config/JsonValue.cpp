/*
 * Implements the tolerant readers by switching on the value's type before any as...() call. The
 * writable accessors replace a value of the wrong type before indexing it.
 */
#include "config/JsonValue.h"

#include <climits>
#include <cmath>

namespace {
const Json::Value& NullValue() {
  // A static null, so references returned for absent values stay valid after the call.
  static const Json::Value null;
  return null;
}
}  // namespace

int JsonInt(const Json::Value& v, int fallback) {
  switch (v.type()) {
    case Json::intValue: {
      const Json::Int64 x = v.asInt64();
      // Int64 values outside int clamp: 5000000000 gives INT_MAX.
      return x < INT_MIN ? INT_MIN : x > INT_MAX ? INT_MAX : static_cast<int>(x);
    }
    case Json::uintValue: {
      const Json::UInt64 x = v.asUInt64();
      return x > static_cast<Json::UInt64>(INT_MAX) ? INT_MAX : static_cast<int>(x);
    }
    case Json::realValue: {
      const double d = v.asDouble();
      // NaN has no integer and gives the fallback; other reals truncate toward zero, so -2.7 gives
      // -2 and 3e10 gives INT_MAX.
      if (std::isnan(d)) return fallback;
      if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
      if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
      return static_cast<int>(d);
    }
    case Json::booleanValue:
      return v.asBool() ? 1 : 0;
    default:
      return fallback;
  }
}

bool JsonBool(const Json::Value& v) {
  switch (v.type()) {
    case Json::booleanValue:
      return v.asBool();
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      // The extra real test makes fractions true: 0.5 truncates to 0 in JsonInt, yet reads true
      // here.
      return JsonInt(v) != 0 || (v.type() == Json::realValue && v.asDouble() != 0.0);
    default:
      return false;
  }
}

std::string JsonString(const Json::Value& v, const std::string& fallback) {
  return v.isString() ? v.asString() : fallback;
}

const Json::Value& JsonMember(const Json::Value& v, const char* key) {
  if (!v.isObject()) return NullValue();
  // find only looks up, so a missing key gives the shared null and the object is left unchanged.
  const Json::Value* found = v.find(key, key + std::char_traits<char>::length(key));
  return found ? *found : NullValue();
}

const Json::Value& JsonElement(const Json::Value& v, Json::ArrayIndex i) {
  if (!v.isArray() || i >= v.size()) return NullValue();
  return v[i];
}

Json::ArrayIndex JsonArraySize(const Json::Value& v) { return v.isArray() ? v.size() : 0; }

Json::Value& JsonObjectMember(Json::Value& v, const char* key) {
  if (!v.isObject()) v = Json::Value(Json::objectValue);
  return v[key];
}

Json::Value& JsonArrayElement(Json::Value& v, Json::ArrayIndex i) {
  // Index i on the array grows it to i + 1 elements when shorter, with null in the new slots.
  if (!v.isArray()) v = Json::Value(Json::arrayValue);
  return v[i];
}
