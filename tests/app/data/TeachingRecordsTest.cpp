// The teaching-content records (module types, modules, columns, items) filled from the
// devserver's replies, and an item read back from qovd_article.
#include "data/DOVDataBase.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "model/ColumnModel.h"
#include "model/ContentModel.h"
#include "model/JsonValue.h"
#include "model/ModuleModel.h"
#include "model/TypeModel.h"

#include "support/AppServerFixture.h"
#include "support/Wait.h"

#include <QMetaProperty>

namespace {

class TeachingRecordsTest : public testsupport::AppServerFixture {
protected:
    // Makes the asynchronous request look like a plain call by waiting until the callback has run.
    // If no reply comes in time the result stays an invalid QVariant, which turns into an empty
    // list in the caller and is caught by its ASSERT.
    static QVariant fetch(const QString &path, const QVariantMap &params)
    {
        QVariant result;
        bool done = false;
        DOVDataService::requestEducationWithURL(path, params, "GET", [&](const QVariant &reply) {
            result = reply;
            done = true;
        });
        testsupport::waitFor([&] { return done; });
        return result;
    }
    // The reply element's keys the record kept: every declared field whose key the element has.
    template <class Record>
    static void expectValuesAsSent(const Record &record, const QVariantMap &element)
    {
        // Starting at propertyOffset() skips what the record inherits and leaves the fields it
        // declares itself. A key the element lacks gives an invalid value, so this also demands
        // that the matching field is unset.
        const QMetaObject *meta = record.metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QString key = QString::fromLatin1(meta->property(i).name());
            EXPECT_EQ(record.property(meta->property(i).name()), element.value(key)) << key.toStdString();
        }
    }
};

} // namespace

// One helper runs over all four record classes, comparing each declared field with the element it
// was built from. Comparing with the reply itself and not with written-out values means the test
// follows the data the server holds.
TEST_F(TeachingRecordsTest, EveryLevelOfTheCatalogueKeepsItsKeysAsSentAndDropsOthers)
{
    // One reply of each level, as the devserver sends it.
    const QVariantList types = fetch("/getModuleTypeListToInterface", {}).toList();
    const QVariantList modules = fetch("/getPhecmsModuleListToInterface", {{"moduleType", "00"}}).toList();
    const QVariantList columns = fetch("/getPhecmsColumnListToInterface", {{"moduleCode", "M02"}}).toList();
    const QVariantList items = fetch("/getPhecmsContentListToInterface",
                                     {{"pageSize", 30}, {"pageNumber", 1}, {"contentTitle", ""}, {"columnsCode", "C0101"}})
                                   .toMap().value("rows").toList();
    // An empty list would let the loops below pass without checking anything, and the later at(0),
    // at(1) and at(2) need elements to read.
    ASSERT_FALSE(types.isEmpty());
    ASSERT_FALSE(modules.isEmpty());
    ASSERT_FALSE(columns.isEmpty());
    // Equal to the requested pageSize, so the page came back full.
    ASSERT_EQ(items.size(), 30);
    for (const QVariant &e : types)
        expectValuesAsSent(*BaseModel::create<TypeModel>(e), e.toMap());
    for (const QVariant &e : modules)
        expectValuesAsSent(*BaseModel::create<ModuleModel>(e), e.toMap());
    for (const QVariant &e : columns)
        expectValuesAsSent(*BaseModel::create<ColumnModel>(e), e.toMap());
    for (const QVariant &e : items)
        expectValuesAsSent(*BaseModel::create<ContentModel>(e), e.toMap());

    // A number stays a number and numeric text stays text (the third type sends text).
    EXPECT_EQ(BaseModel::create<TypeModel>(types.at(0))->CREATETIME().typeId(), types.at(0).toMap().value("CREATETIME").typeId());
    EXPECT_EQ(BaseModel::create<TypeModel>(types.at(2))->USERID(), QVariant("1"));
    // The first module carries a key no record has.
    ASSERT_TRUE(modules.at(0).toMap().contains("EXTRA"));
    EXPECT_FALSE(BaseModel::create<ModuleModel>(modules.at(0))->property("EXTRA").isValid());
    // A column priced as text and one priced as a number read as the same whole numbers.
    EXPECT_EQ(JsonValue::intValue(BaseModel::create<ColumnModel>(columns.at(1))->INTEGRAL()), 30);
    EXPECT_EQ(JsonValue::intValue(BaseModel::create<ColumnModel>(columns.at(2))->INTEGRAL()), 60);
}

