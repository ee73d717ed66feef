/*
 * Checks that ProgramVersionNumber turns dotted digit text into a number and gives 0 for anything
 * else, and that ListFirmwareRows lists each non-zero device version before one program row.
 */
#include <gtest/gtest.h>

#include "device/FirmwareList.h"

namespace {

using device::FirmwareRow;

TEST(FirmwareList, ProgramVersionTextBecomesANumber) {
  struct Case {
    const char* text;
    int number;
  } cases[] = {{"1.2.3", 123}, {"0.1.0", 10}, {"2", 2}, {"1..0", 10}, {"", 0}, {"...", 0},
               {"1.2a", 0},    {"-1.0", 0},   {" 1.0", 0}, {"99999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(device::ProgramVersionNumber(c.text), c.number) << c.text;
  EXPECT_NE(device::ProgramVersionNumber(device::ProgramVersionText()), 0);
}

std::string Lines(const std::vector<FirmwareRow>& rows) {
  std::string text;
  for (const FirmwareRow& r : rows) text += r.name + " " + r.versionText + (r.program ? " program" : "") + ";";
  return text;
}

TEST(FirmwareList, OneRowPerConnectedDeviceThenTheProgram) {
  struct Case {
    std::array<int, device::kDeviceKindTemplateCount> versions;
    int program;
    const char* rows;
  } cases[] = {
      {{0, 0, 0, 0}, 0, ""},
      {{0, 0, 0, 0}, 123, "AP V0101 program;"},  // the program row shows its table text
      {{0x0126, 0, 0, 0}, 10, "MS V0126;AP V0101 program;"},
      {{0x0126, 0x0110, 0, 0}, 10, "MS V0126;KB V0110;AP V0101 program;"},
      {{0, 0, 0x0101, 0x0100}, 10, "Q71 V0101;HD V0100;AP V0101 program;"},
      {{0xABCD, 0, 0, 0}, 0, "MS Vabcd;"},
  };
  // Kinds with version 0 are left out, a program of 0 drops the program row, and versions print as
  // four lower-case hex digits, as in Vabcd.
  for (const auto& c : cases) EXPECT_EQ(Lines(device::ListFirmwareRows(c.versions, c.program)), c.rows) << c.rows;
  // kindRow indexes the versions array, so KB in slot 1 gives 1; the program row has -1 and
  // carries the program number as its version.
  const auto rows = device::ListFirmwareRows({0, 0x0110, 0, 0}, 10);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].kindRow, 1);
  EXPECT_EQ(rows[0].version, 0x0110);
  EXPECT_EQ(rows[1].kindRow, -1);
  EXPECT_EQ(rows[1].version, 10);
}

}  // namespace
