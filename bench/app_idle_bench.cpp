// The GUI program at rest, measured from outside: starts the built vorlanth over the lab
// three times, one after the other, and prints side by side
//   - shown, lab mouse:      the window up (it shows after the first discovery pass), preview animating
//   - shown, four devices:   the same with the lab mouse, keyboard, mouse pad and headset
//   - hidden, lab mouse:     started for the tray
// and for each the time from start to the first discovery pass done, and over a quiet
// period: the CPU share of one core, the wake-ups a second (context switches of all its
// threads), the peak memory (VmHWM) and the thread count.
// Each run gets fresh private HOME, XDG and TMPDIR folders, removed afterwards, so it
// neither meets a running copy nor touches the user's settings.
// Usage: app_idle_bench [--program=PATH] [SECONDS]
//   SECONDS: the quiet period, default 10; PATH: another build of vorlanth (with its data
//   folders beside it), for a before/after comparison. Google Benchmark flags are ignored.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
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
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The line the program writes (with VORLANTH_DEBUG=stderr) when the first pass reports.
constexpr const char* kFirstPassLine = "instance message 0 0";
// Time for the first pass and the device reads it starts to settle before measuring.
constexpr auto kSettle = std::chrono::seconds(2);
constexpr auto kStartLimit = std::chrono::seconds(20);

struct Case {
  const char* title;
  std::vector<std::string> args;
};

struct Figures {
  bool ok = false;
  std::string error;
  double toFirstPassMs = 0;
  double periodS = 0;
  double cpuPercent = 0;
  double wakeupsPerS = 0;
  double peakMiB = 0;
  int threads = 0;
};

// CPU time of a process, all its threads, in seconds: its CPU clock (nanoseconds),
// else utime + stime (clock ticks); -1 when it is gone.
double CpuSeconds(pid_t pid) {
  clockid_t clock;
  timespec ts{};
  if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &ts) == 0)
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces: fields are counted after its closing parenthesis.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) return static_cast<double>(utime + std::atoll(field.c_str())) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  return -1;
}

// The number after "Key:" in a /proc status file; -1 when missing.
long long StatusField(const std::string& statusPath, const char* key) {
  std::ifstream in(statusPath);
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return std::atoll(line.c_str() + prefix.size());
  return -1;
}

std::string StatusPath(pid_t pid) { return "/proc/" + std::to_string(pid) + "/status"; }

// Voluntary and forced context switches summed over the process's threads: each is
// one wake-up of a thread. -1 when the process is gone.
long long ContextSwitches(pid_t pid) {
  const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(taskDir.c_str());
  if (!dir) return -1;
  long long sum = 0;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string status = taskDir + "/" + e->d_name + "/status";
    const long long v = StatusField(status, "voluntary_ctxt_switches");
    const long long n = StatusField(status, "nonvoluntary_ctxt_switches");
    if (v >= 0) sum += v;  // a thread that ended meanwhile is left out
    if (n >= 0) sum += n;
  }
  closedir(dir);
  return sum;
}

