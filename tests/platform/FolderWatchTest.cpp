#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/EventFd.h"
#include "platform/core/FolderWatch.h"

namespace platform {
namespace {

using Wake = CFolderWatch::Wake;

TEST(FolderWatch, WakesForEntriesComingAndGoingAndForTheStopEvent) {
  const auto dir = std::filesystem::temp_directory_path() / ("folderwatch-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  CFolderWatch watch;
  ASSERT_TRUE(watch.Open(dir.string()));
  CEventFd stop;
  EXPECT_EQ(watch.Wait(stop, 0), Wake::TimedOut);
  std::ofstream(dir / "peer") << "x";
  EXPECT_EQ(watch.Wait(stop, 5000), Wake::Changed);
  EXPECT_EQ(watch.Wait(stop, 0), Wake::TimedOut);  // the change was consumed
  std::filesystem::remove(dir / "peer");
  EXPECT_EQ(watch.Wait(stop, 5000), Wake::Changed);
  // A waiter without a time limit still ends with the stop event.
  std::thread signaller([&stop] { stop.Signal(); });
  EXPECT_EQ(watch.Wait(stop, -1), Wake::Stop);
  signaller.join();
  std::filesystem::remove_all(dir);

  CFolderWatch missing;
  EXPECT_FALSE(missing.Open((dir / "not-there").string()));
  EXPECT_EQ(missing.Wait(stop, -1), Wake::Stop);  // only the stop event counts then
}

}  // namespace
}  // namespace platform
