/*
 * Pins the supported-device catalogue and the lookups built on it. kRows restates every catalogue
 * row in its fixed order. The other tests check that partner rows pair up, that the kind and page
 * template tables line up, and how the lookup and matching functions use those rows. The matching
 * tests work on a fresh list from MakeDeviceList, whose entries are indexed like the catalogue
 * rows. Claiming an entry marks it connected and gives it a path, and later matches then see that
 * entry as taken.
 */
#include <gtest/gtest.h>

#include "device/SupportedDevices.h"

using namespace device;

namespace {

// Fields follow the catalogue row in order. Going by the lookup case names, role 0 is the command
// interface and 255 the notification interface.
struct RowCase {
  uint16_t vendor, product, iface, coll, kind, role, usagePage, usage, hasPartner, partner;
};

constexpr uint16_t V = VendorId;
// Rows come in cable and receiver pairs that point at each other (0 with 2, 1 with 3, 4 with 6, 5
// with 7). The two 0x1004 rows and the last row have no partner, and only the last row uses
// another vendor and collection 0.
const RowCase kRows[] = {
    {V, 0x0000, 1, 4, 1, 0, 0xFF1C, 0x92, 1, 2},      {V, 0x0000, 0, 3, 1, 255, 0x0C, 1, 1, 3},
    {V, 0x0000, 1, 4, 9, 0, 0xFF1C, 0x92, 1, 0},      {V, 0x0000, 0, 3, 9, 255, 0x0C, 1, 1, 1},
    {V, 0x226E, 1, 2, 2, 0, 0xFF1C, 0x92, 1, 6},      {V, 0x226E, 0, 3, 2, 255, 0x0C, 1, 1, 7},
    {V, 0x226F, 1, 2, 6, 0, 0xFF1C, 0x92, 1, 4},      {V, 0x226F, 0, 3, 6, 255, 0x0C, 1, 1, 5},
    {V, 0x1004, 1, 4, 3, 0, 0xFF1C, 0x92, 0, 0},      {V, 0x1004, 0, 3, 3, 255, 0x0C, 1, 0, 0},
    {0x0C76, 0x1630, 3, 0, 7, 0, 0x0C, 1, 0, 0},
};

TEST(CatalogueTables, RowsInTheirFixedOrder) {
  const auto& rows = SupportedDeviceCatalogue();
  ASSERT_EQ(rows.size(), std::size(kRows));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& r = rows[i];
    const auto& x = kRows[i];
    EXPECT_EQ(r.vendorId, x.vendor);
    EXPECT_EQ(r.productId, x.product);
    EXPECT_EQ(r.interfaceNumber, x.iface);
    EXPECT_EQ(r.collectionNumber, x.coll);
    EXPECT_EQ(r.kind, x.kind);
    EXPECT_EQ(r.role, x.role);
    EXPECT_EQ(r.usagePage, x.usagePage);
    EXPECT_EQ(r.usage, x.usage);
    EXPECT_EQ(r.hasPartner, x.hasPartner);
    EXPECT_EQ(r.partnerIndex, x.partner);
    // Every row starts unclaimed: not connected and with an empty path.
    EXPECT_EQ(r.connected, 0);
    EXPECT_TRUE(r.path.empty());
  }
}

// For each partnered row the link is mutual. It joins two rows with the same role and interface
// whose kinds share a cable kind but differ in being a receiver, for example row 4 (kind 2) and
// row 6 (kind 6).
TEST(CatalogueTables, PartnersPointAtTheSameInterfaceOverTheOtherTransport) {
  const auto& rows = SupportedDeviceCatalogue();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].hasPartner) continue;
    SCOPED_TRACE(i);
    const auto& p = rows[rows[i].partnerIndex];
    EXPECT_EQ(p.partnerIndex, i);
    EXPECT_EQ(p.role, rows[i].role);
    EXPECT_EQ(p.interfaceNumber, rows[i].interfaceNumber);
    EXPECT_EQ(CableKindOf(p.kind), CableKindOf(rows[i].kind));
    EXPECT_NE(IsReceiverKind(p.kind), IsReceiverKind(rows[i].kind));
  }
}

