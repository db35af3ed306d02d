// qovd_article: the teaching-content flags.
#include "DataBaseFixture.h"

#include "model/ContentModel.h"

namespace {

// Builds the model from a map, keyed by field name. The defaults include values such as INTEGRAL
// and DISCOUNT that the table has no column for, so a test can see that they are not kept.
std::shared_ptr<ContentModel> item(const QString &code, const QString &column,
                                   const QVariantMap &extra = {})
{
    QVariantMap dic{{"CONTENTCODE", code},
                    {"COLUMNSCODE", column},
                    {"CONTENTAUDIO", "audio/" + code + ".mp3"},
                    {"CONTENTINTRODUCTION", "intro " + code},
                    {"CONTENTTITLE", "title " + code},
                    {"CONTENTIMG", "img/" + code + ".png"},
                    {"CONTENT", "text"},
                    {"INTEGRAL", 5},
                    {"DISCOUNT", 1}};
    // Inserting a key that is already there replaces its value, so an extra {"CONTENTTITLE",
    // "first"} takes the place of "title c1".
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        dic.insert(it.key(), it.value());
    return BaseModel::create<ContentModel>(dic);
}

// Keeps the order of the list, so comparisons check the order of the rows as well as their codes.
QStringList codes(const DOVDataBase::ContentList &list)
{
    QStringList result;
    for (const auto &model : list)
        result << model->CONTENTCODE().toString();
    return result;
}

using ContentTableTest = DataBaseFixture;

} // namespace

TEST_F(ContentTableTest, AnItemWrittenAndReadBackKeepsItsStoredFieldsAndNoPrice)
{
    // The three flags are collect, record and download, so the "Y" has to come back from isCollect
    // alone.
    db().insertContentModel(*item("c1", "col1"), "Y", "N", "N");
    const auto read = db().selectContentModelBycontentCode("c1");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->CONTENTCODE(), QVariant("c1"));
    EXPECT_EQ(read->COLUMNSCODE(), QVariant("col1"));
    EXPECT_EQ(read->CONTENTAUDIO(), QVariant("audio/c1.mp3"));
    EXPECT_EQ(read->CONTENTINTRODUCTION(), QVariant("intro c1"));
    EXPECT_EQ(read->CONTENTTITLE(), QVariant("title c1"));
    EXPECT_EQ(read->CONTENTIMG(), QVariant("img/c1.png"));
    EXPECT_EQ(read->isCollect(), QVariant("Y"));
    EXPECT_EQ(read->isRecord(), QVariant("N"));
    EXPECT_EQ(read->isDownload(), QVariant("N"));
    // The model was written with 5, "text" and 1 in these fields. They come back unset, not as 0
    // or empty, so a model read from the store is not a full copy of the one written.
    EXPECT_FALSE(read->INTEGRAL().isValid());
    EXPECT_FALSE(read->CONTENT().isValid());
    EXPECT_FALSE(read->DISCOUNT().isValid());
}

// The operation takes collect, record, download; the columns run record, download, collect.
TEST_F(ContentTableTest, EachFlagArgumentLandsInItsOwnColumn)
{
    struct Case { QString collect, record, download; };
    // The first three cases set one flag each, so any swap of two columns puts a "Y" in the wrong
    // place. The last one checks that two flags can be set together.
    const Case cases[] = {{"Y", "N", "N"}, {"N", "Y", "N"}, {"N", "N", "Y"}, {"Y", "Y", "N"}};
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets a code of its own, c0 to c3, because the rows stay in the table for the
        // whole test and the queries below must find exactly one.
        const QString code = QString("c%1").arg(n++);
        SCOPED_TRACE(("collect " + c.collect + ", record " + c.record + ", download " + c.download).toStdString());
        db().insertContentModel(*item(code, "col"), c.collect, c.record, c.download);
        // Looks at the columns directly, because a swap made the same way in writing and in
        // reading would cancel out and go unnoticed in the model read further down.
        const auto rows = rawRows("SELECT isRecord, isDownload, isCollect FROM qovd_article "
                                  "WHERE contentCode = '" + code + "'");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toString(), c.record) << code.toStdString();
        EXPECT_EQ(rows[0][1].toString(), c.download) << code.toStdString();
        EXPECT_EQ(rows[0][2].toString(), c.collect) << code.toStdString();
        const auto read = db().selectContentModelBycontentCode(code);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->isCollect().toString(), c.collect);
        EXPECT_EQ(read->isRecord().toString(), c.record);
        EXPECT_EQ(read->isDownload().toString(), c.download);
    }
}

TEST_F(ContentTableTest, TwoRowsOfOneCodeAreBothUpdatedAndTheLastIsRead)
{
    // The titles are the only difference between the two rows, and so the only way to tell which
    // of them the lookup returns.
    db().insertContentModel(*item("c1", "col1", {{"CONTENTTITLE", "first"}}), "N", "N", "N");
    db().insertContentModel(*item("c1", "col1", {{"CONTENTTITLE", "second"}}), "N", "N", "N");
    EXPECT_EQ(count("qovd_article"), 2);
    EXPECT_EQ(db().selectContentModelBycontentCode("c1")->CONTENTTITLE(), QVariant("second"));
    EXPECT_EQ(db().selectContentModelBycontentCode("missing"), nullptr);

    // Carries another column code than the stored rows, yet the updates reach both of them: rows
    // are matched by content code alone.
    const auto key = item("c1", "other");
    db().updateContentModelWithIscollect(*key, "Y");
    db().updateContentModelWithIsdownload(*key, "Y");
    db().updateContentModelWithIsrecord(*key, "Y");
    const auto rows = rawRows("SELECT isRecord, isDownload, isCollect FROM qovd_article");
    ASSERT_EQ(rows.size(), 2);
    for (const auto &row : rows)
        EXPECT_EQ(row, (QVariantList{"Y", "Y", "Y"}));

    // An update for a code without a row changes nothing.
    db().updateContentModelWithIscollect(*item("nobody", "col1"), "N");
    // Both rows were set to "Y" just above, so a count of 2 shows that the "N" meant for the
    // unknown code reached neither.
    EXPECT_EQ(rawRows("SELECT count(*) FROM qovd_article WHERE isCollect = 'Y'")[0][0].toInt(), 2);

    // The delete goes by code too and takes both rows at once.
    db().deleteContentModelByContentCode("c1");
    EXPECT_EQ(count("qovd_article"), 0);
}