// A record takes whatever kind arrives and doesn't reject it; it is the reading that copes.
// intValue takes leading digits, so "7积分" gives 7, and falls back to 0, while text gives empty
// text for null, objects and lists.
TEST_F(TeachingRecordsTest, ValuesOfTheWrongKindAreKeptAndReadSafely)
{
    struct Case {
        const char *name;
        QVariant value;
        qint64 asInteger;
        QString asText;
    };
    const QList<Case> cases{
        {"a number", 12, 12, "12"},
        {"numeric text", "7积分", 7, "7积分"},
        {"text without a number", "free", 0, "free"},
        {"null", QVariant::fromValue(nullptr), 0, ""},
        {"a nested object", QVariantMap{{"a", 1}}, 0, ""},
        {"a list", QVariantList{1, 2}, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto column = BaseModel::create<ColumnModel>(QVariantMap{{"INTEGRAL", c.value}, {"COLUMNSNAME", c.value}});
        EXPECT_EQ(JsonValue::intValue(column->INTEGRAL()), c.asInteger);
        EXPECT_EQ(JsonValue::text(column->COLUMNSNAME()), c.asText);
        const auto module = BaseModel::create<ModuleModel>(QVariantMap{{"ICON", c.value}, {"MODULETYPEID", c.value}});
        module->completeIcon("http://base/");
        // Only text is completed; other kinds stay what they were.
        const QVariant completed = c.value.typeId() == QMetaType::QString ? QVariant("http://base/" + c.value.toString()) : c.value;
        EXPECT_EQ(module->ICON(), completed);
        const auto item = BaseModel::create<ContentModel>(QVariantMap{{"CONTENTAUDIO", c.value}});
        item->completeAudio("http://base/");
        // Whether an item has audio follows from its value read as text. The number 12 therefore
        // counts as audio although it was not completed, and null, an object or a list does not.
        EXPECT_EQ(item->hasAudio(), !c.asText.isEmpty());
    }
    // Anything but an object builds an empty record; anything but a list builds no records.
    EXPECT_FALSE(BaseModel::create<TypeModel>(QVariantList{1})->MODULETYPECODE().isValid());
    EXPECT_TRUE(BaseModel::createList<ModuleModel>(QVariantMap{{"MODULECODE", "M1"}}).isEmpty());
}

// Both calls write the result back into the record, so the relative path is gone afterwards. Empty
// must stay empty, since the base alone would pass for an address and make an item without audio
// look playable.
TEST_F(TeachingRecordsTest, IconsAndAudioAreCompletedOnlyWhenRelative)
{
    struct Case {
        const char *name;
        QString path, completed;
    };
    const QString base = ServerConfig::EducationBaseURL();
    const QList<Case> cases{
        {"a relative path", "upload/a.png", base + "upload/a.png"},
        {"a path with a leading slash keeps both slashes", "/upload/a.png", base + "/upload/a.png"},
        {"an address beginning with http", "http://cdn.example/a.png", "http://cdn.example/a.png"},
        {"https too", "https://cdn.example/a.png", "https://cdn.example/a.png"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto module = BaseModel::create<ModuleModel>(QVariantMap{{"ICON", c.path}});
        module->completeIcon(base);
        EXPECT_EQ(module->ICON().toString(), c.completed);
        const auto item = BaseModel::create<ContentModel>(QVariantMap{{"CONTENTAUDIO", c.path}});
        item->completeAudio(base);
        EXPECT_EQ(item->CONTENTAUDIO().toString(), c.completed);
    }
}

// Stores three items with one flag set on each, reads them back and compares them with the records
// built from the reply. The cache keeps neither the price nor the content text, so those two
// fields come back unset whatever the server sent.
TEST_F(TeachingRecordsTest, AnItemReadBackFromTheDatabaseBehavesAsTheFreshOneButIsFree)
{
    const QVariantList rows = fetch("/getPhecmsContentListToInterface",
                                    {{"pageSize", 30}, {"pageNumber", 1}, {"contentTitle", ""}, {"columnsCode", "C0101"}})
                                  .toMap().value("rows").toList();
    // The cases use rows 2, 3 and 4, so at least five are needed for at() to stay in range.
    ASSERT_GE(rows.size(), 5);
    DOVDataBase &db = *DOVDataBase::shareInstanceDB();
    struct Case {
        const char *name;
        int row;
        QString collect, record, download;
    };
    // One flag per item and a different item per flag, so that each of the three flag lists
    // further down should hold exactly one entry.
    const QList<Case> cases{
        {"collected", 3, "Y", "N", "N"},
        {"recorded", 4, "N", "Y", "N"},
        {"downloaded, the item without audio", 2, "N", "N", "Y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto fresh = BaseModel::create<ContentModel>(rows.at(c.row));
        // The audio path is completed before the insert, so the cache holds the full address and
        // the record read back can be compared without completing it again.
        fresh->completeAudio(ServerConfig::EducationBaseURL());
        db.insertContentModel(*fresh, c.collect, c.record, c.download);
        const auto read = db.selectContentModelBycontentCode(fresh->CONTENTCODE());
        // Stops here on a miss, because the lines below go through the pointer.
        ASSERT_NE(read, nullptr);
        // Compared as text, so a field that the cache returns in another kind than the server sent
        // still matches by content.
        for (const char *key : {"CONTENTCODE", "COLUMNSCODE", "CONTENTAUDIO", "CONTENTINTRODUCTION", "CONTENTTITLE", "CONTENTIMG"})
            EXPECT_EQ(JsonValue::text(read->property(key)), JsonValue::text(fresh->property(key))) << key;
        EXPECT_EQ(read->isCollect().toString(), c.collect);
        EXPECT_EQ(read->isRecord().toString(), c.record);
        EXPECT_EQ(read->isDownload().toString(), c.download);
        // Holds for the downloaded item without audio as well: its missing audio must not turn
        // into something playable on the way through the cache.
        EXPECT_EQ(read->hasAudio(), fresh->hasAudio());
        // No price, no text: replayed from a local list the item counts as free.
        EXPECT_FALSE(read->INTEGRAL().isValid());
        EXPECT_FALSE(read->CONTENT().isValid());
        // intValue turns the unset price into 0, and that is what makes a replayed item free.
        EXPECT_EQ(JsonValue::intValue(read->INTEGRAL()), 0);
    }
    // The lists by column and flag find them.
    EXPECT_EQ(db.selectContentModelsByColumnsCodeIscollect("C0101", "Y").size(), 1);
    EXPECT_EQ(db.selectContentModelsByColumnsCodeIsrecord("C0101", "Y").size(), 1);
    EXPECT_EQ(db.selectContentModelsByColumnsCodeIsdownload("C0101", "Y").size(), 1);
    // Row 4 was stored as recorded and not collected. Setting its collect flag adds it to row 3,
    // so the collected list grows from one to two. The record passed in is built anew from the
    // reply, so the stored row is found by its values and not by the object that was inserted.
    db.updateContentModelWithIscollect(*BaseModel::create<ContentModel>(rows.at(4)), "Y");
    EXPECT_EQ(db.selectContentModelsByColumnsCodeIscollect("C0101", "Y").size(), 2);
}
