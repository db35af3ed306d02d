/*
 * Builds a shop book from one commodity object: parseResult() looks up the keys, JsonValue turns
 * values into text or integers, and priceValue() reads the two prices. The result is never null,
 * so a caller sees bad input only as empty or zero fields.
 */
#include "model/BookModel.h"

#include "model/JsonValue.h"

#include <QVariantMap>

namespace {

// A price as the site sends it: a number, or text beginning with a number ("12.5元").
float priceValue(const QVariant &value)
{
    // Tested by type, so that a boolean or null gives 0 rather than a converted price.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
        || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::UInt
        || value.typeId() == QMetaType::ULongLong)
        return value.toFloat();
    if (value.typeId() != QMetaType::QString)
        return 0;
    const QString text = value.toString().trimmed();
    qsizetype end = 0;
    // A sign counts only at index 0, and the size test comes first so that empty text is never
    // indexed. For "12.5元" the scan stops at end = 4 and "12.5" is converted.
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.' || (end == 0 && (text[0] == u'-' || text[0] == u'+'))))
        ++end;
    bool ok = false;
    // The scan accepts several points, so "1.2.3" reaches the conversion whole, fails there and
    // gives 0; so does text with no leading number.
    const float price = text.left(end).toFloat(&ok);
    return ok ? price : 0;
}

} // namespace

std::shared_ptr<BookModel> BookModel::parseResult(const QVariant &commodity, Images images)
{
    auto book = std::make_shared<BookModel>();
    const QVariantMap c = commodity.typeId() == QMetaType::QVariantMap ? commodity.toMap() : QVariantMap();
    book->authorString = JsonValue::text(c.value(QStringLiteral("author")));
    book->setCommodityCodeString(JsonValue::text(c.value(QStringLiteral("commodityCode"))));
    book->setCommodityNameString(JsonValue::text(c.value(QStringLiteral("commodityName"))));
    book->commodityNumString = JsonValue::text(c.value(QStringLiteral("commodityNum")));
    book->giveIntegral = int(JsonValue::intValue(c.value(QStringLiteral("giveIntegral"))));
    book->introductionString = JsonValue::text(c.value(QStringLiteral("introduction")));
    book->mDetailUrlString = JsonValue::text(c.value(QStringLiteral("mDetailUrl")));
    book->originalPrice = priceValue(c.value(QStringLiteral("originalPrice")));
    book->setPresentPrice(priceValue(c.value(QStringLiteral("presentPrice"))));
    book->publishTimeString = JsonValue::text(c.value(QStringLiteral("publishTime")));
    book->publisherString = JsonValue::text(c.value(QStringLiteral("publisher")));
    book->wDetailUrlString = JsonValue::text(c.value(QStringLiteral("wDetailUrl")));
    const QVariant picturesValue = c.value(QStringLiteral("commodityImages"));
    const QVariantList pictures = picturesValue.typeId() == QMetaType::QVariantList ? picturesValue.toList() : QVariantList();
    if (!pictures.isEmpty()) {
        // Only the first picture is used; an element that is not an object becomes an empty map
        // and leaves the image fields empty.
        const QVariantMap first = pictures.first().toMap();
        book->ImagethumbnailUrlString = JsonValue::text(first.value(QStringLiteral("thumbnailUrl")));
        if (images == Images::All) {
            book->ImgCodeString = JsonValue::text(first.value(QStringLiteral("imgCode")));
            book->ImgNameString = JsonValue::text(first.value(QStringLiteral("imgName")));
            book->ImgUrl = JsonValue::text(first.value(QStringLiteral("imgUrl")));
        }
    }
    return book;
}