// Fresh private folders for one run, removed with the object.
class CPrivateFolders {
 public:
  bool Create(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorlanth-bench-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
      error = "cannot make a folder under " + tmpl + ": " + std::strerror(errno);
      return false;
    }
    m_root = buf.data();
    for (const char* sub : {"home", "config", "data", "cache", "runtime", "tmp"})
      if (mkdir((m_root + "/" + sub).c_str(), 0700) != 0) {
        error = "cannot make " + m_root + "/" + sub + ": " + std::strerror(errno);
        return false;
      }
    return true;
  }
  ~CPrivateFolders() {
    if (m_root.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  std::string Path(const char* sub) const { return m_root + "/" + sub; }

 private:
  std::string m_root;
};

// Runs the program once with the given arguments and measures it over `seconds`.
Figures Measure(const std::string& program, const Case& c, double seconds) {
  Figures out;
  CPrivateFolders folders;
  if (!folders.Create(out.error)) return out;
  // Everything the child needs is prepared before fork: only async-signal-safe calls after it.
  const std::vector<std::pair<std::string, std::string>> env = {
      {"HOME", folders.Path("home")},           {"XDG_CONFIG_HOME", folders.Path("config")},
      {"XDG_DATA_HOME", folders.Path("data")},  {"XDG_CACHE_HOME", folders.Path("cache")},
      {"XDG_RUNTIME_DIR", folders.Path("runtime")}, {"TMPDIR", folders.Path("tmp")},
      {"QT_QPA_PLATFORM", "offscreen"},         {"VORLANTH_DEBUG", "stderr"}};
  // The child's environment: ours with these names replaced.
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& [name, value] : env) replaced = replaced || entry.rfind(name + "=", 0) == 0;
    if (!replaced) envStrings.push_back(entry);
  }
  for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    out.error = std::string("pipe: ") + std::strerror(errno);
    return out;
  }
  const Clock::time_point started = Clock::now();
  const pid_t child = fork();
  if (child < 0) {
    out.error = std::string("fork: ") + std::strerror(errno);
    close(pipeFds[0]);
    close(pipeFds[1]);
    return out;
  }
  if (child == 0) {
    dup2(pipeFds[1], STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    execve(program.c_str(), argv.data(), envp.data());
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

  bool reached = false;
  {
    std::unique_lock<std::mutex> g(lock);
    changed.wait_for(g, kStartLimit, [&] { return firstPass || ended; });
    reached = firstPass;
  }
  if (!reached) {
    out.error = "no first discovery pass";
  } else {
    out.toFirstPassMs = std::chrono::duration<double, std::milli>(firstPassAt - started).count();
    std::this_thread::sleep_for(kSettle);
    const double cpu0 = CpuSeconds(child);
    const long long switches0 = ContextSwitches(child);
    const Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu1 = CpuSeconds(child);
    const long long switches1 = ContextSwitches(child);
    out.periodS = std::chrono::duration<double>(Clock::now() - t0).count();
    const long long hwm = StatusField(StatusPath(child), "VmHWM");
    out.threads = static_cast<int>(StatusField(StatusPath(child), "Threads"));
    if (cpu0 < 0 || cpu1 < 0 || switches0 < 0 || switches1 < 0 || hwm < 0) {
      out.error = "ended during the measurement";
    } else {
      out.cpuPercent = 100.0 * (cpu1 - cpu0) / out.periodS;
      out.wakeupsPerS = static_cast<double>(switches1 - switches0) / out.periodS;
      out.peakMiB = static_cast<double>(hwm) / 1024.0;
      out.ok = true;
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
  return out;
}

}  // namespace

int main(int argc, char* argv[]) {
  double seconds = 10.0;
  std::string program = VORLANTH_APP_PATH;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark", 11) == 0) continue;  // scripts/bench passes these to all
    if (std::strncmp(argv[i], "--program=", 10) == 0) {
      program = argv[i] + 10;
      continue;
    }
    char* end = nullptr;
    const double v = std::strtod(argv[i], &end);
    if (end == argv[i] || *end || v <= 0) {
      std::fprintf(stderr, "usage: app_idle_bench [--program=PATH] [SECONDS]\n");
      return 2;
    }
    seconds = v;
  }

  const Case cases[] = {
      {"shown, mouse", {"--simulate=mouse"}},
      {"shown, 4 devices", {"--simulate=mouse,keyboard,pad,headset"}},
      {"hidden, mouse", {"--tray", "--simulate=mouse"}},
  };
  std::vector<Figures> figures;
  for (const Case& c : cases) figures.push_back(Measure(program, c, seconds));

  std::printf("%s over the lab, offscreen, quiet period %.1f s after a %lld s settle\n", program.c_str(), seconds,
              static_cast<long long>(kSettle.count()));
  std::printf("%-30s", "");
  for (const Case& c : cases) std::printf("%18s", c.title);
  std::printf("\n");
  auto row = [&](const char* label, const char* format, auto value) {
    std::printf("%-30s", label);
    for (const Figures& f : figures) {
      if (f.ok)
        std::printf(format, value(f));
      else
        std::printf("%18s", "-");
    }
    std::printf("\n");
  };
  row("start to first pass (ms)", "%18.1f", [](const Figures& f) { return f.toFirstPassMs; });
  row("CPU (% of one core)", "%18.2f", [](const Figures& f) { return f.cpuPercent; });
  row("wake-ups a second", "%18.1f", [](const Figures& f) { return f.wakeupsPerS; });
  row("peak memory VmHWM (MiB)", "%18.1f", [](const Figures& f) { return f.peakMiB; });
  row("threads", "%18d", [](const Figures& f) { return f.threads; });
  std::printf("targets: shown < 3 %% (4 devices < 4 %%), < 300 wake-ups/s; hidden < 0.2 %%; peak < 60 MiB\n");

  int code = 0;
  for (size_t i = 0; i < figures.size(); ++i)
    if (!figures[i].ok) {
      std::fprintf(stderr, "app_idle_bench: %s: %s\n", cases[i].title, figures[i].error.c_str());
      code = 1;
    }
  return code;
}
