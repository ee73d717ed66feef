// The device list against lab devices: items, pages and notices as devices
// come, go, sleep and wake.
#include "DeviceListFixture.h"

#include "ui/OptionUI.h"

namespace app::test {
namespace {

using sim::LabDevice;

// Before any device arrives, the list already holds a mouse item and a keyboard item, in that
// order. Both are hidden, nothing is selected, the no-device notice shows and no command channel
// is open yet.
TEST_F(DeviceListTest, StartsWithHiddenMouseAndKeyboardItemsAndTheNoDeviceNotice) {
  Start();
  ASSERT_EQ(list->ItemCount(), 2);
  EXPECT_EQ(Item(0)->Page()->KindName(), "mouse");
  EXPECT_EQ(Item(1)->Page()->KindName(), "keyboard");
  EXPECT_EQ(VisibleItems(), 0);
  EXPECT_TRUE(Shown("No_device_Link"));
  EXPECT_EQ(list->SelectedPage(), nullptr);
  EXPECT_EQ(list->MousePages().size(), 1u);
  EXPECT_EQ(list->KeyboardPages().size(), 1u);
  EXPECT_EQ(list->PowerControls().size(), 2u);
  EXPECT_FALSE(Item(0)->Page()->CommandChannel().IsOpen());
}

// The lab battery is set to 64 before the plug, so the first battery report the page makes must
// carry 64.
TEST_F(DeviceListTest, CableMouseIsShownSelectedReadAndReportsItsBattery) {
  Start();
  lab.SetBattery(sim::LabFirmwareKind::Mouse, 64, false);
  Plug(LabDevice::Mouse);
  ASSERT_EQ(list->ItemCount(), 2);
  // A cable mouse is shown and selected at once, without waiting for a link check. It opens its
  // own non-receiver channel with a notification listener and raises the window.
  EXPECT_TRUE(Item(0)->LastVisible());
  EXPECT_EQ(list->SelectedPage(), MousePage());
  EXPECT_FALSE(Shown("No_device_Link"));
  EXPECT_TRUE(MousePage()->CommandChannel().IsOpen());
  EXPECT_FALSE(MousePage()->CommandChannel().IsReceiver());
  EXPECT_TRUE(MousePage()->NotificationListenerOpen());
  EXPECT_GT(window->raised, 0);

  // readAll counts the page's full reads; the result recorded for the first one must be 1.
  ASSERT_TRUE(RunUntil([&] { return MousePage()->readAll > 0; }));
  EXPECT_EQ(MousePage()->lastReadResult, 1);
  // Selecting started the battery timer; the report reaches the power control.
  CMpDevicePowerUI* power = Item(0)->PowerControl();
  ASSERT_TRUE(RunUntil([&] { return power->HasReport(); }));
  EXPECT_EQ(power->LastReport()[0], 64);
  // The power switch is a tab layout whose current tab must be the selected item's own power
  // index, so the report lands on the visible control.
  auto* powerSwitch = static_cast<ui::CTabLayoutUI*>(Find("device_power_switch")->GetInterface("TabLayout"));
  EXPECT_EQ(powerSwitch->GetCurSel(), Item(0)->PowerIndex());
}

// Both orders of plugging the cable and the receiver give one item and one
// page; the cable leaving hands the device to the receiver.
TEST_F(DeviceListTest, CableAndReceiverShareOneItemAndHandOver) {
  // Each pass starts a fresh list and tears it down at its end, and the receiver still plugged in
  // the lab is unplugged by hand. The next pass then begins with nothing attached.
  for (bool receiverFirst : {false, true}) {
    SCOPED_TRACE(receiverFirst ? "receiver first" : "cable first");
    Start();
    // The page is taken before any plug, so comparing it later proves the arrivals reused the
    // existing mouse item rather than adding one.
    pages::CZenthariUSBDevice* page = Item(0)->Page();
    Plug(receiverFirst ? LabDevice::Receiver : LabDevice::Mouse);
    Plug(receiverFirst ? LabDevice::Mouse : LabDevice::Receiver);
    EXPECT_EQ(list->ItemCount(), 2);
    EXPECT_EQ(Item(0)->Page(), page);
    // Visibility is awaited rather than asserted, since in the receiver-first order the item is
    // shown only once a link check answers.
    ASSERT_TRUE(RunUntil([&] { return Item(0)->LastVisible(); }));
    EXPECT_EQ(VisibleItems(), 1);
    EXPECT_TRUE(page->CommandChannel().IsOpen());

    // With the cable gone the page is not closed: its channel moves to the receiver and its kind
    // becomes MouseReceiver.
    Unplug(LabDevice::Mouse);
    EXPECT_TRUE(page->CommandChannel().IsOpen());
    EXPECT_TRUE(page->CommandChannel().IsReceiver());
    EXPECT_TRUE(Item(0)->LastVisible());
    EXPECT_EQ(page->DeviceKind(), static_cast<int>(device::DeviceKind::MouseReceiver));
    // The read count is taken here so the wait below sees fresh activity: either a link message
    // with argument 1 or a new read.
    const int reads = MousePage()->readAll;
    // Still followed through the receiver: the link check keeps it shown.
    ASSERT_TRUE(RunUntil([&] { return ReceiverLinkMessages(1) > 0 || MousePage()->readAll > reads; }));
    EXPECT_TRUE(Item(0)->LastVisible());
    // TearDown is called inside the loop because the next pass calls Start again on the same
    // fixture.
    TearDown();
    lab.Unplug(LabDevice::Receiver);
  }
}

// Receiver first, then cable: the cable holds the page's channel, so the receiver leaving keeps
// the cable channel, the item shown and reads succeeding.
TEST_F(DeviceListTest, ReceiverLeavingWhileTheCableCarriesTheDeviceChangesNothing) {
  Start();
  Plug(LabDevice::Receiver);
  Plug(LabDevice::Mouse);
  pages::CZenthariUSBDevice* page = Item(0)->Page();
  ASSERT_FALSE(page->CommandChannel().IsReceiver());
  Unplug(LabDevice::Receiver);
  EXPECT_TRUE(page->CommandChannel().IsOpen());
  EXPECT_FALSE(page->CommandChannel().IsReceiver());
  EXPECT_TRUE(Item(0)->LastVisible());
  ASSERT_TRUE(RunUntil([&] { return MousePage()->readAll > 0; }));
  EXPECT_EQ(MousePage()->lastReadResult, 1);
}

TEST_F(DeviceListTest, WirelessMouseHiddenWhileAsleepAndShownReadAgainWhenAwake) {
  Start();
  Plug(LabDevice::Receiver);
  // A receiver device is shown only once its link answers.
  ASSERT_TRUE(RunUntil([&] { return Item(0)->LastVisible() && MousePage()->readAll > 0; }));
  EXPECT_EQ(list->SelectedPage(), MousePage());

  // Sleep must hide the item through link messages with argument 0 while its channel stays open.
  // With no visible item the no-device notice comes back.
  lab.SetLinkAsleep(true);
  ASSERT_TRUE(RunUntil([&] { return !Item(0)->LastVisible(); }));
  EXPECT_GT(ReceiverLinkMessages(0), 0);
  EXPECT_TRUE(Shown("No_device_Link"));
  EXPECT_TRUE(MousePage()->CommandChannel().IsOpen());

  // The read count before waking lets the wait require a new read, not the earlier one.
  const int reads = MousePage()->readAll;
  lab.SetLinkAsleep(false);
  ASSERT_TRUE(RunUntil([&] { return Item(0)->LastVisible() && MousePage()->readAll > reads; }));
  EXPECT_EQ(list->SelectedPage(), MousePage());
  EXPECT_FALSE(Shown("No_device_Link"));
}

TEST_F(DeviceListTest, ReceiverOfASleepingMouseKeepsItHiddenAndRetries) {
  Start();
  // The link sleeps before the receiver is plugged, so the very first link check already fails.
  lab.SetLinkAsleep(true);
  Plug(LabDevice::Receiver);
  EXPECT_TRUE(MousePage()->CommandChannel().IsOpen());
  // Several failed checks (the retry re-arms itself) and still hidden, never read.
  ASSERT_TRUE(RunUntil([&] { return MousePage()->linkChecks >= 3; }));
  EXPECT_FALSE(Item(0)->LastVisible());
  EXPECT_EQ(MousePage()->readAll, 0);
  // Once the link wakes, the next retry both shows the item and reads it.
  lab.SetLinkAsleep(false);
  ASSERT_TRUE(RunUntil([&] { return Item(0)->LastVisible() && MousePage()->readAll > 0; }));
}

// One pass of the unplug test. editing says whether an edit is under way when the mouse leaves,
// and abortedEdits is how many aborts and hook-removal messages that pass expects.
struct UnplugCase {
  const char* name;
  bool editing;
  int abortedEdits;
};

// Unplugging the selected device selects the other; an edit in progress is
// ended only then, and the list is usable again.
TEST_F(DeviceListTest, UnplugSelectedDeviceSelectsTheOther) {
  for (const UnplugCase& c : {UnplugCase{"idle", false, 0}, UnplugCase{"while editing", true, 1}}) {
    SCOPED_TRACE(c.name);
    Start();
    Plug(LabDevice::Mouse);
    Plug(LabDevice::Keyboard);
    ASSERT_EQ(VisibleItems(), 2);
    ASSERT_EQ(SelectedItem(), 0);  // the first device keeps the selection
    // Editing is entered only in the second pass, after both devices are shown and the mouse is
    // selected.
    if (c.editing) list->SetEditingState(true, false);

    Unplug(LabDevice::Mouse);
    EXPECT_EQ(SelectedItem(), 1);
    EXPECT_EQ(list->SelectedPage(), KeyboardPage());
    EXPECT_EQ(list->SelectedKind(), static_cast<int>(device::DeviceKind::Keyboard));
    // An edit is aborted only if one was under way: 0 when idle, 1 while editing. Each abort posts
    // one hook-control message with wParam 0, counted below.
    EXPECT_EQ(window->editingAborted, c.abortedEdits);
    int hookRemovals = 0;
    for (const auto& m : window->messages)
      if (m.msg == kHookControlMessage && m.wParam == 0) ++hookRemovals;
    EXPECT_EQ(hookRemovals, c.abortedEdits);
    // Whether or not an edit was aborted, editing and the device selector end up enabled, and
    // exactly one child window is closed.
    EXPECT_TRUE(list->IsEditingEnabled());
    EXPECT_TRUE(Find("device_select_layout")->IsEnabled());
    EXPECT_EQ(window->childWindowsClosed, 1);
    EXPECT_FALSE(MousePage()->CommandChannel().IsOpen());

    // With the last device gone nothing is selected, the notice returns, and both the device and
    // power tab switches fall back to tab 0.
    Unplug(LabDevice::Keyboard);
    EXPECT_EQ(VisibleItems(), 0);
    EXPECT_EQ(list->SelectedPage(), nullptr);
    EXPECT_TRUE(Shown("No_device_Link"));
    EXPECT_EQ(static_cast<ui::CTabLayoutUI*>(Find("device_switch")->GetInterface("TabLayout"))->GetCurSel(), 0);
    EXPECT_EQ(static_cast<ui::CTabLayoutUI*>(Find("device_power_switch")->GetInterface("TabLayout"))->GetCurSel(), 0);
    TearDown();
  }
}

// Unplugging only hides the item; the returning mouse finds the same item and page, so the count
// stays 2 and the channel reopens on that page.
TEST_F(DeviceListTest, ReturningDeviceReusesItsItemAndPage) {
  Start();
  Plug(LabDevice::Mouse);
  pages::CZenthariUSBDevice* page = Item(0)->Page();
  Unplug(LabDevice::Mouse);
  EXPECT_FALSE(Item(0)->LastVisible());
  Plug(LabDevice::Mouse);
  EXPECT_EQ(list->ItemCount(), 2);
  EXPECT_EQ(Item(0)->Page(), page);
  EXPECT_TRUE(Item(0)->LastVisible());
  EXPECT_TRUE(page->CommandChannel().IsOpen());
}

TEST_F(DeviceListTest, PreviousAndNextStopAtTheEnds) {
  Start();
  Plug(LabDevice::Mouse);
  Plug(LabDevice::Keyboard);
  ASSERT_EQ(SelectedItem(), 0);
  // Each step moves from the current selection. With two visible items: previous at 0 stays 0,
  // next gives 1, next at 1 stays 1, previous gives 0. SelectedIndex must agree each time.
  const struct {
    bool next;
    int expected;
  } steps[] = {{false, 0}, {true, 1}, {true, 1}, {false, 0}};
  for (const auto& s : steps) {
    if (s.next) list->SelectNext();
    else list->SelectPrevious();
    EXPECT_EQ(SelectedItem(), s.expected);
    EXPECT_EQ(list->SelectedIndex(), s.expected);
  }
}

// IsMultiDevice needs two visible items. Once the keyboard leaves it turns false, every synchro
// tick is cleared, and the mouse icon drops back from the synchro image to the plain one.
TEST_F(DeviceListTest, SynchroTickNeedsTwoVisibleDevices) {
  Start();
  Plug(LabDevice::Mouse);
  Plug(LabDevice::Keyboard);
  EXPECT_TRUE(list->IsMultiDevice());
  Item(0)->SetSynchroTicked(true);
  Item(1)->SetSynchroTicked(true);
  EXPECT_EQ(Item(0)->CurrentNormalImage(), "common/device_ico/ms_device_synchro_normal.png");
  Unplug(LabDevice::Keyboard);
  EXPECT_FALSE(list->IsMultiDevice());
  EXPECT_FALSE(Item(0)->IsSynchroTicked());
  EXPECT_FALSE(Item(1)->IsSynchroTicked());
  EXPECT_EQ(Item(0)->CurrentNormalImage(), "common/device_ico/ms_device_normal.png");
}

TEST_F(DeviceListTest, InvalidInformationBlockShowsTheErrorNoticeUntilAValidRead) {
  Start();
  // Offset 7 of the mouse's info area is set to 0x05, which the read rejects. That shows the error
  // notice and disables the no-device notice.
  ASSERT_TRUE(lab.WriteArea(sim::LabFirmwareKind::Mouse, sim::LabArea::Info, 7, {0x05}));
  Plug(LabDevice::Mouse);
  ASSERT_TRUE(RunUntil([&] { return Shown("Error_device_Link"); }));
  EXPECT_FALSE(list->IsNoDeviceNoticeEnabled());
  // With the notice disabled, losing the device leaves "No_device_Link" alone.
  Unplug(LabDevice::Mouse);
  EXPECT_FALSE(Shown("No_device_Link"));

  // With 0x09 at the same offset the read is accepted; the error notice goes and the no-device
  // notice is enabled again.
  ASSERT_TRUE(lab.WriteArea(sim::LabFirmwareKind::Mouse, sim::LabArea::Info, 7, {0x09}));
  Plug(LabDevice::Mouse);
  ASSERT_TRUE(RunUntil([&] { return !Shown("Error_device_Link"); }));
  EXPECT_TRUE(list->IsNoDeviceNoticeEnabled());
}

TEST_F(DeviceListTest, DeviceAskingToBeReadAgainIsReadAgain) {
  Start();
  // The first read must not have read the settings yet, so the later readSettings comes only from
  // the device's request.
  Plug(LabDevice::Mouse);
  ASSERT_TRUE(RunUntil([&] { return MousePage()->readAll > 0; }));
  ASSERT_EQ(MousePage()->readSettings, 0);
  // A device notification carrying kReadAgainCode makes the page read its settings again.
  ASSERT_TRUE(lab.Notify(LabDevice::Mouse, pages::kReadAgainCode));
  ASSERT_TRUE(RunUntil([&] { return MousePage()->readSettings > 0; }));
}

TEST_F(DeviceListTest, LayoutsThatDoNotBuildGiveNoItem) {
  // With page layouts that do not build, neither startup nor a mouse arrival makes an item, and
  // the no-device notice keeps showing.
  Start(/*pageLayouts=*/false);
  EXPECT_EQ(list->ItemCount(), 0);
  Plug(LabDevice::Mouse);
  EXPECT_EQ(list->ItemCount(), 0);
  EXPECT_EQ(list->SelectedPage(), nullptr);
  EXPECT_TRUE(Shown("No_device_Link"));
  // The entry stays claimed; nothing is shown for it.
  EXPECT_TRUE(list->Entries()[4].connected);
}

// Items are made in arrival order, so a headset before a mouse pad sits at
// position 2 while its kind row is 3: link messages name the row.
TEST_F(DeviceListTest, LinkMessagesFindTheItemByItsDeviceRow) {
  Start();
  Plug(LabDevice::Headset);
  ASSERT_EQ(list->ItemCount(), 3);
  ASSERT_EQ(Item(2)->Page()->KindRow(), 3);
  EXPECT_EQ(list->HeadsetPages().size(), 1u);
  EXPECT_TRUE(Item(2)->LastVisible());
  // OnReceiverLink is addressed by kind row, not item position: row 3 hides item 2.
  list->OnReceiverLink(3, false);
  EXPECT_FALSE(Item(2)->LastVisible());
  list->OnReceiverLink(2, false);  // the mouse pad row has no item yet: nothing happens
  // A link coming up both shows the item and selects its page.
  list->OnReceiverLink(3, true);
  EXPECT_TRUE(Item(2)->LastVisible());
  EXPECT_EQ(list->SelectedPage(), Item(2)->Page());
}

TEST_F(DeviceListTest, OutOfRangeIndicesChangeNothing) {
  Start();
  Plug(LabDevice::Mouse);
  // -1, 2 (one past the two items) and 1000 are all out of range. Neither hiding nor showing them
  // may touch the one shown item.
  for (int index : {-1, 2, 1000}) {
    list->HideItem(index);
    list->ShowItem(index, true, true);
  }
  // Arrival of 11 and removal of 99 must likewise leave one visible item, still selected at 0.
  list->OnDeviceArrived(11);
  list->OnDeviceRemoved(99);
  EXPECT_EQ(VisibleItems(), 1);
  EXPECT_EQ(SelectedItem(), 0);
}

}  // namespace
}  // namespace app::test
