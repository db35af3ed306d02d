// A multipart/form-data upload as the devserver receives it, read whole and in random read
// sizes: the same outcome (taken, or refused with the same status) and the same fields and
// files whatever the boundaries of the reads; the decoder alone on the body agrees; the
// files' contents lie in the body and their sizes add up within it.
#include "ReadSizes.h"

#include "devserver/FormDecoder.h"
#include "devserver/RequestParser.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Outcome {
    devserver::RequestParser::State state = devserver::RequestParser::State::Incomplete;
    int status = 0;
    QByteArray fields; // the form and the files, as text
};

QByteArray describe(const QVariantMap &form, const QList<devserver::FilePart> &files)
{
    QByteArray out = QJsonDocument::fromVariant(form).toJson(QJsonDocument::Compact);
    for (const devserver::FilePart &f : files)
        out += "\n" + f.name.toUtf8() + "|" + f.fileName.toUtf8() + "|" + f.contentType.toUtf8() + "|" +
               QByteArray::number(f.data.size()) + "|" + f.data.toHex();
    return out;
}

Outcome run(const QByteArray &bytes, quint32 seed, bool whole, devserver::Request *kept = nullptr)
{
    devserver::RequestParser parser;
    const auto state = fuzzsupport::feedInReads(parser, bytes, seed, whole, 61);
    Outcome out{state, parser.errorStatus(), {}};
    if (state == devserver::RequestParser::State::Complete) {
        out.fields = describe(parser.request().form, parser.request().files);
        if (kept)
            *kept = parser.request();
    }
    return out;
}

[[noreturn]] void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6)
        return 0;
    // Four bytes choose the read sizes, the fifth the boundary's length; then the boundary
    // and the body.
    const quint32 seed = fuzzsupport::readSizesSeed(data);
    const qsizetype boundaryLength = std::min<qsizetype>(data[4] % 71, qsizetype(size - 5));
    // A line break in the boundary would end the header line it sits in and make another
    // request altogether; what a client sends has none.
    QByteArray boundary(reinterpret_cast<const char *>(data + 5), boundaryLength);
    boundary.replace('\r', '-').replace('\n', '-');
    const QByteArray body(reinterpret_cast<const char *>(data + 5 + boundaryLength), qsizetype(size - 5) - boundaryLength);
    const QByteArray contentType = "multipart/form-data; boundary=" + boundary;
    const QByteArray request = "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType +
                               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;

    devserver::Request read;
    const Outcome whole = run(request, seed, true, &read);
    const Outcome split = run(request, seed, false);
    if (whole.state != split.state || whole.status != split.status || whole.fields != split.fields)
        fail("the outcome depends on the read sizes", whole.fields + "\n--- split:\n" + split.fields);

    if (whole.state != devserver::RequestParser::State::Complete)
        return 0;
    // The header the parser kept may have lost blanks at its ends; the decoder alone, on that
    // header and the body as read, gives the same fields.
    QVariantMap form;
    QList<devserver::FilePart> files;
    if (!devserver::FormDecoder::decodeBody(read.header("content-type"), read.body, &form, &files))
        fail("the decoder alone refuses a body the parser took", read.body);
    if (describe(form, files) != whole.fields)
        fail("the decoder alone reads other fields", describe(form, files) + "\n---\n" + whole.fields);
    if (read.body != body)
        fail("the body read differs from the body sent", read.body);
    qsizetype sum = 0;
    for (const devserver::FilePart &f : read.files) {
        sum += f.data.size();
        if (!body.contains(f.data))
            fail("a file's content is not in the body", f.data.toHex());
    }
    if (sum > body.size())
        fail("the files' sizes add up past the body", QByteArray::number(sum));
    return 0;
}
