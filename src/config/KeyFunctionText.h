#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/KeyFunction.h"


// The two pages that name key functions differ in a few rules.
enum class KeyPageKind { Mouse, Keyboard };

// Turns a name key into the shown words (the pages plug in the language
// files); returning the key itself gives the keys.
using NameResolver = std::function<std::string(std::string_view nameKey)>;

// Text for a key list row, or nothing when the row keeps what it showed.
// Macro functions are named by the page's macro names, untranslated.
std::optional<std::string> DescribeKeyFunction(KeyFunction function, const std::vector<std::string>& macroNames,
                                               KeyPageKind page, const NameResolver& resolve);

// Shown for types the device does not name.
inline constexpr std::string_view kUnknownFunctionText = "关闭";

