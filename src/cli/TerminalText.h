#pragma once
#include <string>
#include <string_view>

// Text from files and from the command line as it may go to a terminal:
// control characters (C0, DEL, the C1 range), bytes that are not UTF-8 and
// the backslash itself come out as \xNN and \\, so a name can neither move
// the cursor nor pass for another name. Everything else stays as it is.
std::string Printable(std::string_view text);
