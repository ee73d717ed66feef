// The GUI program at rest: starts the built vorlanth in the tray over the lab's
// cable mouse and prints, from outside the process,
//   - the time from start to the first discovery pass done,
//   - its CPU time over a quiet period with the window hidden (percent of one core),
//   - its peak memory (VmHWM) after that period.
// Usage: app_idle_bench [SECONDS]   (default 10; Google Benchmark flags are ignored)
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The line the program writes (with VORLANTH_DEBUG=stderr) when the first pass reports.
constexpr const char* kFirstPassLine = "instance message 0 0";

// utime + stime of a process in clock ticks; -1 when it is gone.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces: fields are counted after its closing parenthesis.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) {
      stime = std::atoll(field.c_str());
      return utime + stime;
    }
  }
  return -1;
}

// A "Key:   N kB" line of /proc/<pid>/status in KiB; -1 when missing.
long long StatusKiB(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return std::atoll(line.c_str() + prefix.size());
  return -1;
}

int ThreadCount(pid_t pid) { return static_cast<int>(StatusKiB(pid, "Threads")); }

}  // namespace

int main(int argc, char* argv[]) {
  double seconds = 10.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark", 11) == 0) continue;  // scripts/bench passes these to all
    char* end = nullptr;
    const double v = std::strtod(argv[i], &end);
    if (*end || v <= 0) {
      std::fprintf(stderr, "usage: app_idle_bench [SECONDS]\n");
      return 2;
    }
    seconds = v;
  }

  // A private runtime and configuration folder: no clash with a running copy, no
  // change to the user's settings.
  char tmpl[] = "/tmp/vorlanth-idle-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string home = tmpl;

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    std::perror("pipe");
    return 1;
  }
  const Clock::time_point started = Clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  if (child == 0) {
    dup2(pipeFds[1], STDERR_FILENO);
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VORLANTH_DEBUG", "stderr", 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    execl(VORLANTH_APP_PATH, VORLANTH_APP_PATH, "--tray", "--simulate=mouse", static_cast<char*>(nullptr));
    std::perror("exec " VORLANTH_APP_PATH);
    _exit(127);
  }
  close(pipeFds[1]);

  // Reads the child's diagnostics to the end so it never blocks on a full pipe.
  std::mutex lock;
  std::condition_variable changed;
  bool firstPass = false;
  bool ended = false;
  Clock::time_point firstPassAt;
  std::thread reader([&] {
    FILE* in = fdopen(pipeFds[0], "r");
    char buf[4096];
    while (in && std::fgets(buf, sizeof buf, in)) {
      if (!firstPass && std::strstr(buf, kFirstPassLine)) {
        std::lock_guard<std::mutex> g(lock);
        firstPass = true;
        firstPassAt = Clock::now();
        changed.notify_all();
      }
    }
    if (in) std::fclose(in);
    std::lock_guard<std::mutex> g(lock);
    ended = true;
    changed.notify_all();
  });

  int code = 0;
  {
    std::unique_lock<std::mutex> g(lock);
    changed.wait_for(g, std::chrono::seconds(20), [&] { return firstPass || ended; });
  }
  if (!firstPass) {
    std::fprintf(stderr, "app_idle_bench: vorlanth did not finish its first discovery pass\n");
    code = 1;
  } else {
    const double toFirstPassMs = std::chrono::duration<double, std::milli>(firstPassAt - started).count();
    // The quiet period starts once the first pass and the reads it started have settled.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long long ticks0 = CpuTicks(child);
    const Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long long ticks1 = CpuTicks(child);
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    const long long hwm = StatusKiB(child, "VmHWM");
    const long long rss = StatusKiB(child, "VmRSS");
    const int threads = ThreadCount(child);
    const long long totalTicks = CpuTicks(child);
    if (ticks0 < 0 || ticks1 < 0 || hwm < 0) {
      std::fprintf(stderr, "app_idle_bench: vorlanth ended during the measurement\n");
      code = 1;
    } else {
      const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
      const double cpuPercent = 100.0 * static_cast<double>(ticks1 - ticks0) / hz / elapsed;
      std::printf("vorlanth --tray --simulate=mouse, window hidden\n");
      std::printf("  start to first discovery pass done  %8.1f ms\n", toFirstPassMs);
      std::printf("  CPU over %.1f s idle                %8.2f %% of one core (target < 1 %%)\n", elapsed,
                  cpuPercent);
      std::printf("  CPU since start                     %8.2f s\n", static_cast<double>(totalTicks) / hz);
      std::printf("  peak memory (VmHWM)                 %8.1f MiB (target < 80 MiB)\n", hwm / 1024.0);
      std::printf("  resident now (VmRSS)                %8.1f MiB\n", rss / 1024.0);
      std::printf("  threads                             %8d\n", threads);
    }
  }

  kill(child, SIGTERM);
  int status = 0;
  for (int i = 0; i < 50 && waitpid(child, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  reader.join();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return code;
}
