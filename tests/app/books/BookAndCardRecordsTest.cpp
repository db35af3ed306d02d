// The book shop's and the picture cards' records from reply fixtures of the shapes the
// servers send, and of wrong shapes: nothing crashes, wrong kinds read as the rules say.
#include "model/BookModel.h"
#include "model/CardCategoryModel.h"
#include "model/DetailCatagoryModel.h"
#include "model/JsonValue.h"
#include "model/MainItemModel.h"

#include <gtest/gtest.h>

namespace {

// Hands the fixture text to JsonValue::parse and returns what it makes of it. The text ends at its
// first NUL byte, as QByteArray measures a C string.
QVariant json(const char *text) { return JsonValue::parse(QByteArray(text)); }

} // namespace

// Each row goes through BookModel::parseResult on its own, so no field can carry over from the row
// before. A key that is absent or of an unusable kind must leave its field at "" or 0, and the
// other fields must still be read.
TEST(BookAndCardRecordsTest, ACommodityFillsTheBookFieldsKeyByKey)
{
    // Rows fill these members by position: the order here must match the order of the values in
    // each row, and neighbouring text members swapped by mistake would still compile.
    struct Case {
        const char *name;
        const char *commodity;
        BookModel::Images images;
        const char *code, *nameText, *author, *thumb, *imgUrl, *detail;
        float present, original;
        int give;
    };
    // The first two rows send the same images: ThumbnailOnly must leave ImgUrl empty though
    // "big.png" is there, while All reads both. Numbers sent as text count up to the first
    // character that isn't part of them, so "20元" gives 20 and "7 points" gives 7. In the other
    // direction 17 reads as "17" and true as "1".
    const QList<Case> cases{
        {"a full list row", R"({"author":"李明","commodityCode":"C1","commodityName":"书","presentPrice":25,"originalPrice":32.5,
            "giveIntegral":3,"mDetailUrl":"d/C1.html","commodityImages":[{"thumbnailUrl":"t.png","imgUrl":"big.png","imgCode":"I","imgName":"N"}],
            "unknown":1})",
         BookModel::Images::ThumbnailOnly, "C1", "书", "李明", "t.png", "", "d/C1.html", 25.f, 32.5f, 3},
        {"the detail reads the picture", R"({"commodityCode":"C1","commodityImages":[{"thumbnailUrl":"t.png","imgUrl":"big.png"}]})",
         BookModel::Images::All, "C1", "", "", "t.png", "big.png", "", 0.f, 0.f, 0},
        {"prices and points as text", R"({"presentPrice":"12.5","originalPrice":"20元","giveIntegral":"7 points"})",
         BookModel::Images::All, "", "", "", "", "", "", 12.5f, 20.f, 7},
        {"numbers where text goes", R"({"commodityCode":17,"commodityName":3.5,"author":true})",
         BookModel::Images::All, "17", "3.5", "1", "", "", "", 0.f, 0.f, 0},
        {"wrong kinds and nesting", R"({"commodityCode":{"a":1},"presentPrice":[1],"commodityImages":"none","giveIntegral":null})",
         BookModel::Images::All, "", "", "", "", "", "", 0.f, 0.f, 0},
        {"images not objects", R"({"commodityImages":[7,"x"]})", BookModel::Images::All, "", "", "", "", "", "", 0.f, 0.f, 0},
        {"not an object", "[1,2]", BookModel::Images::All, "", "", "", "", "", "", 0.f, 0.f, 0},
        {"null", "null", BookModel::Images::All, "", "", "", "", "", "", 0.f, 0.f, 0},
    };
    // The record is used without a null check, so parseResult has to return one even for a list or
    // a null reply. The checks don't stop the loop, and the case name tells which row failed.
    for (const Case &c : cases) {
        const auto book = BookModel::parseResult(json(c.commodity), c.images);
        EXPECT_EQ(book->commodityCodeString(), c.code) << c.name;
        EXPECT_EQ(book->commodityNameString(), c.nameText) << c.name;
        EXPECT_EQ(book->authorString, c.author) << c.name;
        EXPECT_EQ(book->ImagethumbnailUrlString, c.thumb) << c.name;
        EXPECT_EQ(book->ImgUrl, c.imgUrl) << c.name;
        EXPECT_EQ(book->mDetailUrlString, c.detail) << c.name;
        EXPECT_FLOAT_EQ(book->presentPrice(), c.present) << c.name;
        EXPECT_FLOAT_EQ(book->originalPrice, c.original) << c.name;
        EXPECT_EQ(book->giveIntegral, c.give) << c.name;
    }
}

