// The picture-card grids scrolled from the first card to the last, a screen at a time,
// painting each screen: the card list's grid (93-point pictures, three to a line) at 10, 30,
// 300 and 10,000 cards, and the categories grid with a header and footer per section (50
// categories of 20 cards, and 500 of 20). Reports the time of one pass and the cells the
// grid keeps after it.
#include "WidgetBench.h"

#include "books/CatagoryCell.h"
#include "books/CollectionFooter.h"
#include "books/CollectionHeader.h"
#include "books/PicReaderController.h"

#include "platform/app/Application.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Gives the grid its counts and dequeued cells. Cards and footers are returned as they come,
// without content being set, so a pass mainly costs layout, reuse and painting.
class Cards : public platform::CollectionViewDataSource {
public:
    int sections = 1;
    int items = 0;
    int numberOfSectionsInCollectionView(platform::CollectionView *) override { return sections; }
    int numberOfItemsInSection(platform::CollectionView *, int) override { return items; }
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip) override
    {
        return cv->dequeueReusableCellWithReuseIdentifier(CatagoryCell::reuseIdentifier(), ip);
    }
    platform::CollectionViewCell *viewForSupplementaryElement(platform::CollectionView *cv, platform::SupplementaryKind kind,
                                                              int section) override
    {
        if (kind == platform::SupplementaryKind::Footer)
            return cv->dequeueReusableCellWithReuseIdentifier(CollectionFooter::reuseIdentifier(), {section, 0});
        // The unchecked cast holds because run() registers CollectionHeader under this identifier.
        auto *header = static_cast<CollectionHeader *>(cv->dequeueReusableCellWithReuseIdentifier(CollectionHeader::reuseIdentifier(), {section, 0}));
        header->setTitle(QStringLiteral("分类%1").arg(section), QString::number(items));
        return header;
    }
};

// Moves down one grid height at a time and clamps the last step to the end. With a height of 400
// and a maximum offset of 1,000 it paints at 0, 400, 800 and 1,000; a grid that fits on one screen
// is painted once, at 0.
void scrollEndToEnd(platform::CollectionView *grid)
{
    grid->setContentOffset(QPoint(0, 0));
    // At least 1, since a step of 0 would never end the loop.
    const int step = qMax(1, grid->height());
    for (int y = 0; y < grid->maximumOffset().y() + step; y += step) {
        grid->setContentOffset(QPoint(0, qMin(y, grid->maximumOffset().y())));
        // repaint() draws at once; update() would merge the steps into a later paint.
        grid->repaint();
    }
}

// Builds a screen with one grid, times full passes over it and takes it down again. The grid holds
// a pointer to the local cards object, so the screen has to go before this function returns.
void run(benchmark::State &state, const platform::FlowLayout &layout, int sections, int items)
{
    Cards cards;
    cards.sections = sections;
    cards.items = items;
    auto *screen = new platform::ViewController;
    auto *grid = new platform::CollectionView(layout, screen->view());
    grid->setGeometry(screen->view()->rect());
    grid->registerClass(CatagoryCell::reuseIdentifier(), [] { return new CatagoryCell; });
    grid->registerClass(CollectionHeader::reuseIdentifier(), [] { return new CollectionHeader; });
    grid->registerClass(CollectionFooter::reuseIdentifier(), [] { return new CollectionFooter; });
    grid->setDataSource(&cards);
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(screen);
    w->show();
    grid->reloadData();
    // Handles the events pending from showing and reloading, so they do not fall into the first
    // timed pass.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        scrollEndToEnd(grid);
        benchmark::DoNotOptimize(grid->visibleCells().size());
    }
    state.counters["cards"] = sections * items;
    // Read while the grid still exists, as the next lines take the screen down.
    state.counters["live_cells"] = grid->liveCells();
    w->setRootViewController(nullptr);
    // Deferred deletes are delivered explicitly here, because processEvents() does not run them
    // and the next benchmark should start without the old screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_CardListScroll(benchmark::State &state)
{
    platform::FlowLayout layout;
    // On a grid 320 wide the insets leave 300: three cards take 279, and a fourth would need 372.
    layout.itemSize = {93, 93};
    layout.sectionInset = QMargins(10, 10, 10, 10);
    run(state, layout, 1, int(state.range(0)));
}
BENCHMARK(BM_CardListScroll)->Arg(10)->Arg(30)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond);

// Only the number of sections varies, with 20 cards in each: 500 sections make 10,000 cards, as
// many as the largest card list, but with headers and footers added.
void BM_CardCategoriesScroll(benchmark::State &state)
{
    run(state, PicReaderController::layoutFor(1, 320), int(state.range(0)), 20);
}
BENCHMARK(BM_CardCategoriesScroll)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return widgetbench::run(argc, argv); }
