// article, channel and area: the news cache.
#include "DataBaseFixture.h"

#include "model/AreasModel.h"
#include "model/ArticleModel.h"
#include "model/SectionModel.h"

namespace {

// Id and name are the two values that vary; the rest is fixed so that the read-back test can
// compare it field by field.
std::shared_ptr<ArticleModel> article(qint64 id, const QString &name)
{
    // As the server sends it: the ids and the comment count are JSON numbers.
    return BaseModel::create<ArticleModel>(QVariantMap{{"ARTICLEID", id},
                                                       {"TYPEID", 2},
                                                       {"COMMENTARYCOUNT", 15},
                                                       {"CREATETIME", "1700000000000"},
                                                       {"ARTICLEPATH", "http://h/a.html"},
                                                       {"JUMPPATH", ""},
                                                       {"ARTICLENAME", name},
                                                       {"INTRODUCTION", "intro"},
                                                       {"THUMBNAILIMAGE", "t1.jpg,t2.jpg"},
                                                       {"IMAGE", "big.jpg"},
                                                       {"TITLECOLOR", "#ff0000"},
                                                       {"TITLEKEY", "S"},
                                                       {"CUSTOMTITLEKEY", "custom"}});
}

// Without a name the channel is called after its id, so id 4 becomes "channel 4", which the tests
// rely on when they check that a row was left alone.
std::shared_ptr<SectionModel> section(qint64 id, const QString &status, qint64 order,
                                      const QString &name = QString())
{
    return BaseModel::create<SectionModel>(
        QVariantMap{{"SECTIONID", id},
                    {"SECTIONNAME", name.isEmpty() ? QString("channel %1").arg(id) : name},
                    {"SECTIONSTATUS", status},
                    {"ORDERBYNUM", order}});
}

// Filled through setters and not from a dictionary. The id is passed as text, which lets a test
// offer values such as "abc" that the table must refuse.
AreasModel area(const QString &id, const QString &name, const QString &leave = "2")
{
    AreasModel model;
    model.setAREAID(id);
    model.setAREANAME(name);
    model.setAREALEAVE(leave);
    return model;
}

// Turns the records into their ids in list order, so a single comparison checks which rows came
// back and how they were sorted.
QStringList sectionIds(const DOVDataBase::SectionList &list)
{
    QStringList result;
    for (const auto &model : list)
        result << model->SECTIONID().toString();
    return result;
}

// Does the same for areas, whose id is already text in the model and needs no conversion.
QStringList areaIds(const DOVDataBase::AreaList &list)
{
    QStringList result;
    for (const auto &model : list)
        result << model->AREAID();
    return result;
}

using NewsTablesTest = DataBaseFixture;

} // namespace

// Numbers go in and text comes out: ids, type and comment count were set as numbers by article()
// and are read back as "101", "2" and "15". Code that uses a cached article must not depend on the
// kind of a field. The section is given as the number 7 on insert and as the text "7" on select,
// and both mean the same rows.
TEST_F(NewsTablesTest, ACachedArticleReadsBackWithEveryFieldAsText)
{
    db().insertActicleModel(*article(101, "first"), 7);
    // Looks past the model at the stored row. typeof reports how SQLite itself keeps the id, an
    // integer, so the text seen below is produced by reading and not by storage.
    const auto rows = rawRows("SELECT sectionId, typeof(articleId), commentaryCount FROM article");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QVariantList{"7", "integer", "15"}));

    const auto list = db().selectArticleModelBySectionId("7");
    ASSERT_EQ(list.size(), 1);
    const ArticleModel &read = *list[0];
    EXPECT_EQ(read.ARTICLEID(), QVariant("101"));
    EXPECT_EQ(read.TYPEID(), QVariant("2"));
    EXPECT_EQ(read.COMMENTARYCOUNT(), QVariant("15"));
    EXPECT_EQ(read.ARTICLEID().typeId(), QMetaType::QString);
    EXPECT_EQ(read.CREATETIME(), QVariant("1700000000000"));
    EXPECT_EQ(read.ARTICLEPATH(), QVariant("http://h/a.html"));
    EXPECT_EQ(read.JUMPPATH(), QVariant(""));
    EXPECT_EQ(read.ARTICLENAME(), QVariant("first"));
    EXPECT_EQ(read.INTRODUCTION(), QVariant("intro"));
    EXPECT_EQ(read.THUMBNAILIMAGE(), QVariant("t1.jpg,t2.jpg"));
    EXPECT_EQ(read.IMAGE(), QVariant("big.jpg"));
    EXPECT_EQ(read.TITLECOLOR(), QVariant("#ff0000"));
    EXPECT_EQ(read.TITLEKEY(), QVariant("S"));
    EXPECT_EQ(read.CUSTOMTITLEKEY(), QVariant("custom"));
}

