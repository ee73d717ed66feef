#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace app {

// A chosen background: a solid colour or an image.
struct SkinChangedParam {
  std::uint8_t colorFlag = 0;  // 1 = colour, 0 = image
  std::uint32_t bkcolor = 0;   // ARGB, used with the flag
  std::string bkimage;         // skin-relative reference or a full path
};

class CSkinObserver;

// Gets the skin choices; remembers the observers it is registered with.
class CSkinReceiver {
 public:
  virtual ~CSkinReceiver();
  void AddObserver(CSkinObserver* observer);
  // Leaves every observer it knows.
  void RemoveObserver();
  virtual int Receive(SkinChangedParam param);
  virtual int Respond(SkinChangedParam param, CSkinObserver* observer);

 private:
  std::map<int, CSkinObserver*> m_observers;
  int m_next = 0;
};

// Hands each skin choice to its receivers in registration order.
class CSkinObserver {
 public:
  // The one process-wide observer.
  static CSkinObserver& Instance();
  virtual ~CSkinObserver() = default;
  void AddReceiver(CSkinReceiver* receiver);
  void RemoveReceiver(CSkinReceiver* receiver);
  void Broadcast(SkinChangedParam param);
  void Notify(SkinChangedParam param);

 private:
  std::map<int, CSkinReceiver*> m_receivers;
  int m_next = 0;
};

}  // namespace app