// The kind and page templates are indexed together, so index i of each describes the same device
// kind in the order mouse, keyboard, pad, headset.
TEST(CatalogueTables, PageRowsFollowTheDeviceKindRows) {
  const char* kinds[] = {"mouse", "keyboard", "MousePad", "HD"};
  const int typeCodes[] = {1, 0, 2, 3};
  const int leds[] = {15, 170, 15, 13};
  const int battery[] = {1, 0, 0, 0};
  for (size_t i = 0; i < kDeviceKindTemplateCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(kDeviceKindTemplates[i].kindName, kinds[i]);
    EXPECT_EQ(kDeviceKindTemplates[i].typeCode, typeCodes[i]);
    EXPECT_EQ(kDevicePageTemplates[i].ledCount, leds[i]);
    EXPECT_EQ(kDevicePageTemplates[i].battery, battery[i]);
    EXPECT_EQ(kDevicePageTemplates[i].extraLedIndex, -1);
  }
  EXPECT_STREQ(kDevicePageTemplates[3].layoutFile, "XML\\DeviceXml\\hs6533device.xml");
  EXPECT_STREQ(kFirmwareModels[2].modelCode, "RX20M03A_1");
  EXPECT_STREQ(kFirmwareModels[3].versionText, "V0101");
}

struct LookupCase {
  const char* name;
  uint16_t vendor, product, kind, role;
  int catalogueRow;
  int kindRow;
};

// Both lookups need vendor, product, kind and role to match a single row together: the headset
// fails under VendorId, and the mouse kind fails with the receiver product. Receiver kinds and the
// notification role find a catalogue row but no kind row, so FindDeviceKindRow gives -1 for them.
TEST(CatalogueLookups, ByVendorProductKindRole) {
  const LookupCase cases[] = {
      {"mouse command", V, 0x226E, 2, 0, 4, 0},
      {"mouse notification", V, 0x226E, 2, 255, 5, -1},
      {"receiver mouse has no kind row of its own", V, 0x226F, 6, 0, 6, -1},
      {"keyboard", V, 0x0000, 1, 0, 0, 1},
      {"keyboard receiver", V, 0x0000, 9, 0, 2, -1},
      {"mouse pad", V, 0x1004, 3, 0, 8, 2},
      {"headset", 0x0C76, 0x1630, 7, 0, 10, 3},
      {"headset under the maker's vendor", V, 0x1630, 7, 0, -1, -1},
      {"mouse kind with the receiver product", V, 0x226F, 2, 0, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindCatalogueRow(c.vendor, c.product, c.kind, c.role), c.catalogueRow);
    EXPECT_EQ(FindDeviceKindRow(c.vendor, c.product, c.kind, c.role), c.kindRow);
  }
}

