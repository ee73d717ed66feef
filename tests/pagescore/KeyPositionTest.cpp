// Finding the page keys in the mouse's key table when some were reassigned:
// the factory-triple match, and the positions remembered per model.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "config/JsonFile.h"
#include "pages/core/KeyPositionMemory.h"
#include "pages/core/MouseKeyTable.h"

namespace pages {
namespace {

constexpr int N = kNoKeyPosition;
using Source = KeyPositionSource;

// The lab's layout: back and forward swapped against the page's key order.
const KeyPositionMap kLabLayout = {0, 1, 2, 4, 3, 6, 7, 5, 10, 9, 8};

std::vector<uint8_t> TableOf(const KeyPositionMap& layout) {
  std::vector<uint8_t> t(kKeyTableBytes, 0);
  for (size_t j = 0; j < layout.size(); ++j)
    std::copy(kMouseKeys[j].factory, kMouseKeys[j].factory + 3, t.begin() + 3 * layout[j]);
  return t;
}

void Put(std::vector<uint8_t>& t, int position, uint8_t type, uint8_t p1, uint8_t p2) {
  t[3 * position] = type;
  t[3 * position + 1] = p1;
  t[3 * position + 2] = p2;
}

KeyPositionMap NoneRemembered() {
  KeyPositionMap m;
  m.fill(N);
  return m;
}

TEST(KeyPositionResolveTest, FactoryMatchFirstThenRememberedPositions) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    KeyPositionMap remembered;
    KeyPositionMap positions;
    int key;  // the key whose source is checked
    Source source;
  };
  const Case cases[] = {
      {"factory table, nothing remembered", [](auto&) {}, NoneRemembered(), kLabLayout, 3, Source::FactoryTriple},
      // Key 0 on a macro: the mouse returns 70 00 00 where left click was.
      {"reassigned key without memory is lost", [](auto& t) { Put(t, 0, 0x70, 0, 0); }, NoneRemembered(),
       {N, 1, 2, 4, 3, 6, 7, 5, 10, 9, 8}, 0, Source::None},
      {"reassigned key takes its remembered position", [](auto& t) { Put(t, 0, 0x70, 0, 0); }, kLabLayout,
       kLabLayout, 0, Source::Remembered},
      // Left and right swapped: each factory triple turns up at the other's
      // position; the matching alone would hand key 0 the right button.
      {"swapped pair stays where it was",
       [](auto& t) {
         Put(t, 0, 0x10, 0x02, 0);
         Put(t, 1, 0x10, 0x01, 0);
       },
       kLabLayout, kLabLayout, 1, Source::Remembered},
      {"swapped pair without memory follows the triples",
       [](auto& t) {
         Put(t, 0, 0x10, 0x02, 0);
         Put(t, 1, 0x10, 0x01, 0);
       },
       NoneRemembered(), {1, 0, 2, 4, 3, 6, 7, 5, 10, 9, 8}, 0, Source::FactoryTriple},
      // Key 5 (DPI up) now does DPI loop too: its triple is gone and key 7's
      // appears twice; the first copy is key 5's remembered place.
      {"duplicate triple at another key's place",
       [](auto& t) { Put(t, 6, 0x13, 0x03, 0); }, kLabLayout, kLabLayout, 7, Source::FactoryTriple},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> table = TableOf(kLabLayout);
    c.change(table);
    const ResolvedKeyPositions r = ResolveKeyPositions(table.data(), 11, c.remembered);
    EXPECT_EQ(r.positions, c.positions) << c.what;
    EXPECT_EQ(r.sources[c.key], c.source) << c.what;
    for (size_t j = 0; j < r.matched.size(); ++j)
      EXPECT_EQ(r.matched[j], r.sources[j] == Source::FactoryTriple ? r.positions[j] : N) << c.what << " key " << j;
  }
}

TEST(KeyPositionResolveTest, RememberedPositionsBeyondTheKeyCountAreNotUsed) {
  std::vector<uint8_t> table = TableOf(kLabLayout);
  Put(table, 8, 0x70, 0, 0);  // key 10 (fire) reassigned
  const ResolvedKeyPositions r = ResolveKeyPositions(table.data(), 8, kLabLayout);
  EXPECT_EQ(r.positions[10], N);
  EXPECT_EQ(r.positions[3], 4);
}

class KeyPositionMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("keypos_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Folder() const { return folder.string() + "/"; }
  std::filesystem::path folder;
};

TEST_F(KeyPositionMemoryTest, LearntPositionsAreKeptPerModelAcrossInstances) {
  KeyPositionMap partial = kLabLayout;
  partial[0] = N;
  {
    CKeyPositionMemory memory;
    memory.SetFolder(Folder());
    EXPECT_EQ(memory.Positions("keys 11 sensor 0x3104"), NoneRemembered());
    EXPECT_TRUE(memory.Learn("keys 11 sensor 0x3104", partial));
    EXPECT_FALSE(memory.Learn("keys 11 sensor 0x3104", partial));  // nothing new
    EXPECT_FALSE(memory.LastSaveFailed());
  }
  CKeyPositionMemory memory;
  memory.SetFolder(Folder());
  EXPECT_EQ(memory.Positions("keys 11 sensor 0x3104"), partial);
  EXPECT_EQ(memory.Positions("keys 11 sensor 0x7b36"), NoneRemembered());

  // A later match fills the gap, but never moves a key nor takes a place
  // another key has.
  KeyPositionMap later = kLabLayout;
  later[1] = 5;
  later[0] = 1;
  EXPECT_FALSE(memory.Learn("keys 11 sensor 0x3104", later));
  later[0] = 0;
  EXPECT_TRUE(memory.Learn("keys 11 sensor 0x3104", later));
  EXPECT_EQ(memory.Positions("keys 11 sensor 0x3104"), kLabLayout);
}

TEST_F(KeyPositionMemoryTest, DamagedFileGivesWhatItCanAndNoDuplicates) {
  std::ofstream(folder / CKeyPositionMemory::kFileName)
      << R"({"Models": [{"Model": "m", "Positions": [3, 3, "x", 400, -1, 2]}, {"Positions": [1]}, 7]})";
  CKeyPositionMemory memory;
  memory.SetFolder(Folder());
  const KeyPositionMap expected = {3, N, N, N, N, 2, N, N, N, N, N};
  EXPECT_EQ(memory.Positions("m"), expected);

  CKeyPositionMemory broken;
  broken.SetFolder(Folder() + "missing/");
  EXPECT_TRUE(broken.Learn("m", kLabLayout));
  EXPECT_TRUE(broken.LastSaveFailed());
  EXPECT_EQ(broken.Positions("m"), kLabLayout);  // kept for this run all the same
}

TEST(KeyPositionModelTest, ModelIsKeyCountAndSensor) {
  uint8_t info[34] = {};
  info[5] = 11;
  info[9] = 0x04;
  info[10] = 0x31;
  EXPECT_EQ(MouseModelName(info), "keys 11 sensor 0x3104");
}

}  // namespace
}  // namespace pages
