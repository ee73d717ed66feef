/*
 * Implements the name rules over UTF-8 byte strings. Utf8Length decides character boundaries and
 * validity, and each public function walks a name with it. It counts one unit for an ASCII
 * character or an invalid byte, and two for any other character. SpaceLength recognises the ASCII,
 * no-break and ideographic spaces used by trimming and the blank check.
 */
#include "config/NameRules.h"

#include <cstring>

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not valid
// (overlong forms and surrogates included).
std::size_t Utf8Length(const std::string& s, std::size_t i) {
  // The lead byte gives the length. "é" is C3 A9, whose lead C3 gives 2; a continuation byte in
  // lead position gives 0.
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  // The guard keeps one-byte sequences at the end from reading past the string; c1 matters only
  // for longer sequences.
  const auto c1 = static_cast<unsigned char>(s[i + 1 < s.size() ? i + 1 : i]);
  // C0 AF, for instance, has a lead below C2 and is rejected.
  if (n == 2 && c < 0xC2) return 0;                      // overlong
  if (n == 3 && c == 0xE0 && c1 < 0xA0) return 0;        // overlong
  if (n == 3 && c == 0xED && c1 >= 0xA0) return 0;       // surrogate
  if (n == 4 && (c > 0xF4 || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))) return 0;
  return n;
}

bool IsControl(const std::string& s, std::size_t i, std::size_t n) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (n == 1) return c < 0x20 || c == 0x7F;
  // U+0080..U+009F: C2 80..C2 9F.
  return n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
}

// Length of a white space character at s[i], 0 when there is none.
std::size_t SpaceLength(const std::string& s, std::size_t i) {
  // The NUL test is needed because strchr would find the terminator when searching for '\0'.
  if (s[i] != '\0' && std::strchr(" \t\r\n\v\f", s[i])) return 1;
  if (s.compare(i, 2, "\xC2\xA0") == 0) return 2;      // no-break space
  if (s.compare(i, 3, "\xE3\x80\x80") == 0) return 3;  // ideographic space
  return 0;
}

std::string CutToUnits(const std::string& name, std::size_t maxUnits) {
  std::size_t units = 0, i = 0;
  while (i < name.size()) {
    const std::size_t n = Utf8Length(name, i);
    const std::size_t step = n == 0 ? 1 : n;
    // An invalid byte advances one byte and costs one unit. With maxUnits 5, "ab中文" keeps "ab中" (4
    // units), because 文 would make 6.
    const std::size_t u = n <= 1 ? 1 : 2;
    if (units + u > maxUnits) break;
    units += u;
    i += step;
  }
  return name.substr(0, i);
}

std::string Trim(const std::string& s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const std::size_t n = SpaceLength(s, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = s.size();
  // Trailing spaces: walk forward and remember where the last non-space ended.
  std::size_t lastEnd = begin;
  for (std::size_t i = begin; i < end;) {
    const std::size_t sp = SpaceLength(s, i);
    if (sp) {
      i += sp;
      continue;
    }
    const std::size_t n = Utf8Length(s, i);
    i += n == 0 ? 1 : n;
    // lastEnd moves only past non-space characters, so "a b " returns "a b".
    lastEnd = i;
  }
  return s.substr(begin, lastEnd - begin);
}

}  // namespace

std::size_t NameUnits(const std::string& name) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = Utf8Length(name, i);
    // "中a" counts 3 units.
    units += n <= 1 ? 1 : 2;
    i += n == 0 ? 1 : n;
  }
  return units;
}

bool IsBlankName(const std::string& name) {
  // An empty name returns true.
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = SpaceLength(name, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool IsPrintableName(const std::string& name) {
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = Utf8Length(name, i);
    if (n == 0 || IsControl(name, i, n)) return false;
    i += n;
  }
  return true;
}

std::string CleanNameFromFile(const std::string& name, std::size_t maxUnits, const char* forbidden) {
  std::string out;
  std::size_t i = 0;
  while (i < name.size() && SpaceLength(name, i)) i += SpaceLength(name, i);
  while (i < name.size()) {
    const std::size_t n = Utf8Length(name, i);
    // Invalid bytes are dropped one at a time, so the rest of the name survives.
    if (n == 0) {
      ++i;
      continue;
    }
    if (!IsControl(name, i, n)) {
      // Only ASCII characters are compared against forbidden; with the default "" nothing is
      // replaced.
      if (n == 1 && forbidden && name[i] != '\0' && std::strchr(forbidden, name[i]))
        out += '_';
      else
        out.append(name, i, n);
    }
    // The byte cap is 4 × maxUnits + 4, which is 132 for 32 units. That is enough for the cut,
    // because no kept character is longer than four bytes.
    i += n;
    // Nothing past the limit survives the cut; a huge name stops here.
    if (out.size() > 4 * maxUnits + 4) break;
  }
  // Cutting comes before trimming, so a space left at the cut point is trimmed too.
  return Trim(CutToUnits(out, maxUnits));
}

std::string FitName(const std::string& base, const std::string& suffix, std::size_t maxUnits) {
  const std::size_t suffixUnits = NameUnits(suffix);
  // A suffix that fills the limit by itself is returned cut, and the base is dropped entirely.
  if (suffixUnits >= maxUnits) return CutToUnits(suffix, maxUnits);
  // With maxUnits 32 and suffix "(2)" (3 units), the base is cut to 29 units.
  return CutToUnits(base, maxUnits - suffixUnits) + suffix;
}
