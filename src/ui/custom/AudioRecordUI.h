#pragma once
#include <array>
#include <cstdint>

#include "ui/LabelUI.h"

namespace ui {

// A level trace: one bar per sample every 2 pixels; a sample of 8192 is full height.
class CAudioRecordUI : public CLabelUI {
 public:
  static constexpr int kSamples = 500;
  CAudioRecordUI();
  std::string GetClass() const override { return "AudioRecord"; }
  void* GetInterface(const std::string& name) override {
    return name == "AudioRecord" ? this : CLabelUI::GetInterface(name);
  }
  void SetSample(int index, std::int32_t value);
  std::int32_t GetSample(int index) const;
  void DoPaint(QPainter& painter, const QRect& rcPaint) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  std::array<std::int32_t, kSamples> m_samples{};
  DWORD m_waveBk = 0xFFFFFFFF;
  DWORD m_wave = 0xFF000000;
};

}  // namespace ui