// The order is that of insertion and not of the article id: ids 3 and 1 come back as "c", then
// "a". This keeps a cached list in the order in which its articles were stored.
TEST_F(NewsTablesTest, ASectionsArticlesComeBackInRowOrderAndAreReplacedBySection)
{
    db().insertActicleModel(*article(3, "c"), "7");
    db().insertActicleModel(*article(1, "a"), 7);
    db().insertActicleModel(*article(2, "other"), "8");
    auto list = db().selectArticleModelBySectionId(7);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->ARTICLENAME(), QVariant("c"));
    EXPECT_EQ(list[1]->ARTICLENAME(), QVariant("a"));

    // Given as a number, this also removes the row that was stored under the text "7". Section 8
    // is there to show that the delete stops at its own section.
    db().deleteAllArticleModelWithSectionId(7);
    EXPECT_TRUE(db().selectArticleModelBySectionId("7").isEmpty());
    EXPECT_EQ(db().selectArticleModelBySectionId("8").size(), 1);
}

// An update finds its row by article id and section together. Article 1 is also stored in section
// 8 and must keep its old name there, since the same article can be cached under several channels.
TEST_F(NewsTablesTest, AnArticleUpdateRewritesOnlyThatArticleOfTheSection)
{
    db().insertActicleModel(*article(1, "one"), "7");
    db().insertActicleModel(*article(2, "two"), "7");
    db().insertActicleModel(*article(1, "one elsewhere"), "8");
    // The apostrophe would end a quoted SQL text early, so the update must pass the name on as
    // data.
    auto changed = article(1, "it's renamed");
    db().updateArticleModel(*changed, "7");
    const auto list = db().selectArticleModelBySectionId("7");
    ASSERT_EQ(list.size(), 2);
    // The changed article is still first, so an update rewrites the row in place and doesn't move
    // it to the end of the list.
    EXPECT_EQ(list[0]->ARTICLENAME(), QVariant("it's renamed"));
    EXPECT_EQ(list[1]->ARTICLENAME(), QVariant("two"));
    EXPECT_EQ(db().selectArticleModelBySectionId("8")[0]->ARTICLENAME(), QVariant("one elsewhere"));
}

// Five channels, chosen so that each list leaves something out: 2 is not selected, 3 has status
// "H" and the highest order number, and 5 belongs to another area.
TEST_F(NewsTablesTest, ChannelListsByStatusSelectionAndOrder)
{
    db().insertSectionModel(*section(1, "S", 5), "1", "A");
    // This overload takes no selection flag and stores "0", which the "0" list and the raw query
    // below both confirm.
    db().insertSectionModel(*section(2, "S", 9), "A");
    db().insertSectionModel(*section(3, "H", 99), "1", "A");
    db().insertSectionModel(*section(4, "S", 7), "1", "A");
    db().insertSectionModel(*section(5, "S", 50), "1", "B");

    // Status "S" only, highest ORDERBYNUM first: 9, 7, 5 gives channels 2, 4, 1. Channel 3 would
    // lead with 99 but has status "H".
    EXPECT_EQ(sectionIds(db().selectSectionModelOrderbyNumWithAreaId("A")),
              QStringList({"2", "4", "1"}));
    // The full list ignores the status, so 3 appears here. The selection lists do look at it: 3 is
    // stored as selected and is still missing from the "1" list.
    EXPECT_EQ(sectionIds(db().selectAllSectionModelByAreaId("A")), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(sectionIds(db().selectSectionModelByIsselected("1", "A")), QStringList({"1", "4"}));
    EXPECT_EQ(sectionIds(db().selectSectionModelByIsselected("0", "A")), QStringList({"2"}));
    EXPECT_EQ(rawRows("SELECT isSelected FROM channel WHERE sectionId = 2")[0][0].toString(), "0");

    // Built through the model base from the stored texts.
    const auto one = db().selectSectionModelBySectionId(4, "A");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->SECTIONID(), QVariant("4"));
    EXPECT_EQ(one->ORDERBYNUM(), QVariant("7"));
    EXPECT_EQ(one->SECTIONNAME(), QVariant("channel 4"));
    EXPECT_EQ(one->SECTIONSTATUS(), QVariant("S"));
    // Channel 4 exists in area A alone, and the lookup needs both keys to match. A miss is a null
    // pointer, not an empty record, so callers must test it before use.
    EXPECT_EQ(db().selectSectionModelBySectionId("4", "B"), nullptr);
}

