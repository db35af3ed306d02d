// The devserver's own growing and parsing pieces: the request log (appending one request
// with 10 and with 10,000 requests already received, where the memory keeps only the
// latest RequestLog::kKeptInMemory), and the request parser and the range header reader
// on inputs of 10 and 10,000 parts.
#include "devserver/ByteRange.h"
#include "devserver/RequestLog.h"
#include "devserver/RequestParser.h"

#include <benchmark/benchmark.h>

namespace {

devserver::Request sample(int i)
{
    devserver::Request request;
    request.role = QStringLiteral("oa");
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/velt_oa//fileInfo/getBatchFileListToInterface.action");
    request.form.insert(QStringLiteral("tags"), QStringLiteral("浙江省,浙江省杭州市"));
    request.form.insert(QStringLiteral("startTime"), QString::number(i));
    return request;
}

// Appending one request to a log that already received state.range(0) requests.
void BM_RequestLogAppend(benchmark::State &state)
{
    devserver::RequestLog log;
    for (int i = 0; i < state.range(0); ++i)
        log.append(sample(i));
    const devserver::Request next = sample(-1);
    for (auto _ : state)
        log.append(next);
    state.counters["kept"] = double(log.all().size());
}
BENCHMARK(BM_RequestLogAppend)->Arg(10)->Arg(10'000);

// A request with state.range(0) form fields, fed in one piece.
void BM_RequestParserFields(benchmark::State &state)
{
    QByteArray body;
    for (int i = 0; i < state.range(0); ++i)
        body += (i ? "&k" : "k") + QByteArray::number(i) + "=%E4%B8%AD" + QByteArray::number(i);
    const QByteArray bytes = "POST /velt_oa//x.action HTTP/1.1\r\nHost: x\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    for (auto _ : state) {
        devserver::RequestParser parser;
        benchmark::DoNotOptimize(parser.feed(bytes));
    }
}
BENCHMARK(BM_RequestParserFields)->Arg(10)->Arg(10'000);

// A Range header with state.range(0) ranges (ignored past the first comma) and one range
// whose numbers have state.range(0) digits at most 18.
void BM_ByteRangeParse(benchmark::State &state)
{
    QByteArray header = "bytes=0-1";
    for (int i = 1; i < state.range(0); ++i)
        header += ",5-9";
    for (auto _ : state)
        benchmark::DoNotOptimize(devserver::ByteRange::parse(header, 1'000'000));
}
BENCHMARK(BM_ByteRangeParse)->Arg(10)->Arg(10'000);

} // namespace

BENCHMARK_MAIN();
