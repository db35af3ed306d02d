// The model-base records the database reads and writes: every field reachable by its key.
#include "model/ArticleModel.h"
#include "model/SectionModel.h"
#include "model/ContentModel.h"
#include "model/JsonValue.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

namespace {

// Fills a record from a dictionary holding every key once (plus one key no record has) and
// checks that each key's value arrives unchanged in the field of the same name.
template <class Record>
void expectEveryKeyLands(const QStringList &keys)
{
    QVariantMap dic{{"NOT_A_FIELD", "ignored"}};
    for (int i = 0; i < keys.size(); ++i)
        dic.insert(keys[i], i % 2 ? QVariant(i) : QVariant(QString("text %1").arg(i)));
    const auto record = BaseModel::create<Record>(dic);
    QStringList declared;
    const QMetaObject *meta = record->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        declared << QString::fromLatin1(meta->property(i).name());
    EXPECT_EQ(declared, keys) << "fields in declaration order";
    for (const QString &key : keys)
        EXPECT_EQ(record->property(key.toLatin1().constData()), dic.value(key)) << key.toStdString();
    EXPECT_FALSE(record->property("NOT_A_FIELD").isValid());
}

} // namespace

TEST(RecordsTest, ModelBaseRecordsTakeEveryKeyOfTheirOwnAndNoOther)
{
    expectEveryKeyLands<ContentModel>({"CONTENTCODE", "COLUMNSCODE", "CONTENT", "CONTENTAUDIO",
                                       "CONTENTINTRODUCTION", "CONTENTTITLE", "CONTENTIMG",
                                       "INTEGRAL", "DISCOUNT", "isCollect", "isRecord",
                                       "isDownload"});
    expectEveryKeyLands<ArticleModel>({"TYPEID", "CREATETIME", "ARTICLEPATH", "JUMPPATH",
                                       "ARTICLEID", "ARTICLENAME", "INTRODUCTION",
                                       "COMMENTARYCOUNT", "THUMBNAILIMAGE", "IMAGE", "TITLECOLOR",
                                       "TITLEKEY", "CUSTOMTITLEKEY"});
    expectEveryKeyLands<SectionModel>({"ORDERBYNUM", "SECTIONSTATUS", "SECTIONNAME", "SECTIONID"});
}

TEST(RecordsTest, AContentReplyWithoutPriceLeavesTheItemFree)
{
    const auto item = BaseModel::create<ContentModel>(QVariantMap{{"CONTENTCODE", "c1"}});
    EXPECT_FALSE(item->INTEGRAL().isValid());
    EXPECT_EQ(JsonValue::intValue(item->INTEGRAL()), 0);
}
