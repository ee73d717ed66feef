// What one frame of the main window costs to paint: the mouse page (its drawing
// of the mouse with 15 lights, tabs, sliders, texts) beside a device list and a
// title bar, painted into an image as the window's host paints on screen.
//   all       - the whole window (a layout change, the first frame)
//   one-light - one light changed colour: only its rectangle
//   15-lights - a lighting effect's frame: every light changed
// each with the drawing caches ("kept") and without ("direct"), at 96 and 144.
// Usage: paint_bench [Google Benchmark flags]
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/ContainerUI.h"
#include "ui/DialogBuilder.h"
#include "ui/HorizontalLayoutUI.h"
#include "ui/HostWidget.h"
#include "ui/PaintManagerUI.h"
#include "ui/RenderEngine.h"
#include "ui/VerticalLayoutUI.h"
#include "ui/custom/CustomControls.h"
#include "ui/custom/DeviceKeyButtonUI.h"
#include "ui/custom/SelectPanelUI.h"

namespace {

// Times the process waited so far (its threads' voluntary context switches): Qt hands large fills to worker threads.
long Switches() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_nvcsw;
}

// The page's own classes, as plain controls of the library.
struct PageParts : ui::IDialogBuilderCallback {
  ui::CControlUI* CreateControl(const std::string& name) override {
    if (name == "ZenthariMouseDevice") return new ui::CVerticalLayoutUI();
    if (name == "DeviceKeyButton") return new ui::CDeviceKeyButtonUI();
    if (name == "SelectPanel") return new ui::CSelectPanelUI();
    if (name == "DeviceProfileUI") return new ui::CHorizontalLayoutUI();
    return nullptr;
  }
};

const std::string kWindow = R"(<Window size="1000,640">
  <Include source="fonts.xml"/>
  <Include source="styles.xml"/>
  <VerticalLayout bkcolor="#FF16181D" bordersize="1" bordercolor="#FF30343F">
    <HorizontalLayout height="48" bkcolor="#FF1E2129" inset="16,0,8,0" childvalign="vcenter" childpadding="4">
      <Control width="28" height="28" bkimage="common/logo.svg"/>
      <Label width="240" height="48" text="Vorlanth T350-NOX" font="50" textcolor="#FFE8EAF0" padding="8,0,0,0"/>
      <Control/>
      <Button style="title_btn" normalimage="common/skin.svg"/>
      <Button style="title_btn" normalimage="common/settings.svg"/>
      <Button style="title_btn" normalimage="common/min.svg" hotimage="common/min_hot.svg"/>
      <Button style="title_btn" normalimage="common/close.svg" hotimage="common/close_hot.svg"/>
    </HorizontalLayout>
    <HorizontalLayout>
      <VerticalLayout width="220" inset="12,12,12,12" childpadding="8" bkcolor="#FF1B1E24">
        <Label height="24" text="DEVICES" font="8" textcolor="#FF9AA1B2"/>
        <Option height="56" selected="true" selectedbkcolor="#FF1A2F45" borderround="8,8" font="0"
            normalimage="file='common/mouse.svg' dest='12,8,52,48'" text="Mouse" textpadding="64,0,0,0"
            textcolor="#FFE8EAF0"/>
        <Control/>
        <Label height="40" text="85%" font="50" textcolor="#FFE8EAF0" textpadding="36,0,0,0"/>
        <Progress height="6" min="0" max="100" value="85" forecolor="#FF33CC66"/>
        <Button height="36" text="Lighting: this program" font="0" textcolor="#FFE8EAF0" bordersize="1"
            bordercolor="#FF3A3F4B" borderround="8,8"/>
      </VerticalLayout>
      <Include source=")" VORLANTH_SOURCE_DIR R"(/XML/DeviceXml/mousedevice.xml"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)";

constexpr int kLights = 15;