TEST_F(ContentTableTest, ColumnListsHoldTheColumnsItemsWhoseFlagMatches)
{
    // In the order collect, record, download: a is collected and downloaded, b is recorded, c is
    // collected and recorded. Item d has all three flags but sits in col2, so it must not appear
    // in a list for col1.
    db().insertContentModel(*item("a", "col1"), "Y", "N", "Y");
    db().insertContentModel(*item("b", "col1"), "N", "Y", "N");
    db().insertContentModel(*item("c", "col1"), "Y", "Y", "N");
    db().insertContentModel(*item("d", "col2"), "Y", "Y", "Y");

    EXPECT_EQ(codes(db().selectContentModelsByColumnsCodeIscollect("col1", "Y")),
              QStringList({"a", "c"}));
    // The flag's value is an argument, so the same call also lists the items that are not
    // collected.
    EXPECT_EQ(codes(db().selectContentModelsByColumnsCodeIscollect("col1", "N")), QStringList({"b"}));
    EXPECT_EQ(codes(db().selectContentModelsByColumnsCodeIsrecord("col1", "Y")),
              QStringList({"b", "c"}));
    EXPECT_EQ(codes(db().selectContentModelsByColumnsCodeIsdownload("col1", "Y")), QStringList({"a"}));
    EXPECT_TRUE(db().selectContentModelsByColumnsCodeIscollect("col9", "Y").isEmpty());

    // The models in a list carry all their flags and not just the one they were chosen by: a is
    // also downloaded and c is also recorded.
    const auto collected = db().selectContentModelsByColumnsCodeIscollect("col1", "Y");
    ASSERT_EQ(collected.size(), 2);
    EXPECT_EQ(collected[0]->isDownload(), QVariant("Y"));
    EXPECT_EQ(collected[1]->isRecord(), QVariant("Y"));
}

TEST_F(ContentTableTest, AMissingOrNullFieldIsStoredAsNullAndReadsBackUnset)
{
    auto model = item("c1", "col1");
    model->setCONTENTINTRODUCTION(QVariant());
    // A field can lack a value in two ways, as an unset QVariant or as one holding a null. Both
    // have to end up as NULL in the file.
    model->setCONTENTIMG(QVariant::fromValue(nullptr)); // JSON null
    db().insertContentModel(*model, "N", "N", "N");
    // Asks SQLite itself, since IS NULL gives 1 only for a real NULL and would give 0 for an empty
    // string or the word "null".
    const auto rows = rawRows("SELECT contentIntroduction IS NULL, contentImg IS NULL FROM qovd_article");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QVariantList{"1", "1"}));
    const auto read = db().selectContentModelBycontentCode("c1");
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->CONTENTINTRODUCTION().isValid());
    EXPECT_FALSE(read->CONTENTIMG().isValid());
}

// Values holding a quote, a percent sign or a semicolon touch only their own rows.
TEST_F(ContentTableTest, AwkwardCodesTouchOnlyTheirOwnRows)
{
    // The quotes would end a literal in joined SQL text. The last two codes are wildcards of LIKE:
    // with LIKE instead of equality, "%" would match all the rows, "plain" among them.
    const QString awkward[] = {"it's", "50%", "a'; DELETE FROM qovd_article; --", "' OR '1'='1",
                               "%", "_"};
    db().insertContentModel(*item("plain", "col"), "N", "N", "N");
    for (const QString &code : awkward)
        db().insertContentModel(*item(code, "col"), "N", "N", "N");
    // Each round sets one row to "Y", checks that "plain" is still "N", and sets the row back, so
    // that the next round again starts with no row collected.
    for (const QString &code : awkward) {
        SCOPED_TRACE(code.toStdString());
        db().updateContentModelWithIscollect(*item(code, "col"), "Y");
        const auto read = db().selectContentModelBycontentCode(code);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->CONTENTCODE().toString(), code);
        EXPECT_EQ(read->isCollect(), QVariant("Y"));
        EXPECT_EQ(db().selectContentModelBycontentCode("plain")->isCollect(), QVariant("N"));
        db().updateContentModelWithIscollect(*item(code, "col"), "N");
    }
    // One plain row and six awkward ones; the deletes hidden in the codes have not run.
    EXPECT_EQ(count("qovd_article"), 7);
    // The column code is tested the same way. All seven rows are at "N" now, so a condition that
    // came out true for each row would return the whole table instead of nothing.
    EXPECT_EQ(codes(db().selectContentModelsByColumnsCodeIscollect("' OR '1'='1", "N")), QStringList());
    // The row whose code is this whole text is deleted, and only that one, which leaves six of
    // seven.
    db().deleteContentModelByContentCode("a'; DELETE FROM qovd_article; --");
    EXPECT_EQ(count("qovd_article"), 6);
}
