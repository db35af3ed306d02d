// The devserver's request parser fed the same bytes in random read sizes: the outcome
// (complete, incomplete or refused, and the request it read) does not depend on where
// the reads split the bytes.
#include "ReadSizes.h"

#include "devserver/RequestParser.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Outcome {
    devserver::RequestParser::State state;
    int status = 0;
    QByteArray request;
};

Outcome run(const QByteArray &bytes, quint32 seed, bool whole)
{
    devserver::RequestParser parser;
    const auto state = fuzzsupport::feedInReads(parser, bytes, seed, whole, 97);
    Outcome out{state, parser.errorStatus(), {}};
    if (state == devserver::RequestParser::State::Complete) {
        const devserver::Request &r = parser.request();
        QJsonObject o = r.toLogJson();
        o.remove(QStringLiteral("time"));
        out.request = QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n" + r.method.toUtf8() + " " +
                      r.path.toUtf8() + "?" + r.rawQuery.toUtf8() + "\n" + r.body;
        for (auto it = r.headers.begin(); it != r.headers.end(); ++it)
            out.request += "\n" + it.key() + ": " + it.value();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    // The first four bytes choose the read sizes; the rest is what the connection receives.
    const quint32 seed = fuzzsupport::readSizesSeed(data);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));
    const Outcome whole = run(bytes, seed, true);
    const Outcome split = run(bytes, seed, false);
    if (whole.state != split.state || whole.status != split.status || whole.request != split.request) {
        std::fprintf(stderr, "whole: state %d status %d\n%s\nsplit: state %d status %d\n%s\n", int(whole.state),
                     whole.status, whole.request.constData(), int(split.state), split.status,
                     split.request.constData());
        std::abort();
    }
    return 0;
}
