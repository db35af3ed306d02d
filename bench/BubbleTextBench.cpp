// Chat bubbles made as the conversation makes them (markup, parse, layout at a width of 200,
// the drawing that places the faces, the animated overlays): one short bubble; 1,000 short
// bubbles; one message body of 10 and of 10,000 characters with a face every 20 characters
// (500 faces at 10,000), also split into its markup parse alone and its layout alone. The
// cost should grow with the text, not faster.
#include "WidgetBench.h"

#include "office/chat/text/BubbleBuilder.h"
#include "office/chat/text/BubbleLayout.h"
#include "office/chat/text/BubbleTextView.h"
#include "office/chat/text/CustomMethod.h"
#include "office/chat/text/FaceTable.h"
#include "office/chat/text/MarkupParser.h"

#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

// A body of about n characters: words and punctuation with a face code every 20 characters.
QString body(int n, const QStringList &codes)
{
    static const QString words = QStringLiteral("今天下午安全演练顺利完成，同学们有序撤离 ok ");
    QString out;
    int face = 0;
    while (out.size() < n) {
        const QString code = codes[face++ % codes.size()];
        const qsizetype room = 20 - code.size();
        out += words.left(qMin<qsizetype>(room, n - out.size()));
        if (out.size() + code.size() <= n)
            out += code;
        else
            break;
    }
    return out;
}

const QStringList &codes()
{
    static const QStringList list = FaceTable::load().keys();
    return list;
}

void BM_OneShortBubble(benchmark::State &state)
{
    const QVariantMap table = FaceTable::load();
    QWidget host;
    for (auto _ : state) {
        BubbleTextView *view = BubbleBuilder::build(QStringLiteral("收到[微笑] 谢谢老师"), table, &host);
        benchmark::DoNotOptimize(view->imageInfoArr().size());
        delete view;
    }
}

void BM_ShortBubbles(benchmark::State &state)
{
    const QVariantMap table = FaceTable::load();
    QStringList bodies;
    for (int i = 0; i < state.range(0); ++i)
        bodies.append(QStringLiteral("第%1条：收到%2 谢谢老师").arg(i).arg(codes()[i % codes().size()]));
    QWidget host;
    for (auto _ : state) {
        QList<BubbleTextView *> views;
        for (const QString &b : bodies)
            views.append(BubbleBuilder::build(b, table, &host));
        benchmark::DoNotOptimize(views.size());
        qDeleteAll(views);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OneBody(benchmark::State &state)
{
    const QVariantMap table = FaceTable::load();
    const QString text = body(int(state.range(0)), codes());
    QWidget host;
    for (auto _ : state) {
        BubbleTextView *view = BubbleBuilder::build(text, table, &host);
        benchmark::DoNotOptimize(view->imageInfoArr().size());
        delete view;
    }
    state.counters["faces"] = double(text.count(QLatin1Char('[')));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MarkupParse(benchmark::State &state)
{
    const QVariantMap table = FaceTable::load();
    const QString text = body(int(state.range(0)), codes());
    for (auto _ : state) {
        MarkupParser parser;
        const platform::AttributedString s = parser.attrStringFromMarkup(CustomMethod::markupForBody(text, table));
        benchmark::DoNotOptimize(s.length());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Layout(benchmark::State &state)
{
    const QVariantMap table = FaceTable::load();
    MarkupParser parser;
    const platform::AttributedString s =
        parser.attrStringFromMarkup(CustomMethod::markupForBody(body(int(state.range(0)), codes()), table));
    for (auto _ : state) {
        const BubbleLayout layout(s, BubbleBuilder::kWidth);
        benchmark::DoNotOptimize(layout.lines().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_OneShortBubble)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShortBubbles)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneBody)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkupParse)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return widgetbench::run(argc, argv); }
