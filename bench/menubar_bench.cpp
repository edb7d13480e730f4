// Laying out and painting a menu bar column, and a layout against Qt's own
// list widget holding the same items, in one run.
//
//   bench_menubar   prints t(10,000 items) : t(1,000 items) of layout and paint
//                   (goal: at most 11) and of the layout alone, and the layout of
//                   1,000 items : QListWidget's (goal: at most 1)
#include "paramcenter/menubar/menubar.h"

#include "benchrun.h"
#include "windowfloor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>

#include <memory>

namespace {

using namespace paramset::menubar;

constexpr int kWidth = 200, kHeight = 600;

std::unique_ptr<TMenuBar> column(int n) {
    auto bar = std::make_unique<TMenuBar>();
    TVmMenus &menus = bar->Menus();
    menus.MenuContainer().SetAutoHeight(false);
    menus.MenuContainer().VertScrollBar().SetVisible(true);
    bar->SetBounds(0, 0, kWidth, kHeight);
    menus.BeginUpdate();
    for (int i = 0; i < n; ++i) {
        TVmMenuItem *item = menus.Add();
        item->SetTitle(QStringLiteral("     menu %1").arg(i));
        item->Styles().ForEachStyle([](TMenuStyle &s) {
            s.SetSize(32);
            s.Icon().SetSize(0);
            s.Border().SetWidth(0);
        });
    }
    menus.EndUpdate();
    return bar;
}

// One layout and one paint of the whole bar, as a repaint does.
template <int N> void BM_MenuColumn(benchmark::State &state) {
    auto bar = column(N);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        bar->Repaint();
        QPainter painter(&image);
        bar->Menus().PaintItems(painter);
    }
}

template <int N> void BM_MenuLayout(benchmark::State &state) {
    auto bar = column(N);
    for (auto _ : state)
        bar->Menus().LayoutItems({0, 0, kWidth, kHeight});
}

void BM_QListWidgetLayout1000(benchmark::State &state) {
    QListWidget list;
    list.resize(kWidth, kHeight);
    for (int i = 0; i < 1000; ++i)
        list.addItem(QStringLiteral("     menu %1").arg(i));
    for (auto _ : state)
        list.doItemsLayout();
}

BENCHMARK_TEMPLATE(BM_MenuColumn, 1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_MenuColumn, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_MenuLayout, 1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_MenuLayout, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QListWidgetLayout1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    benchsupport::renderOffScreenWithoutDisplay();
    QApplication app(argc, argv);
    if (!benchsupport::takeOptions(argc, argv))
        return 1;
    benchsupport::RatioReporter reporter;
    reporter.addRatio("BM_MenuColumn<10000>", "BM_MenuColumn<1000>",
                      "layout and paint of 10,000 items", "1,000 items", "at most 11");
    // The layout alone: painting draws only what the bar shows.
    reporter.addRatio("BM_MenuLayout<10000>", "BM_MenuLayout<1000>", "layout of 10,000 items",
                      "1,000 items");
    reporter.addRatio("BM_MenuLayout<1000>", "BM_QListWidgetLayout1000",
                      "menu bar layout of 1,000 items", "QListWidget's layout of the same items",
                      "at most 1");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
