// The key editor's device side against the lab mouse, whose key table read
// returns its current mapping: an assignment is stored, saved and written
// with its macro, and stays editable after the program starts again.
#include "MouseLabFixture.h"
#include "device/DeviceCommands.h"

namespace pages::test {
namespace {

using device::CommandCode;
using sim::LabArea;

constexpr uint8_t Code(CommandCode c) { return static_cast<uint8_t>(c); }
constexpr KeyFunction kMacro0{0x70, 0x00, 0x00};
constexpr KeyFunction kLeft{0x10, 0x01, 0x00};
constexpr KeyFunction kRight{0x10, 0x02, 0x00};

class MouseKeyAssignmentTest : public MouseLabTest {
 protected:
  // The program again: a new page state on the same data folder and mouse.
  struct Restarted {
    device::CDeviceCommandChannel channel;
    RecordingHost host;
    CMouseProfiledata profile;
    CMouseDeviceCore core{channel, profile, host};
    explicit Restarted(sim::CLab& lab) : channel(&lab) {}
  };
  std::unique_ptr<Restarted> Restart() {
    auto r = std::make_unique<Restarted>(lab);
    r->channel.SetTiming(channel.Timing());
    r->core.SetDataFolder(Folder());
    r->core.SetDefaultDataFolder(DefaultData());
    r->core.SetProfilePaths(Folder() + "Profile1.Json", DefaultData() + "mouse.Json");
    labtest::NullConnectorHost connectorHost;
    EXPECT_TRUE(device::CChannelConnector().Connect(r->channel, list[kCableRow], connectorHost));
    EXPECT_EQ(r->core.ReadDeviceAll(), 1);
    return r;
  }
  std::vector<uint8_t> At(int key, const CMouseDeviceCore& c) const {
    const std::vector<uint8_t> table = Area(LabArea::KeyTable);
    const int p = c.KeyPositions()[static_cast<size_t>(key)];
    if (p == kNoKeyPosition) return {};
    return {table.begin() + 3 * p, table.begin() + 3 * p + 3};
  }
  static KeyFunction Current(const CMouseDeviceCore& c, int key) {
    const KeyAssignmentPair& k = c.KeyAssignments()[static_cast<size_t>(key)];
    return {k.type, k.param1, k.param2};
  }
};

TEST_F(MouseKeyAssignmentTest, SendWritesTheTableWithMacroSlotsAndSavesTheProfile) {
  WriteMacros({2, 3});
  ConnectAndRead();
  ASSERT_TRUE(core.StoreKeyAssignment(4, {0x70, 1, 2}));
  ASSERT_TRUE(core.StoreKeyAssignment(0, {0x71, 1, 5}));  // same macro: same slot
  EXPECT_FALSE(core.StoreKeyAssignment(11, kLeft));
  EXPECT_FALSE(core.StoreKeyAssignment(-1, kLeft));
  // Stored in the document only: nothing reaches the file or the mouse yet.
  EXPECT_EQ(Stored().GetKeyList()[4].type, 0x10);
  EXPECT_TRUE(requests.commands.empty());

  const CMouseDeviceCore::KeySendResult r = core.SendKeyAssignments();
  EXPECT_EQ(r.keys, 1);
  EXPECT_EQ(r.macros, 0);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(At(0, core), (std::vector<uint8_t>{0x71, 0, 5}));
  EXPECT_EQ(At(4, core), (std::vector<uint8_t>{0x70, 0, 2}));
  EXPECT_EQ(Stored().GetKeyList()[4].param1, 1);
  EXPECT_EQ(Sent(Code(CommandCode::WriteKeyTable)), 1u);
  ASSERT_GT(Sent(Code(CommandCode::WriteMacroData)), 0u);
  EXPECT_EQ(Area(LabArea::Macro)[4], 1);  // one macro in the image
}

TEST_F(MouseKeyAssignmentTest, ARemappedKeySurvivesARestartAndGoesBackToDefault) {
  WriteMacros({2});
  ConnectAndRead();
  ASSERT_TRUE(core.StoreKeyAssignment(0, kMacro0));
  ASSERT_EQ(core.SendKeyAssignments().keys, 1);
  ASSERT_EQ(At(0, core), (std::vector<uint8_t>{0x70, 0, 0}));

  // Started again: left click is nowhere in the table, yet key 0 keeps its
  // place, its macro goes into the next download, and it can be changed back.
  auto again = Restart();
  EXPECT_EQ(again->core.KeyPositions()[0], 0);
  EXPECT_EQ(again->core.KeyPositionSources()[0], KeyPositionSource::Remembered);
  EXPECT_EQ(Current(again->core, 0), kMacro0);
  EXPECT_EQ(again->core.GetUsedMacros(), std::vector<int>{0});

  ASSERT_TRUE(again->core.StoreKeyAssignment(0, kLeft));
  const auto r = again->core.SendKeyAssignments();
  EXPECT_EQ(r.keys, 1);
  EXPECT_EQ(At(0, again->core), (std::vector<uint8_t>{0x10, 0x01, 0x00}));
  auto third = Restart();
  EXPECT_EQ(third->core.KeyPositionSources()[0], KeyPositionSource::FactoryTriple);
  EXPECT_EQ(Current(third->core, 0), kLeft);
}

TEST_F(MouseKeyAssignmentTest, SwappedButtonsKeepTheirPlacesAfterARestart) {
  ConnectAndRead();
  const KeyPositionMap before = core.KeyPositions();
  ASSERT_TRUE(core.StoreKeyAssignment(1, kLeft));
  ASSERT_TRUE(core.StoreKeyAssignment(0, kRight));
  ASSERT_EQ(core.SendKeyAssignments().keys, 1);

  auto again = Restart();
  EXPECT_EQ(again->core.KeyPositions(), before);
  ASSERT_TRUE(again->core.StoreKeyAssignment(0, kLeft));
  ASSERT_TRUE(again->core.StoreKeyAssignment(1, kRight));
  ASSERT_EQ(again->core.SendKeyAssignments().keys, 1);
  EXPECT_EQ(At(0, again->core), (std::vector<uint8_t>{0x10, 0x01, 0x00}));
  EXPECT_EQ(At(1, again->core), (std::vector<uint8_t>{0x10, 0x02, 0x00}));
}

}  // namespace
}  // namespace pages::test
