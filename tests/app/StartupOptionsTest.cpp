/*
 * Runs `ParseStartupOptions` against table rows. The `Parse` helper builds a real `argc`/`argv`
 * pair with a program name in front. Each row either parses and must match every option field, or
 * fails and must leave a non-empty error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppStartup.h"

namespace app {
namespace {

// `args` is taken by value, so the `char*` pointers stored in `argv` point into this local copy
// and stay valid through the call.
bool Parse(std::vector<std::string> args, CStartupOptions& o, std::string& error) {
  // Supplies the program name that an `argv` conventionally carries in slot 0.
  args.insert(args.begin(), "vorlanth");
  std::vector<char*> argv;
  // Since C++17, `data()` on a non-const string gives the `char*` that a C-style `argv` needs.
  for (std::string& a : args) argv.push_back(a.data());
  return ParseStartupOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(StartupOptions, ProgramOptionsAndTheirMistakes) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    bool simulate;
    const char* devices;
    const char* trace;
    const char* screenshot;
    bool tray = false;
    // `tray` and `skin` have defaults, so the earlier rows can end after `screenshot`.
    const char* skin = "";
  } cases[] = {
      {{}, true, false, "", "", ""},
      {{"--simulate"}, true, true, "", "", ""},
      {{"--simulate=mouse,receiver:asleep"}, true, true, "mouse,receiver:asleep", "", ""},
      {{"--simulate=mouse", "--trace", "t.txt", "--screenshot", "m.png"}, true, true, "mouse", "t.txt", "m.png"},
      {{"--tray", "--simulate=mouse"}, true, true, "mouse", "", "", true},
      {{"--simulate="}, false, false, "", "", ""},
      {{"--trace"}, false, false, "", "", ""},
      {{"--screenshot"}, false, false, "", "", ""},
      {{"--simulatex"}, false, false, "", "", ""},
      {{"--tray=yes"}, false, false, "", "", ""},
      {{"list"}, false, false, "", "", ""},
      {{"--skin", "#0E2238"}, true, false, "", "", "", false, "#0E2238"},
      {{"--skin", "#800E2238"}, true, false, "", "", "", false, "#800E2238"},
      {{"--skin", "common/bg_ember.png"}, true, false, "", "", "", false, "common/bg_ember.png"},
      {{"--skin", "#0E22"}, false, false, "", "", ""},
      {{"--skin", "#0E223G"}, false, false, "", "", ""},
      {{"--skin", ""}, false, false, "", "", ""},
      {{"--skin"}, false, false, "", "", ""},
  };
  // Rows that must fail: `--simulate=` with an empty list, `--trace`, `--screenshot` or `--skin`
  // with no value, the unknown `--simulatex`, `--tray=yes` with a value, and the bare word "list".
  // `--skin` accepts #RRGGBB, #AARRGGBB or an image path, and rejects four hex digits, a non-hex
  // digit and an empty value.
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    // The joined arguments name the failing row in gtest output, because the table has no row
    // names.
    SCOPED_TRACE(joined);
    CStartupOptions o;
    std::string error;
    // `ASSERT` ends the whole test at the first row whose outcome differs, so the field checks
    // never run against a half-parsed result.
    ASSERT_EQ(Parse(c.args, o, error), c.ok);
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(o.simulate, c.simulate);
    EXPECT_EQ(o.labDevices, c.devices);
    EXPECT_EQ(o.traceFile, c.trace);
    EXPECT_EQ(o.screenshot, c.screenshot);
    EXPECT_EQ(o.tray, c.tray);
    EXPECT_EQ(o.skin, c.skin);
  }
}

// `--open` takes exactly the value "settings", including after other options. A missing, other or
// empty value fails with an error that names `--open`.
TEST(StartupOptions, OpenTakesOnlyTheSettingsWindow) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {{{"--open", "settings"}, true},
               {{"--screenshot", "s.png", "--open", "settings"}, true},
               {{"--open"}, false},
               {{"--open", "about"}, false},
               {{"--open", ""}, false}};
  for (const Case& c : cases) {
    CStartupOptions o;
    std::string error;
    // The argument count is streamed to help tell the rows apart on failure.
    EXPECT_EQ(Parse(c.args, o, error), c.ok) << c.args.size();
    if (c.ok) {
      EXPECT_EQ(o.open, "settings");
    } else {
      EXPECT_NE(error.find("--open"), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace app