// Runs whole replies through createList and compares what comes out as three flat lists, so order
// and number of categories are checked along with their values.
TEST(BookAndCardRecordsTest, TheCatalogueBecomesCategoriesWithTheirEntries)
{
    // The three lists run in parallel, one element per expected category; all three are empty when
    // the reply yields no category.
    struct Case {
        const char *name;
        const char *reply;
        QStringList names;
        QStringList counts;
        QList<int> entries;
    };
    // 12 and "12" both show as "12", and 3.0 as "3" without a fraction; a missing count shows as
    // empty text. Entries that aren't objects still take a place, so [1,"x",null] counts 3, but a
    // cardList that is an object counts 0.
    const QList<Case> cases{
        {"counts as text and as numbers",
         R"([{"categoryName":"水果","cardCount":"12","cardList":[{"categoryCode":"fruit","thumbUrl":"/t.png","cnName":"苹果","x":1}]},
             {"categoryName":"动物","cardCount":12,"cardList":[]}])",
         {"水果", "动物"}, {"12", "12"}, {1, 0}},
        {"a cardList that is not a list", R"([{"categoryName":"A","cardCount":3.0,"cardList":{"a":1}}])", {"A"}, {"3"}, {0}},
        {"entries that are not objects", R"([{"categoryName":"A","cardList":[1,"x",null]}])", {"A"}, {""}, {3}},
        {"names of the wrong kind", R"([{"categoryName":["x"],"cardCount":{"n":1}}])", {""}, {""}, {0}},
        {"an object reply", R"({"result":"0"})", {}, {}, {}},
        {"an empty list", "[]", {}, {}, {}},
    };
    for (const Case &c : cases) {
        const auto categories = BaseModel::createList<CardCategoryModel>(json(c.reply));
        QStringList names, counts;
        QList<int> entries;
        for (const auto &category : categories) {
            names << category->categoryNameText();
            counts << category->cardCountText();
            entries << int(category->cardList().size());
        }
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ(counts, c.counts) << c.name;
        EXPECT_EQ(entries, c.entries) << c.name;
    }
    // Relies on the first row of the table staying the one whose first category has an entry:
    // first() must not be called on an empty list.
    const auto first = BaseModel::createList<CardCategoryModel>(json(cases[0].reply)).first()->cardList().first();
    EXPECT_EQ(JsonValue::text(first->categoryCode()), "fruit");
    EXPECT_EQ(JsonValue::text(first->thumbUrl()), "/t.png");
    EXPECT_EQ(JsonValue::text(first->cnName()), "苹果");
}

// The models' getters are read through JsonValue::text here, so a number or a null in the reply is
// turned into text only at that point.
TEST(BookAndCardRecordsTest, CardsOfTheListAndTheReaderKeepTheirKeys)
{
    const auto rows = BaseModel::createList<DetailCatagoryModel>(
        json(R"([{"imgUrl":"a.png","cnName":"苹果","categoryCode":"fruit","other":1},{"imgUrl":5,"categoryCode":null}])"));
    // Stops the test here if a row is missing, since rows[1] below would index past the end. The
    // second row must be kept although its imgUrl is a number and its categoryCode null.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(JsonValue::text(rows[0]->imgUrl()), "a.png");
    EXPECT_EQ(JsonValue::text(rows[0]->categoryCode()), "fruit");
    EXPECT_EQ(JsonValue::text(rows[1]->imgUrl()), "5");
    EXPECT_EQ(JsonValue::text(rows[1]->categoryCode()), "");

    const auto cards = BaseModel::createList<MainItemModel>(json(
        R"([{"imgUrl":"i.png","thumbUrl":"t.png","imgSound":"s.mp3","cnName":"苹果","enName":"Apple","cnSound":"c.wav",
             "enSound":"e.wav","expand":"长文","videoUrl":"v.mp4","selected":true},{"cnName":"梨","enName":null,"videoUrl":""}])"));
    ASSERT_EQ(cards.size(), 2);
    // Keys and values pair up by index, so a new key needs its value at the same place. Each name
    // serves both as the JSON key in the fixture and as the name given to property().
    const QStringList keys{"imgUrl", "thumbUrl", "imgSound", "cnName", "enName", "cnSound", "enSound", "expand", "videoUrl"};
    const QStringList values{"i.png", "t.png", "s.mp3", "苹果", "Apple", "c.wav", "e.wav", "长文", "v.mp4"};
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(JsonValue::text(cards[0]->property(keys[i].toLatin1().constData())), values[i]) << keys[i].toStdString();
    // The second card sends enName as null and videoUrl as "": both must count as having nothing
    // to show.
    EXPECT_FALSE(JsonValue::isNonEmpty(cards[1]->enName()));
    EXPECT_FALSE(JsonValue::isNonEmpty(cards[1]->videoUrl()));
}
