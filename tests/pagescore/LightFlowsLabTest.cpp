// The lighting editor's flows and Synchronise on the mouse core against the
// lab: what each edit stores in the profile, the record bytes the mouse gets,
// the sync flag, and the common effects every kind is given.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lighting/SyncLightState.h"
#include "pages/core/LightSettingsFlows.h"
#include "pagescore/MouseLabFixture.h"

namespace pages::test {
namespace {

using device::kResultOk;
using sim::LabArea;
using sim::LabFirmwareKind;

// Counts the two lighting callbacks the core makes, so a test can check how many notifications one
// edit produced; every other host callback is left to RecordingHost.
class LightHost : public RecordingHost {
 public:
  void LightSettingsChanged() override { ++lightChanges; }
  void LightPauseChanged() override { ++pauseChanges; }
  int lightChanges = 0;
  int pauseChanges = 0;
};

// Adds a second mouse core over the base fixture's channel and profile that reports to lightHost,
// so lighting notifications can be counted apart from the base host.
class LightFlowsLabTest : public MouseLabTest {
 protected:
  LightHost lightHost;
  // lightHost is declared above this member, so it is constructed before the core that is handed
  // it.
  CMouseDeviceCore lightCore{channel, profile, lightHost};

  // Runs the base set-up first, then gives lightCore the same data folder, default data folder and
  // profile paths, with Profile1.Json in the folder and mouse.Json among the default data.
  void SetUp() override {
    MouseLabTest::SetUp();
    lightCore.SetDataFolder(Folder());
    lightCore.SetDefaultDataFolder(DefaultData());
    lightCore.SetProfilePaths(Folder() + "Profile1.Json", DefaultData() + "mouse.Json");
  }
  // A full read must return 1 so that a profile is loaded; the recorded commands are then cleared
  // so later checks see only what the step under test sent.
  void ReadOn(int row) {
    Connect(row);
    ASSERT_EQ(lightCore.ReadDeviceAll(), 1);
    requests.commands.clear();
  }
  // Bytes 1..8 of profile 0's record in the mouse: effect, brightness,
  // 4 - speed, direction, colourful, red, green, blue.
  std::vector<uint8_t> LightBytes() const {
    const std::vector<uint8_t> s = Area(LabArea::Settings);
    // Byte 0 of the area is skipped: the light fields start at byte 1.
    return std::vector<uint8_t>(s.begin() + 1, s.begin() + 9);
  }
};

// Each edit starts from the same known lighting and must change only its own byte. For example,
// the speed edit to 3 leaves byte 3 of the record at 4 - 3 = 1, and a palette pick of 0xFF123456
// writes 0x12, 0x34, 0x56 and clears the colourful byte.
TEST_F(LightFlowsLabTest, EachEditStoresSavesAndWritesTheRecordOnce) {
  struct Case {
    const char* name;
    std::function<LightEdit(LightInfo)> edit;
    std::vector<uint8_t> bytes;  // from a start of effect 1, brightness 2, speed 1, colour 10,20,30
    // Whether FollowsSync is still on after the edit; of these edits only the saved-colour one
    // keeps it.
    bool staysInSync;
  };
  const Case cases[] = {
      {"effect", [](LightInfo l) { return EditEffect(l, 6); }, {6, 2, 3, 0, 1, 10, 20, 30}, false},
      {"brightness", [](LightInfo l) { return EditBrightness(l, 4); }, {1, 4, 3, 0, 1, 10, 20, 30}, false},
      {"speed", [](LightInfo l) { return EditSpeed(l, 3); }, {1, 2, 1, 0, 1, 10, 20, 30}, false},
      {"direction", [](LightInfo l) { return EditDirection(l, 1); }, {1, 2, 3, 1, 1, 10, 20, 30}, false},
      {"multicolour off", [](LightInfo l) { return EditMultiColour(l, false); }, {1, 2, 3, 0, 0, 10, 20, 30}, false},
      {"palette", [](LightInfo l) { return EditPaletteColour(l, 0xFF123456); }, {1, 2, 3, 0, 0, 0x12, 0x34, 0x56}, false},
      {"typed green", [](LightInfo l) { return EditColourComponent(l, 1, 255); }, {1, 2, 3, 0, 0, 10, 255, 30}, false},
      {"saved colour", [](LightInfo l) { return EditSavedColour(l, 0xFF00FF80); }, {1, 2, 3, 0, 0, 0, 0xFF, 0x80}, true},
  };
  // One read serves every case, since each case first commits its own start state.
  ReadOn(kCableRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the core's current settings so fields not set here keep their loaded values. The
    // start is committed, sync following is turned on, and then the commands and the change count
    // are reset, so the checks below see only the edit.
    LightInfo start = lightCore.CurrentLightSettings();
    start.selectItem = 1;
    start.light = 2;
    start.speed = 1;
    start.fx = 0;
    start.multiColor = 1;
    start.red = 10;
    start.green = 20;
    start.blue = 30;
    ASSERT_TRUE(CommitLightEdit(lightCore, {start, false}).Ok());
    lightCore.SetFollowsSync(true);
    requests.commands.clear();
    lightHost.lightChanges = 0;

    // The edit is built from settings read back from the core, so it begins from the start values
    // just committed.
    const LightApplyResult r = CommitLightEdit(lightCore, c.edit(lightCore.CurrentLightSettings()));
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(LightBytes(), c.bytes);
    // One configuration session with the record in two frames.
    EXPECT_EQ(requests.commands, (std::vector<uint8_t>{0x01, 0x06, 0x06, 0x02}));
    EXPECT_EQ(lightHost.lightChanges, 1);
    EXPECT_EQ(lightCore.FollowsSync(), c.staysInSync);
    const LightInfo stored = Stored().GetLightInfo();
    // The profile must hold what the mouse got, except speed, which the record keeps as 4 - speed:
    // the speed edit sends 1 and stores 3.
    EXPECT_EQ(stored.selectItem, c.bytes[0]);
    EXPECT_EQ(stored.light, c.bytes[1]);
    EXPECT_EQ(stored.speed, 4 - c.bytes[2]);
    EXPECT_EQ(stored.fx, c.bytes[3]);
    EXPECT_EQ(stored.multiColor, c.bytes[4]);
    EXPECT_EQ(stored.red, c.bytes[5]);
    EXPECT_EQ(stored.green, c.bytes[6]);
    EXPECT_EQ(stored.blue, c.bytes[7]);
  }
}

// Over the receiver the record is cut into 24-byte frames: three frames carry 72 of the 87 bytes
// and a fourth carries the last 15. Over the cable the same record goes in two frames.
TEST_F(LightFlowsLabTest, ThroughTheReceiverTheSameRecordGoesInSmallerFrames) {
  ReadOn(kReceiverRow);
  const LightApplyResult r = CommitLightEdit(lightCore, EditEffect(lightCore.CurrentLightSettings(), 3));
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(LightBytes()[0], 3);
  EXPECT_EQ(requests.Count(0x06), 4u);  // 87 bytes in 24-byte chunks
}

// Only Connect is called, with no ReadDeviceAll, so no profile is loaded. ApplyLightSettings must
// then neither save nor send, and must report kResultNoProfile as the write result.
TEST_F(LightFlowsLabTest, NothingIsStoredOrSentWithoutALoadedProfile) {
  Connect(kCableRow);
  // A snapshot of the mouse memory, to show afterwards that nothing reached it.
  const std::vector<uint8_t> before = Area(LabArea::Settings);
  const LightApplyResult r = lightCore.ApplyLightSettings(LightInfo{});
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.written, kResultNoProfile);
  EXPECT_TRUE(requests.commands.empty());
  EXPECT_EQ(Area(LabArea::Settings), before);
}

// The mouse is unplugged after a successful read, so the profile is loaded but the record cannot
// be sent. The edit is still saved and stored (brightness 1), and the failure shows only in the
// written result.
TEST_F(LightFlowsLabTest, AWriteThatFailsIsToldButTheProfileKeepsTheChange) {
  ReadOn(kCableRow);
  lab.Unplug(sim::LabDevice::Mouse);
  const LightApplyResult r = CommitLightEdit(lightCore, EditBrightness(lightCore.CurrentLightSettings(), 1));
  EXPECT_TRUE(r.saved);
  EXPECT_NE(r.written, kResultOk);
  EXPECT_EQ(Stored().GetLightInfo().light, 1);
}

// Cases: above 255 clamps to 255 and rewrites the field, empty gives 0 shown as "0", and a
// non-number gives 0 without a rewrite. A number with trailing text keeps its leading digits
// ("12x" gives 12), leading zeros are read without a rewrite ("0007" gives 7), a number too long
// for an int clamps to 255, and "-5" gives 0. The shown text is checked only when a rewrite is
// asked for.
TEST(ColourComponentText, TypedComponentsAreClampedAndRewrittenWhereShown) {
  struct Case {
    const char* text;
    int value;
    bool rewrite;
    const char* shown;
  };
  const Case cases[] = {{"300", 255, true, "255"}, {"", 0, true, "0"},        {"abc", 0, false, ""},
                        {"12x", 12, false, ""},    {"255", 255, false, ""},    {"0007", 7, false, ""},
                        {"99999999999999", 255, true, "255"}, {"-5", 0, false, ""}};
  for (const Case& c : cases) {
    const ColourComponentText t = ParseColourComponent(c.text);
    EXPECT_EQ(t.value, c.value) << c.text;
    EXPECT_EQ(t.rewrite, c.rewrite) << c.text;
    if (c.rewrite) EXPECT_EQ(t.shown, c.shown) << c.text;
  }
  // A typed component ends the colour cycle and leaves the other two.
  LightInfo l;
  l.multiColor = 1;
  l.red = 1;
  l.blue = 3;
  const LightEdit e = EditColourComponent(l, 1, 200);
  EXPECT_EQ(e.light.multiColor, 0);
  EXPECT_EQ(LightColour(e.light), 0xFF01C803u);
}

// A device of another kind: records what Synchronise does to it.
class FakeLightDevice : public ILightSettingsDevice {
 public:
  // The effect argument goes into selectItem, and open decides what LightChannelOpen reports.
  // order is null until a test points it at a shared vector, and ApplyLightSettings writes through
  // it, so it must be set before any apply.
  FakeLightDevice(int kind, int effect, bool open = true) : kind(kind), open(open) { light.selectItem = static_cast<uint8_t>(effect); }
  int LightDeviceKind() const override { return kind; }
  bool LightChannelOpen() const override { return open; }
  LightInfo CurrentLightSettings() const override { return light; }
  LightApplyResult ApplyLightSettings(const LightInfo& info) override {
    light = info;
    // Appends this device's kind, so one vector shared by several fakes records the order in which
    // Synchronise applied to them.
    order->push_back(kind);
    return {info, true, kResultOk};
  }
  void SetFollowsSync(bool on) override { follows = on; }
  bool FollowsSync() const override { return follows; }
  int kind;
  bool open;
  bool follows = false;
  LightInfo light;
  std::vector<int>* order = nullptr;
};

// Each case gives a source kind and effect, and the effect each kind should end up with. In every
// case the source kind keeps its own effect: keyboard 5 stays 5 while the mouse gets 1 and the pad
// and headset get 2. The kinds are keyboard 1, mouse 2, pad 3 and headset 7.
TEST_F(LightFlowsLabTest, SynchroniseFromEachKindGivesEveryKindItsCommonEffect) {
  ReadOn(kCableRow);
  struct Case {
    int sourceKind;
    int sourceEffect;
    int keyboard, mouse, pad, headset;
  };
  const Case cases[] = {{1, 5, 5, 1, 2, 2},    {1, 28, 28, 10, 8, 8}, {2, 6, 23, 6, 4, 4},
                        {3, 1, 4, 3, 1, 1},    {7, 3, 6, 0, 3, 3}};
  for (const Case& c : cases) {
    // The trace label is kind * 100 + effect, so the mouse with effect 6 shows as 206.
    SCOPED_TRACE(c.sourceKind * 100 + c.sourceEffect);
    std::vector<int> order;
    // Fresh fakes for each case. closedPad is a pad whose channel reports closed.
    FakeLightDevice keyboard(1, 0), pad(3, 0), headset(7, 0), closedPad(3, 0, false);
    for (FakeLightDevice* d : {&keyboard, &pad, &headset, &closedPad}) d->order = &order;
    LightInfo source;
    source.selectItem = static_cast<uint8_t>(c.sourceEffect);
    source.light = 3;
    source.speed = 2;
    source.fx = 1;
    source.multiColor = 0;
    source.red = 0x11;
    source.green = 0x22;
    source.blue = 0x33;
    ILightSettingsDevice* sourceDevice = &lightCore;
    // A mouse source is committed to the lab mouse so that Synchronise reads it from the real
    // core; any other source is placed straight into the matching fake.
    if (c.sourceKind == 2) {
      ASSERT_TRUE(CommitLightEdit(lightCore, {source, true}).Ok());
    } else {
      FakeLightDevice* fake = c.sourceKind == 1 ? &keyboard : c.sourceKind == 3 ? &pad : &headset;
      fake->light = source;
      sourceDevice = fake;
    }
    // Cleared here so that the FollowsSync check on the mouse shows Synchronise turned it on.
    lightCore.SetFollowsSync(false);
    lighting::CSyncLightState state;
    const SyncOutcome out =
        Synchronise(*sourceDevice, {&headset, &closedPad, &lightCore, &pad, &keyboard}, &state);
    ASSERT_TRUE(out.synchronised);
    // Keyboards, then mice (the lab's, not recorded here), pads, headsets.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(keyboard.light.selectItem, c.keyboard);
    EXPECT_EQ(lightCore.CurrentLightSettings().selectItem, c.mouse);
    EXPECT_EQ(LightBytes()[0], c.mouse);
    EXPECT_EQ(pad.light.selectItem, c.pad);
    EXPECT_EQ(headset.light.selectItem, c.headset);
    // Every open device, the source among them, must end with the source's brightness, speed,
    // direction, colour mode and colour, and must follow sync.
    for (const ILightSettingsDevice* d : {static_cast<ILightSettingsDevice*>(&keyboard),
                                          static_cast<ILightSettingsDevice*>(&lightCore),
                                          static_cast<ILightSettingsDevice*>(&pad),
                                          static_cast<ILightSettingsDevice*>(&headset)}) {
      const LightInfo l = d->CurrentLightSettings();
      EXPECT_EQ(l.light, 3);
      EXPECT_EQ(l.speed, 2);
      EXPECT_EQ(l.fx, 1);
      EXPECT_EQ(l.multiColor, 0);
      EXPECT_EQ(LightColour(l), 0xFF112233u);
      EXPECT_TRUE(d->FollowsSync());
    }
    // On the mouse the speed of 2 goes out as 4 - 2 = 2, beside the mouse's own common effect.
    EXPECT_EQ(LightBytes(), (std::vector<uint8_t>{static_cast<uint8_t>(c.mouse), 3, 2, 1, 0, 0x11, 0x22, 0x33}));
    // The closed pad is neither applied to nor marked as following, and keeps its effect of 0.
    EXPECT_FALSE(closedPad.follows);
    EXPECT_EQ(closedPad.light.selectItem, 0);
    // The shared state keeps the common effect that Synchronise returned, together with the
    // source's other settings.
    const lighting::SyncLightSettings s = state.Get();
    EXPECT_EQ(s.effect, out.commonEffect);
    EXPECT_EQ(s.brightness, 3);
    EXPECT_EQ(s.speed, 2);
    EXPECT_EQ(s.direction, 1);
    EXPECT_EQ(s.multiColour, 0);
    EXPECT_EQ(s.colour, (lighting::Rgb{0x11, 0x22, 0x33}));
  }
}

// Mouse effect 7 has no common effect. Synchronise must then report failure before touching any
// device: no applies, no sync flags, no commands, and kNoCommonEffect in the state.
TEST_F(LightFlowsLabTest, AnEffectWithoutACommonOneStopsSynchronise) {
  ReadOn(kCableRow);
  ASSERT_TRUE(CommitLightEdit(lightCore, EditEffect(lightCore.CurrentLightSettings(), 7)).Ok());
  std::vector<int> order;
  FakeLightDevice keyboard(1, 0);
  keyboard.order = &order;
  lighting::CSyncLightState state;
  // Cleared after the effect commit, so any command left now could only come from Synchronise.
  requests.commands.clear();
  const SyncOutcome out = Synchronise(lightCore, {&keyboard, &lightCore}, &state);
  EXPECT_FALSE(out.synchronised);
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(keyboard.follows);
  EXPECT_FALSE(lightCore.FollowsSync());
  EXPECT_TRUE(requests.commands.empty());
  EXPECT_EQ(state.Get().effect, lighting::kNoCommonEffect);
}

}  // namespace
}  // namespace pages::test
