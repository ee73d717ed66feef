/*
 * Keeps a two-way registration between skin receivers and observers. Each side stores the other in
 * a map keyed by a rising counter, so iteration follows registration order and the same pointer
 * may be held twice. Broadcast and Notify walk copies of the receiver map, calling Receive or
 * Respond on each.
 */
#include "app/SkinObserver.h"

namespace app {

// Leaving every observer on destruction keeps them from holding a dangling receiver pointer.
CSkinReceiver::~CSkinReceiver() { RemoveObserver(); }

void CSkinReceiver::AddObserver(CSkinObserver* observer) { m_observers[m_next++] = observer; }

void CSkinReceiver::RemoveObserver() {
  // Swapping the map out first leaves the receiver empty before any observer is called back.
  std::map<int, CSkinObserver*> observers;
  observers.swap(m_observers);
  for (auto& [n, o] : observers) o->RemoveReceiver(this);
}

int CSkinReceiver::Receive(SkinChangedParam) { return 0; }

int CSkinReceiver::Respond(SkinChangedParam, CSkinObserver*) { return 0; }

CSkinObserver& CSkinObserver::Instance() {
  // Because it is never destroyed, a receiver whose destructor runs late still reaches a live
  // observer.
  static CSkinObserver* observer = new CSkinObserver();  // lives as long as the process
  return *observer;
}

void CSkinObserver::AddReceiver(CSkinReceiver* receiver) {
  if (!receiver) return;
  m_receivers[m_next++] = receiver;
  receiver->AddObserver(this);
}

void CSkinObserver::RemoveReceiver(CSkinReceiver* receiver) {
  for (auto it = m_receivers.begin(); it != m_receivers.end();) {
    // Erases every entry for this receiver, so one that was added twice is fully removed.
    if (it->second == receiver) it = m_receivers.erase(it);
    else ++it;
  }
}

void CSkinObserver::Broadcast(SkinChangedParam param) {
  // A receiver may leave while it is told; walk a copy.
  auto receivers = m_receivers;
  for (auto& [n, r] : receivers) r->Receive(param);
}

void CSkinObserver::Notify(SkinChangedParam param) {
  auto receivers = m_receivers;
  for (auto& [n, r] : receivers) r->Respond(param, this);
}

}  // namespace app
