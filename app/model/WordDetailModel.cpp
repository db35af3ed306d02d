/*
 * Builds the record of one character from a reply and answers two questions about it. fromReply()
 * first fills the plain fields in bulk, then builds the three lists and last sets the meaning and
 * the pronunciation addresses by hand. imagesOfType() and exampleLine() only read those lists, so
 * they give nothing on a record made from a reply that is not an object.
 */
#include "model/WordDetailModel.h"

#include "model/JsonValue.h"
#include "model/MediaPath.h"

namespace {

QVariantList listOf(const QVariantMap &reply, const char *key)
{
    const QVariant value = reply.value(QLatin1String(key));
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

} // namespace

std::shared_ptr<WordDetailModel> WordDetailModel::fromReply(const QVariant &reply, const QString &base)
{
    auto model = std::make_shared<WordDetailModel>();
    if (reply.typeId() != QMetaType::QVariantMap)
        return model;
    const QVariantMap dic = reply.toMap();
    // Comes before the setters at the end, so that their meaning and joined addresses are the
    // values that remain.
    model->initContentWithDic(dic);

    for (const QVariant &element : listOf(dic, "exampleInfos")) {
        auto example = BaseModel::create<ExampleModel>(element);
        const QVariant url = element.toMap().value(QStringLiteral("PRONUNCIATION_URL"));
        // An address that is absent or null leaves the field as create() made it.
        if (JsonValue::isSet(url))
            example->setPRONUNCIATION_URL(MediaPath::always(base, url));
        model->exampleInfos.append(example);
    }
    for (const QVariant &element : listOf(dic, "strokeOrderInfos"))
        model->strokeOrderInfos.append(BaseModel::create<StrokeModel>(element));
    for (const QVariant &element : listOf(dic, "imageInfos")) {
        auto image = BaseModel::create<WordImageModel>(element);
        const QVariant url = element.toMap().value(QStringLiteral("IMAGEURL"));
        if (JsonValue::isSet(url))
            image->setIMAGEURL(MediaPath::always(base, url));
        model->imageInfos.append(image);
    }

    model->setInterpretation(JsonValue::text(dic.value(QStringLiteral("interpretation1"))));
    for (int n : {1, 2}) {
        const QString key = QStringLiteral("pronunciationUrl%1").arg(n);
        const QVariant url = dic.value(key);
        // Unlike in the lists above, an unset address is written here too, as empty text.
        const QString joined = JsonValue::isSet(url) ? MediaPath::always(base, url) : QString();
        if (n == 1)
            model->setPronunciationUrl1(joined);
        else
            model->setPronunciationUrl2(joined);
    }
    return model;
}

QList<std::shared_ptr<WordImageModel>> WordDetailModel::imagesOfType(const QString &type) const
{
    QList<std::shared_ptr<WordImageModel>> found;
    // IMAGETYPE is compared as text, so the number 1 and the text "1" both match "1".
    for (const auto &image : imageInfos)
        if (JsonValue::text(image->IMAGETYPE()) == type)
            found.append(image);
    return found;
}

QString WordDetailModel::exampleLine() const
{
    QString line;
    for (const auto &example : exampleInfos)
        line += JsonValue::text(example->EXAMPLE());
    return line;
}
