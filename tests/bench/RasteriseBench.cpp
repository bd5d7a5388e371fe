// The software rasteriser on a text-heavy frame, the kind screenshot tests take of the HUD and the
// menus: forty labels in five sizes, rasterised at half the design size.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"

namespace {

void BM_RasteriseTextFrame(benchmark::State& state) {
    eng::Director::get().reset();
    eng::Files::setAssetDir(TALVEX_ASSET_DIR);
    auto view = eng::Platform::get().createView("bench");
    view->setDesignResolution(1242, 2208, eng::ResolutionPolicy::ShowAll);
    eng::Director::get().setView(view);
    auto* scene = eng::create<eng::Scene>();
    eng::Director::get().runWithScene(scene);
    const eng::Size design = eng::Director::get().visibleSize();
    const float sizes[] = {28, 40, 56, 72, 110};
    for (int i = 0; i < 40; ++i) {
        auto* label = eng::create<eng::Label>("Wave " + std::to_string(100 + i * 37) + "  HP 12,480",
                                              "fonts/roboto.ttf", sizes[i % 5]);
        label->setPosition(design.width / 2, design.height * static_cast<float>(i + 1) / 42);
        scene->addChild(label);
    }
    eng::Director::get().mainLoop(1.0f / 60);
    const eng::DrawList& list = eng::Director::get().drawList();
    const int w = static_cast<int>(design.width / 2), h = static_cast<int>(design.height / 2);
    for (auto _ : state) {
        auto px = eng::rasterise(list, w, h, design);
        benchmark::DoNotOptimize(px.data());
    }
    state.counters["items"] = static_cast<double>(list.items().size());
    eng::Director::get().reset();
}

}  // namespace

BENCHMARK(BM_RasteriseTextFrame)->Unit(benchmark::kMillisecond);
