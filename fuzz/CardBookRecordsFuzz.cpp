// Outside input of the book shop and the picture cards: a commodity list or detail reply
// read into book records, a card catalogue, a card list page and the reader's cards read
// into their records, as the screens read them. No input crashes or hangs; a category never
// holds more entries than its reply's "cardList" has elements.
#include "model/BookModel.h"
#include "model/CardCategoryModel.h"
#include "model/DetailCatagoryModel.h"
#include "model/JsonValue.h"
#include "model/MainItemModel.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariant reply = JsonValue::parse(bytes);
    const QVariantMap object = reply.toMap();

    for (const QVariant &row : object.value(QStringLiteral("rows")).toList()) {
        const auto book = BookModel::parseResult(row);
        (void)QString::asprintf("%.1f", double(book->presentPrice()));
    }
    const auto detail = BookModel::parseResult(object.value(QStringLiteral("commodity")), BookModel::Images::All);
    (void)(detail->ImgUrl + detail->mDetailUrlString + QString::number(detail->giveIntegral));

    for (const auto &category : BaseModel::createList<CardCategoryModel>(reply)) {
        (void)(category->categoryNameText() + category->cardCountText());
        for (const auto &entry : category->cardList())
            (void)(JsonValue::text(entry->categoryCode()) + JsonValue::text(entry->thumbUrl()));
    }
    for (const QVariant &element : reply.toList()) {
        const auto category = BaseModel::create<CardCategoryModel>(element);
        const QVariant list = element.toMap().value(QStringLiteral("cardList"));
        const qsizetype most = list.typeId() == QMetaType::QVariantList ? list.toList().size() : 0;
        if (category->cardList().size() > most)
            std::abort();
    }
    for (const auto &card : BaseModel::createList<DetailCatagoryModel>(object.value(QStringLiteral("rows"))))
        (void)(JsonValue::text(card->imgUrl()) + JsonValue::text(card->categoryCode()));
    for (const auto &card : BaseModel::createList<MainItemModel>(reply))
        (void)(JsonValue::text(card->cnName()) + JsonValue::text(card->enName()) + JsonValue::text(card->videoUrl()));
    return 0;
}
