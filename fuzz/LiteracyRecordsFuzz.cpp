// Literacy replies into records (the word list, the word-detail conversion, the meanings and
// knowledge reading) and the bytes as a stroke's coordinate text: nothing crashes, the lists
// keep the reply's length, and every point text the coordinate parser writes reads back.
#include "FuzzHome.h"

#include "Tool/ToolClass.h"
#include "model/WordDetailModel.h"
#include "model/WordDetailReply.h"
#include "model/WordListReply.h"
#include "model/JsonValue.h"

#include <QLocale>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

qsizetype listLength(const QVariant &reply, const char *key)
{
    const QVariant list = reply.toMap().value(QLatin1String(key));
    return list.typeId() == QMetaType::QVariantList ? list.toList().size() : 0;
}

void convert(const QVariant &reply)
{
    const auto word = WordDetailModel::fromReply(reply, QStringLiteral("http://h/qovd_cms/"));
    if (reply.typeId() == QMetaType::QVariantMap) {
        if (word->exampleInfos.size() != listLength(reply, "exampleInfos")
            || word->strokeOrderInfos.size() != listLength(reply, "strokeOrderInfos")
            || word->imageInfos.size() != listLength(reply, "imageInfos"))
            fuzzsupport::fail("a list lost or gained elements");
    }
    word->exampleLine();
    const WordDetailReply detail(reply);
    detail.interpretations();
    detail.pronunciations();
    detail.knowledge();
    for (const auto &stroke : word->strokeOrderInfos)
        ToolClass::formateDotString(JsonValue::text(stroke->COORDINATES()), 0.5);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::setUpOnce();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariant reply = JsonValue::parse(bytes);
    convert(reply);
    WordListReply::words(reply);
    if (reply.typeId() == QMetaType::QVariantList)
        for (const QVariant &element : reply.toList())
            convert(element);

    // The bytes as coordinates: one point per piece with "_", each text read back alike.
    const QString text = QString::fromUtf8(bytes);
    const QStringList points = ToolClass::formateDotString(text, 0.5);
    qsizetype pieces = 0;
    for (QStringView piece : QStringView(text).split(QLatin1Char(';')))
        if (piece.contains(QLatin1Char('_')))
            ++pieces;
    if (points.size() != pieces)
        fuzzsupport::fail("a point per piece with \"_\"", text.toUtf8());
    for (const QString &point : points) {
        const QPointF p = ToolClass::pointFromString(point);
        const QString again = ToolClass::formateDotString(QString::number(p.x(), 'g', QLocale::FloatingPointShortest) + QLatin1Char('_')
                                                            + QString::number(p.y(), 'g', QLocale::FloatingPointShortest), 1).value(0);
        if (std::isfinite(p.x()) && std::isfinite(p.y()) && again != point)
            fuzzsupport::fail("a point text does not read back", (point + " " + again).toUtf8());
    }
    return 0;
}