// An absent value and JSON null go in as two different things and both come back unset, so the
// cache does not preserve the difference between them.
TEST_F(NewsTablesTest, AChannelRowWithNullColumnsLeavesThoseFieldsUnset)
{
    auto model = section(1, "S", 1);
    model->setSECTIONNAME(QVariant());
    model->setORDERBYNUM(QVariant::fromValue(nullptr));
    db().insertSectionModel(*model, "A");
    const auto read = db().selectSectionModelBySectionId("1", "A");
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->SECTIONNAME().isValid());
    EXPECT_FALSE(read->ORDERBYNUM().isValid());
    EXPECT_EQ(read->SECTIONID(), QVariant("1"));
}

// Three reaches are compared: an update touches one channel in one area, the delete by area takes
// that area's "S" channels, and the delete by section takes the channel wherever it is stored.
// Channel 1 sits in both areas so that going too far would show.
TEST_F(NewsTablesTest, ChannelUpdatesAndDeletesKeepToTheirRows)
{
    db().insertSectionModel(*section(1, "S", 1), "A");
    db().insertSectionModel(*section(1, "S", 1), "B");
    db().insertSectionModel(*section(2, "H", 2), "A");
    db().insertSectionModel(*section(3, "S", 3), "A");

    // The id in the model picks the row, while name, status and order are overwritten. The change
    // from "S" to "H" matters later, because it takes this row out of reach of the delete by area.
    db().updateSectionModelBySectionId(*section(1, "H", 8, "renamed"), "A");
    auto read = db().selectSectionModelBySectionId("1", "A");
    EXPECT_EQ(read->SECTIONNAME(), QVariant("renamed"));
    EXPECT_EQ(read->SECTIONSTATUS(), QVariant("H"));
    EXPECT_EQ(read->ORDERBYNUM(), QVariant("8"));
    EXPECT_EQ(db().selectSectionModelBySectionId("1", "B")->SECTIONNAME(), QVariant("channel 1"));

    // Only the area's status "S" channels go; area A's channel 1 is now "H" and stays.
    db().deleteAllSectionModelByAreaId("A");
    // Channel 3 was the one "S" row left in area A, so it alone disappears. Channel 1 of area B
    // still has status "S" and stays because its area differs.
    EXPECT_EQ(sectionIds(db().selectAllSectionModelByAreaId("A")), QStringList({"1", "2"}));
    EXPECT_EQ(sectionIds(db().selectAllSectionModelByAreaId("B")), QStringList({"1"}));

    // Every area's rows of the section go.
    db().deleteSectionModelBySectionId(1);
    EXPECT_EQ(sectionIds(db().selectAllSectionModelByAreaId("A")), QStringList({"2"}));
    EXPECT_TRUE(db().selectAllSectionModelByAreaId("B").isEmpty());
}

