/*
 * Tests the tolerant readers and writers over Json::Value. Reads clamp out-of-range numbers or
 * return a fallback instead of failing on a wrong type, and never add members. Writes replace a
 * value of the wrong container type.
 */
#include "config/JsonValue.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Out-of-range numbers clamp to INT_MAX or INT_MIN, and doubles truncate (3.9 gives 3). True gives
// 1, while text, null and containers give the fallback.
TEST(JsonValueRead, IntFromEveryJsonType) {
  const struct {
    Json::Value v;
    int expected;
  } cases[] = {
      {Json::Value(7), 7},
      {Json::Value(-7), -7},
      {Json::Value(Json::UInt(4000000000u)), INT_MAX},
      {Json::Value(Json::Int64(-9000000000LL)), INT_MIN},
      {Json::Value(3.9), 3},
      {Json::Value(1e300), INT_MAX},
      {Json::Value(true), 1},
      {Json::Value("12"), -5},  // text where a number belongs: fallback
      {Json::Value(), -5},
      {Json::Value(Json::arrayValue), -5},
      {Json::Value(Json::objectValue), -5},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonInt(c.v, -5), c.expected) << c.v.toStyledString();
}

// Any nonzero number reads as true, but the text "1" is not a number and reads as false.
TEST(JsonValueRead, BoolAndString) {
  EXPECT_TRUE(JsonBool(Json::Value(2)));
  EXPECT_TRUE(JsonBool(Json::Value(0.5)));
  EXPECT_FALSE(JsonBool(Json::Value(0)));
  EXPECT_FALSE(JsonBool(Json::Value("1")));
  EXPECT_EQ(JsonString(Json::Value("abc")), "abc");
  EXPECT_EQ(JsonString(Json::Value(5), "none"), "none");  // number where text belongs
}

TEST(JsonValueRead, WrongContainerTypesReadAsAbsent) {
  Json::Value arr(Json::arrayValue);
  arr.append(1);
  Json::Value obj;
  obj["Device"] = 3;
  EXPECT_TRUE(JsonMember(arr, "Device").isNull());
  EXPECT_TRUE(JsonMember(Json::Value("x"), "Device").isNull());
  EXPECT_EQ(JsonMember(obj, "Device").asInt(), 3);
  EXPECT_TRUE(JsonElement(obj, 0).isNull());
  EXPECT_TRUE(JsonElement(arr, 1).isNull());
  EXPECT_EQ(JsonElement(arr, 0).asInt(), 1);
  EXPECT_EQ(JsonArraySize(obj), 0u);
  // Reading never adds members.
  EXPECT_EQ(obj.size(), 1u);
}

// Writing element 2 of a value that is not an array turns it into an array of three elements.
TEST(JsonValueWrite, WrongContainerTypesAreReplaced) {
  Json::Value v("text");
  JsonObjectMember(v, "a") = 1;
  EXPECT_TRUE(v.isObject());
  Json::Value& list = JsonObjectMember(v, "list");
  list = 5;
  JsonArrayElement(list, 2) = 9;
  ASSERT_TRUE(v["list"].isArray());
  EXPECT_EQ(v["list"].size(), 3u);
  EXPECT_EQ(v["list"][2].asInt(), 9);
}

}  // namespace
