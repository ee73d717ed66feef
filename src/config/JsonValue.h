#pragma once
#include <json/json.h>

#include <string>

// Type-tolerant access to documents that come from disk. jsoncpp asserts (and
// throws) when a value is read or indexed as the wrong type; files edited by
// hand or cut short must never get that far. Values of the wrong type read as
// the fallback, containers of the wrong type read as absent.

// Integers; reals are truncated and clamped, truth values give 0 or 1, text and
// containers give the fallback.
int JsonInt(const Json::Value& v, int fallback = 0);
// Truth value: booleans, and numbers compared with zero; anything else false.
bool JsonBool(const Json::Value& v);
// Text only; numbers and containers give the fallback.
std::string JsonString(const Json::Value& v, const std::string& fallback = std::string());

// Member of an object, or a null value when v is no object or lacks the key.
const Json::Value& JsonMember(const Json::Value& v, const char* key);
// Element of an array, or a null value when v is no array or too short.
const Json::Value& JsonElement(const Json::Value& v, Json::ArrayIndex i);
// Size of an array; 0 for anything else.
Json::ArrayIndex JsonArraySize(const Json::Value& v);

// Writable member: v becomes an object first when it is not one (a value of
// the wrong type is replaced, never indexed).
Json::Value& JsonObjectMember(Json::Value& v, const char* key);
// Writable element: v becomes an array first when it is not one; the array
// grows to hold index i.
Json::Value& JsonArrayElement(Json::Value& v, Json::ArrayIndex i);
