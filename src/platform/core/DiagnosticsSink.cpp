/*
 * Sends diagnostic texts to stderr or to an appended file, or drops them. The target comes from
 * the environment or from SetDiagnosticsTarget, and every change and write holds the one lock.
 */
#include "platform/core/DiagnosticsSink.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::mutex g_lock;
// Kept apart from g_target so that the disabled check in WriteDiagnostics needs no lock.
std::atomic<bool> g_enabled{false};
DiagnosticsTarget g_target = DiagnosticsTarget::None;
std::FILE* g_file = nullptr;

}  // namespace

void SetDiagnosticsTarget(DiagnosticsTarget target, const std::string& filePath) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_file) {
    std::fclose(g_file);
    g_file = nullptr;
  }
  g_target = target;
  if (target == DiagnosticsTarget::File) {
    g_file = std::fopen(filePath.c_str(), "a");
    // A file that fails to open turns diagnostics off; there is no fallback to stderr.
    if (!g_file) g_target = DiagnosticsTarget::None;
  }
  g_enabled = g_target != DiagnosticsTarget::None;
}

bool DiagnosticsEnabled() { return g_enabled.load(std::memory_order_relaxed); }

void WriteDiagnostics(std::string_view text) {
  if (!DiagnosticsEnabled()) return;
  std::lock_guard<std::mutex> guard(g_lock);
  std::FILE* out = g_target == DiagnosticsTarget::File ? g_file : stderr;
  if (!out) return;
  std::fwrite(text.data(), 1, text.size(), out);
  if (text.empty() || text.back() != '\n') std::fputc('\n', out);
  // Flushed after each text, so the output can be read while the program keeps running.
  std::fflush(out);
}

void ConfigureDiagnosticsFromEnvironment() {
  const char* value = std::getenv("VORLANTH_DEBUG");
  if (!value || !*value) return;
  if (std::string_view(value) == "stderr")
    SetDiagnosticsTarget(DiagnosticsTarget::Stderr);
  else
    SetDiagnosticsTarget(DiagnosticsTarget::File, value);
}

}  // namespace platform
