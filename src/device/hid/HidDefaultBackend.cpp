/*
 * Chooses the backend that endpoints use: the installed override when one is set, otherwise one
 * hidraw backend created on first use.
 */
#include "device/hid/HidBackend.h"
#include "device/hid/HidrawBackend.h"

#include <atomic>

namespace device {
namespace {
std::atomic<HidBackend*> g_override{nullptr};
}

HidBackend& DefaultHidBackend() {
  if (HidBackend* b = g_override.load()) return *b;
  static HidrawBackend hidraw;
  return hidraw;
}

void SetDefaultHidBackend(HidBackend* backend) { g_override.store(backend); }

}  // namespace device