// Six inserts leave three rows. The second "30" is a duplicate, and "abc" and "4.5" are not whole
// numbers, so the integer key refuses them. A refused insert doesn't stop the ones after it.
TEST_F(NewsTablesTest, TheAreaKeyRefusesDuplicatesAndNonIntegers)
{
    db().insertAreasModel(area("30", "thirty"), "0");
    db().insertAreasModel(area("30", "again"), "1");
    db().insertAreasModel(area("abc", "letters"), "0");
    db().insertAreasModel(area("4.5", "fraction"), "0");
    db().insertAreasModel(area("10", "ten"), "1");
    db().insertAreasModel(area("2", "two"), "0");
    EXPECT_EQ(count("area"), 3);

    // The name "thirty" and the flag "0" belong to the first insert, so a duplicate neither
    // replaces nor changes the stored row. The lookup takes the number 30 although the id was
    // given as text, and the id reads back as text.
    const auto kept = db().selecteAreaModelByAreaId(30);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->AREANAME(), "thirty");
    EXPECT_EQ(kept->isSelected(), "0");
    EXPECT_EQ(kept->AREALEAVE(), "2");
    EXPECT_EQ(kept->AREAID(), "30");

    // Rows come back in ascending area id.
    EXPECT_EQ(areaIds(db().selectAreasModelByIsselected("0")), QStringList({"2", "30"}));
    EXPECT_EQ(areaIds(db().selectAreasModelByIsselected("1")), QStringList({"10"}));
    // An unknown name gives nullopt, which keeps "no such area" apart from an id that is merely
    // empty. The lookup by id reports a miss with a null pointer instead.
    EXPECT_EQ(db().selectAreaIdByAreaName("ten"), std::optional<QString>("10"));
    EXPECT_EQ(db().selectAreaIdByAreaName("nowhere"), std::nullopt);
    EXPECT_EQ(db().selecteAreaModelByAreaId("99"), nullptr);

    // The kept rows were divided between the flags "0" and "1", so both lists have to be empty to
    // show that the table is.
    db().deleteAllAreaModels();
    EXPECT_TRUE(db().selectAreasModelByIsselected("0").isEmpty());
    EXPECT_TRUE(db().selectAreasModelByIsselected("1").isEmpty());
}

// Quotes, a percent sign and SQL words inside a value must stay plain data. Each value has a
// neighbour, area 1 beside 2 and "a'b" beside "ab", that would show a statement reaching too far.
TEST_F(NewsTablesTest, AwkwardAreaAndChannelValuesTouchOnlyTheirOwnRows)
{
    db().insertAreasModel(area("1", "O'Hare"), "1");
    db().insertAreasModel(area("2", "100%; DROP TABLE area"), "0");
    EXPECT_EQ(db().selectAreaIdByAreaName("O'Hare"), std::optional<QString>("1"));
    EXPECT_EQ(db().selectAreaIdByAreaName("100%; DROP TABLE area"), std::optional<QString>("2"));
    // Pasted into the statement text, this value would make the condition true for both rows.
    // Treated as data it equals no stored flag, so nothing is found.
    EXPECT_EQ(db().selectAreasModelByIsselected("1' OR '1'='1").size(), 0);

    db().insertSectionModel(*section(1, "S", 1), "a'b");
    db().insertSectionModel(*section(2, "S", 1), "ab");
    EXPECT_EQ(sectionIds(db().selectAllSectionModelByAreaId("a'b")), QStringList({"1"}));
    db().deleteAllSectionModelByAreaId("a'b");
    EXPECT_EQ(sectionIds(db().selectAllSectionModelByAreaId("ab")), QStringList({"2"}));
    // Both areas are still there, so the DROP TABLE text was stored as a name and not run, and
    // deleting channels left the area table alone.
    EXPECT_EQ(count("area"), 2);
}

// The two overloads of the delete differ in reach: with an area they remove one row, without it
// every row of that channel.
TEST_F(NewsTablesTest, AChannelCanBeDeletedInOneAreaOrInEvery)
{
    db().insertSectionModel(*section(5, "S", 1), "1", "12");
    db().insertSectionModel(*section(5, "S", 1), "1", "13");
    db().insertSectionModel(*section(6, "S", 2), "0", "12");
    db().deleteSectionModelBySectionId("5", "12");
    // Channel 6 shows that the delete kept to its channel, and channel 5 of area 13 that it kept
    // to its area.
    EXPECT_EQ(sectionIds(db().selectAllSectionModelByAreaId("12")), QStringList{"6"});
    EXPECT_EQ(sectionIds(db().selectAllSectionModelByAreaId("13")), QStringList{"5"});
    // Puts channel 5 back so that the wider delete has a row to find in both areas. The area is
    // the number 12 this time and lands beside the rows stored under "12".
    db().insertSectionModel(*section(5, "S", 1), "1", 12);
    db().deleteSectionModelBySectionId(5);
    EXPECT_EQ(sectionIds(db().selectAllSectionModelByAreaId("12")), QStringList{"6"});
    EXPECT_TRUE(db().selectAllSectionModelByAreaId("13").isEmpty());
}
