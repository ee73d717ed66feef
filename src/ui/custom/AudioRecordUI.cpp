/*
 * Draws an array of signed samples as one-pixel vertical bars, two pixels apart, standing on the
 * bottom of the control; pages set samples one at a time and layouts set a list of them.
 */
#include "ui/custom/AudioRecordUI.h"

#include <QPainter>

#include <algorithm>

#include "ui/RenderEngine.h"

namespace ui {

CAudioRecordUI::CAudioRecordUI() {
  for (int i = 0; i < 256; ++i) m_samples[static_cast<size_t>(i)] = i;
}

void CAudioRecordUI::SetSample(int index, std::int32_t value) {
  // Indexes outside 0..kSamples-1 are ignored, and GetSample returns 0 for them.
  if (index < 0 || index >= kSamples) return;
  m_samples[static_cast<size_t>(index)] = value;
  Invalidate();
}

std::int32_t CAudioRecordUI::GetSample(int index) const {
  return index < 0 || index >= kSamples ? 0 : m_samples[static_cast<size_t>(index)];
}

void CAudioRecordUI::DoPaint(QPainter& painter, const QRect& rcPaint) {
  if (!rcPaint.intersects(m_rcItem)) return;
  painter.fillRect(m_rcItem, render::ToQColor(m_waveBk));
  const int h = m_rcItem.height();
  const QColor bar = render::ToQColor(m_wave);
  // Bars stop at the control's right edge, so a 300-pixel-wide control shows the first 150
  // samples.
  for (int i = 0; i < kSamples && 2 * i < m_rcItem.width(); ++i) {
    // Out-of-range samples are held to the control instead of drawing outside it.
    long long height = static_cast<long long>(m_samples[static_cast<size_t>(i)]) * h / 8192;
    int top = m_rcItem.top() + h - static_cast<int>(std::clamp<long long>(height, 0, h));
    int bottom = m_rcItem.bottom() - 1;
    if (top <= bottom) painter.fillRect(QRect(QPoint(m_rcItem.left() + 2 * i, top), QPoint(m_rcItem.left() + 2 * i, bottom)), bar);
  }
}

void CAudioRecordUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "wavebkcolor") m_waveBk = render::ParseColor(value);
  else if (name == "wavecolor") m_wave = render::ParseColor(value);
  else if (name == "samples") {
    // A preview trace from the layout: comma-separated values from the first sample on.
    size_t i = 0, start = 0;
    while (start <= value.size() && i < static_cast<size_t>(kSamples)) {
      size_t end = value.find(',', start);
      if (end == std::string::npos) end = value.size();
      // Values fill from index 0; samples past the end of the list keep their values, and entries
      // past kSamples are dropped.
      m_samples[i++] = render::ParseInt(value.substr(start, end - start));
      start = end + 1;
    }
    Invalidate();
  }
  else CLabelUI::SetAttribute(name, value);
}

}  // namespace ui
