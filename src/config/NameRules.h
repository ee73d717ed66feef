#pragma once
#include <cstddef>
#include <string>

// The rules every name shown in a list follows (profile names, macro names),
// whether a person typed it or it came from a file. Lengths are counted in
// units: one per ASCII character, two per other character, the way the limits
// were first set in a double-byte code page (a Chinese character takes two
// units, a Latin letter one).

std::size_t NameUnits(const std::string& name);

// Empty, or only white space (also no-break and ideographic spaces).
bool IsBlankName(const std::string& name);

// Valid UTF-8 without control characters (C0, DEL and the C1 range, which
// holds the terminal's escape introducer): what can be shown and stored as it is.
bool IsPrintableName(const std::string& name);

// A name taken from a file made to follow the rules: broken UTF-8 and control
// characters are dropped, each character of `forbidden` becomes '_', white
// space at both ends is trimmed, and the name is cut on a character boundary
// to maxUnits. The result may be empty.
std::string CleanNameFromFile(const std::string& name, std::size_t maxUnits, const char* forbidden = "");

// base + suffix, with base cut (on a character boundary) so that the whole
// stays within maxUnits; used to make a taken name unique without breaking
// the length rule.
std::string FitName(const std::string& base, const std::string& suffix, std::size_t maxUnits);