struct MouseWindow {
  ui::CPaintManagerUI pm;
  ui::CDialogBuilder builder;
  PageParts parts;
  std::vector<ui::CDeviceKeyButtonUI*> lights;
  QImage screen;
  explicit MouseWindow(int dpi) {
    pm.Init();
    ui::CControlUI* root = builder.Create(kWindow, &parts, &pm);
    if (!root) throw std::runtime_error("layout: " + builder.GetLastErrorMessage());
    pm.AttachDialog(root);
    pm.SetDPI(dpi);
    pm.UpdateLayout();
    for (int i = 0; i < kLights; ++i) {
      auto* c = pm.FindControl("light_" + std::to_string(i));
      auto* light = c ? static_cast<ui::CDeviceKeyButtonUI*>(c->GetInterface("DeviceKeyButton")) : nullptr;
      if (!light) throw std::runtime_error("no light_" + std::to_string(i));
      light->SetLight(0xFF0000, 255, true);
      lights.push_back(light);
    }
    screen = QImage(pm.GetPaintWindow()->size(), QImage::Format_ARGB32_Premultiplied);
  }
  // What the host does with a paint event.
  void Paint(const QRegion& region) {
    QPainter p(&screen);
    p.setClipRegion(region);
    p.fillRect(screen.rect(), QColor(0x16, 0x18, 0x1D));
    pm.Paint(p, region);
  }
};

enum class Change { All, OneLight, AllLights };

void PaintFrame(benchmark::State& state, Change change, int dpi, bool kept) {
  ui::render::SetDrawCachesEnabled(kept);
  ui::render::DropDrawCaches();
  MouseWindow w(dpi);
  w.Paint(QRegion(w.screen.rect()));  // the first frame fills the caches
  unsigned frame = 0;
  double pixels = 0;
  const long switchesBefore = Switches();
  for (auto _ : state) {
    ++frame;
    const ui::DWORD colour = (frame & 1) ? 0x00FF00 : 0xFF0000;
    QRegion region;
    switch (change) {
      case Change::All:
        region = QRegion(w.screen.rect());
        break;
      case Change::OneLight:
        w.lights[3]->SetLight(colour, 255, true);
        region = w.pm.GetInvalidRegion();
        break;
      case Change::AllLights:
        for (int i = 0; i < kLights; ++i) w.lights[static_cast<size_t>(i)]->SetLight(colour ^ (i * 0x000811), 255, true);
        region = w.pm.GetInvalidRegion();
        break;
    }
    w.Paint(region);
    for (const QRect& r : region) pixels += static_cast<double>(r.width()) * r.height();
    benchmark::DoNotOptimize(w.screen.constBits());
  }
  const double frames = std::max<double>(1, static_cast<double>(frame));
  state.counters["pixels"] = benchmark::Counter(pixels / frames);
  state.counters["switches"] = benchmark::Counter(static_cast<double>(Switches() - switchesBefore) / frames);
  const ui::render::DrawCacheUsage used = ui::render::GetDrawCacheUsage();
  state.counters["kept_KiB"] = benchmark::Counter(static_cast<double>(used.pictureBytes) / 1024);
  ui::render::SetDrawCachesEnabled(true);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ui::RegisterCustomControls();
  ui::CPaintManagerUI::SetResourcePath(VORLANTH_SOURCE_DIR "/skin/");
  struct Named {
    const char* name;
    Change change;
  } const changes[] = {{"all", Change::All}, {"one-light", Change::OneLight}, {"15-lights", Change::AllLights}};
  // Registered in pairs so "kept" and "direct" print one under the other.
  for (int dpi : {96, 144})
    for (const Named& c : changes)
      for (bool kept : {true, false}) {
        const std::string name =
            std::string("Paint/") + c.name + "/" + std::to_string(dpi) + "/" + (kept ? "kept" : "direct");
        benchmark::RegisterBenchmark(name.c_str(), [change = c.change, dpi, kept](benchmark::State& s) {
          PaintFrame(s, change, dpi, kept);
        })->Unit(benchmark::kMicrosecond);
      }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