// A receiver entry borrows the kind row of its partner: entry 6 goes through entry 4 to row 0, and
// entry 2 through entry 0 to row 1. The role passed in decides, not the entry's own role, so
// notification entry 5 asked with role 0 gives row 0, while entry 7 with 255 gives -1. Entry 11 is
// past the 11 entries and gives -1.
TEST(CatalogueLookups, ReceiverEntriesUseTheirCableKindThroughThePartner) {
  auto list = MakeDeviceList();
  const struct {
    size_t entry;
    uint16_t role;
    int kindRow;
  } cases[] = {{4, 0, 0},  {6, 0, 0},  {0, 0, 1},    {2, 0, 1},   {8, 0, 2},
               {10, 0, 3}, {5, 0, 0},  {7, 255, -1}, {11, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(DeviceKindRowForEntry(list, c.entry, c.role), c.kindRow);
  }
  // The partner decides the product: a receiver paired with another cable
  // product finds no row.
  list[4].productId = 0x9999;
  // Entry 6 now resolves through a partner whose product matches no catalogue row, so it finds
  // nothing.
  EXPECT_EQ(DeviceKindRowForEntry(list, 6, 0), -1);
}

class CatalogueMatch : public ::testing::Test {
 protected:
  std::vector<SupportedDeviceEntry> list = MakeDeviceList();

  static InterfaceCandidate Candidate(uint16_t vendor, uint16_t product, uint16_t iface,
                                      uint16_t coll, uint16_t page, uint16_t usage) {
    InterfaceCandidate c;
    c.vendorId = vendor;
    c.productId = product;
    c.interfaceNumber = iface;
    c.collectionNumber = coll;
    c.usagePage = page;
    c.usage = usage;
    return c;
  }
};

// PreMatch compares only the four path numbers, so no usage is involved. The pointer collection
// (interface 0, collection 1) and the keyboard interface under a non-zero product have no row.
TEST_F(CatalogueMatch, PreMatchNeedsACatalogueRowAndAFreeEntry) {
  const struct {
    const char* name;
    HidPathNumbers n;
    bool match;
  } cases[] = {
      {"mouse command interface", {V, 0x226E, 1, 2}, true},
      {"mouse notification interface", {V, 0x226E, 0, 3}, true},
      {"mouse pointer collection", {V, 0x226E, 0, 1}, false},
      {"keyboard with product 0", {V, 0x0000, 1, 4}, true},
      {"keyboard interface with another product", {V, 0x1234, 1, 4}, false},
      {"headset without collection", {0x0C76, 0x1630, 3, 0}, true},
      {"foreign vendor", {0x046D, 0x226E, 1, 2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PreMatch(list, c.n), c.match);
  }
  list[4].path = "held";  // holding a path is enough to be taken
  EXPECT_FALSE(PreMatch(list, {V, 0x226E, 1, 2}));
}

// Beyond the path numbers, the full match also compares usage page and usage. It copies the row's
// kind and role into the candidate and records connected = 1 and the path on the entry whose index
// it returns.
TEST_F(CatalogueMatch, FullMatchClaimsTheFirstFreeEntry) {
  auto c = Candidate(V, 0x226E, 1, 2, 0xFF1C, 0x92);
  EXPECT_EQ(FullMatchAndClaim(list, c, "mouse#1"), 4);
  EXPECT_EQ(c.kind, 2);
  EXPECT_EQ(c.role, 0);
  EXPECT_EQ(list[4].connected, 1);
  EXPECT_EQ(list[4].path, "mouse#1");

  // The same interface of a second mouse finds no free entry.
  auto again = Candidate(V, 0x226E, 1, 2, 0xFF1C, 0x92);
  EXPECT_EQ(FullMatchAndClaim(list, again, "mouse#2"), -1);
  EXPECT_EQ(list[4].path, "mouse#1");
}

// Rows 0 and 2 carry identical numbers, so successive keyboards take entry 0, then entry 2, then
// nothing. The kind reported for the second keyboard is 1 from row 0, not 9 from row 2.
TEST_F(CatalogueMatch, KeyboardRowsShareTheirNumbersAndAreTakenInOrder) {
  auto first = Candidate(V, 0, 1, 4, 0xFF1C, 0x92);
  auto second = first;
  auto third = first;
  EXPECT_EQ(FullMatchAndClaim(list, first, "kb#1"), 0);
  auto same = first;
  EXPECT_EQ(FullMatchAndClaim(list, same, "kb#1"), -1) << "one interface, one entry";
  EXPECT_EQ(FullMatchAndClaim(list, second, "kb#2"), 2);
  EXPECT_EQ(second.kind, 1) << "kind comes from the first matching catalogue row";
  EXPECT_EQ(FullMatchAndClaim(list, third, "kb#3"), -1);
}

// A wrong usage page fails the match before any entry is changed.
TEST_F(CatalogueMatch, UsageMismatchClaimsNothing) {
  auto c = Candidate(V, 0x226E, 1, 2, 0xFF00, 0x01);
  EXPECT_EQ(FullMatchAndClaim(list, c, "mouse#1"), -1);
  for (const auto& e : list) EXPECT_TRUE(e.IsFree());
}

// The link counts only when the entry has a partner that is both connected and holding a path. An
// entry with no partner, or an index past the list, gives false.
TEST_F(CatalogueMatch, PartnerLinkNeedsAConnectedPartnerThatNamesTheEntry) {
  EXPECT_FALSE(PartnerLinkActive(list, 4));
  list[6].connected = 1;
  EXPECT_FALSE(PartnerLinkActive(list, 4)) << "connected without a path";
  list[6].path = "receiver#1";
  EXPECT_TRUE(PartnerLinkActive(list, 4));
  EXPECT_FALSE(PartnerLinkActive(list, 8)) << "the pad has no partner";
  EXPECT_FALSE(PartnerLinkActive(list, 42));
}

}  // namespace
