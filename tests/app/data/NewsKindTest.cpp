// What a news entry's type decides, fresh from the server and read back from the cache.
#include "DataBaseFixture.h"

#include "model/ArticleModel.h"
#include "model/JsonValue.h"
#include "model/NewsKind.h"

#include <gtest/gtest.h>

namespace {

// The type is read as a whole number before it picks a row, so 1, "1" and "1abc" all mean 1, and
// 2.0 means 2. A value that gives no number, such as "article", null or an object, ends in the
// same default as types 4, 5 and 7: the Ad cell, a fixed height of 130 and no target.
TEST(NewsKindTest, CellHeightAndTargetPerType)
{
    using Cell = NewsKind::Cell;
    using Target = NewsKind::Target;
    struct Case {
        const char *name;
        QVariant type;
        Cell cell;
        QString reuse;
        // False just for type 3, whose height depends on its picture; the 0 in the height column
        // of those rows is a filler that is not compared.
        bool fixed;
        double height;
        Target target;
    };
    const Case cases[] = {
        {"article as number", 1, Cell::Article, "ArticleCellId", true, 81, Target::ArticlePage},
        {"article as text", "1", Cell::Article, "ArticleCellId", true, 81, Target::ArticlePage},
        {"picture set", 2, Cell::ImageSet, "ImageCellId", true, 122, Target::Gallery},
        {"picture set as text", "2", Cell::ImageSet, "ImageCellId", true, 122, Target::Gallery},
        {"advertisement", 3, Cell::Ad, "AdCellId", false, 0, Target::AdPage},
        {"advertisement as text", "3", Cell::Ad, "AdCellId", false, 0, Target::AdPage},
        {"type 4", 4, Cell::Ad, "AdCellId", true, 130, Target::Nothing},
        {"type 5", "5", Cell::Ad, "AdCellId", true, 130, Target::Nothing},
        {"type 7", 7, Cell::Ad, "AdCellId", true, 130, Target::Nothing},
        {"negative", -1, Cell::Ad, "AdCellId", true, 130, Target::Nothing},
        {"absent", QVariant(), Cell::Ad, "AdCellId", true, 130, Target::Nothing},
        {"null", QVariant::fromValue(nullptr), Cell::Ad, "AdCellId", true, 130, Target::Nothing},
        {"an object", QVariantMap{{"a", 1}}, Cell::Ad, "AdCellId", true, 130, Target::Nothing},
        {"a word", "article", Cell::Ad, "AdCellId", true, 130, Target::Nothing},
        {"text with a tail", "1abc", Cell::Article, "ArticleCellId", true, 81, Target::ArticlePage},
        {"fractional", 2.0, Cell::ImageSet, "ImageCellId", true, 122, Target::Gallery},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewsKind::cellFor(c.type), c.cell);
        EXPECT_EQ(NewsKind::reuseIdentifier(c.type), c.reuse);
        EXPECT_EQ(NewsKind::hasFixedHeight(c.type), c.fixed);
        // fixedHeight is asked here once hasFixedHeight has said yes, the order a caller needs
        // too, since type 3 gets its height from adRowHeight.
        if (c.fixed) {
            EXPECT_EQ(NewsKind::fixedHeight(c.type), c.height);
        }
        EXPECT_EQ(NewsKind::targetFor(c.type), c.target);
    }
}

// The expected numbers fit a picture scaled to a width of 300, with 20 added for the row. 600x200
// gives 200 * 300 / 600 = 100 and a row of 120; 300x450 stays 450 and gives 470. A zero or
// negative size falls back to a picture of 100 and a row of 120, so no division by a zero width
// reaches the layout.
TEST(NewsKindTest, AdvertisementHeightsFollowThePicture)
{
    struct Case {
        const char *name;
        int width, height;
        bool network;
        double row, picture;
    };
    const Case cases[] = {
        {"600x200 picture", 600, 200, true, 120, 100},
        {"300x450 picture", 300, 450, true, 470, 450},
        {"offline", 600, 200, false, 120, 100},
        {"no picture", 0, 0, true, 120, 100},
        {"broken size", -5, 10, true, 120, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(NewsKind::adRowHeight(c.width, c.height, c.network), c.row);
        EXPECT_DOUBLE_EQ(NewsKind::adPictureHeight(c.width, c.height), c.picture);
    }
}

// Empty text, an absent value and JSON null all count as no jump address and let the article
// address through. With both empty the result is empty text.
TEST(NewsKindTest, TheJumpAddressWinsWhenItIsNotEmpty)
{
    EXPECT_EQ(NewsKind::openAddress("http://j", "http://a"), "http://j");
    EXPECT_EQ(NewsKind::openAddress("", "http://a"), "http://a");
    EXPECT_EQ(NewsKind::openAddress(QVariant(), "http://a"), "http://a");
    EXPECT_EQ(NewsKind::openAddress(QVariant::fromValue(nullptr), "http://a"), "http://a");
    EXPECT_EQ(NewsKind::openAddress("", ""), "");
}

using NewsKindCacheTest = DataBaseFixture;

// A cached article holds text in every field and still shows, sizes and opens the same.
TEST_F(NewsKindCacheTest, ACachedArticleBehavesLikeTheFreshOne)
{
    // 1, 2 and 3 have rules of their own, while 4 and 7 take the default, so both kinds of branch
    // go through the cache.
    for (int type : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE(type);
        const auto fresh = BaseModel::create<ArticleModel>(
            QVariantMap{{"TYPEID", type}, {"ARTICLEID", 55}, {"ARTICLEPATH", "http://h/p"}});
        // The section is emptied first because the rounds share one database; without this the
        // previous type's row would still be there and the size check below would fail from the
        // second round on.
        db().deleteAllArticleModelWithSectionId("9");
        db().insertActicleModel(*fresh, "9");
        const auto cached = db().selectArticleModelBySectionId("9");
        ASSERT_EQ(cached.size(), 1);
        // The fresh record holds the number and the cached one its text, for example 1 and "1".
        // The comparisons that follow therefore hold only if NewsKind reads both kinds alike.
        EXPECT_EQ(cached[0]->TYPEID().typeId(), QMetaType::QString);
        EXPECT_EQ(NewsKind::cellFor(cached[0]->TYPEID()), NewsKind::cellFor(fresh->TYPEID()));
        EXPECT_EQ(NewsKind::hasFixedHeight(cached[0]->TYPEID()),
                  NewsKind::hasFixedHeight(fresh->TYPEID()));
        // Asked for type 3 as well, although its height is not fixed; all that is required here is
        // the same answer for both records.
        EXPECT_EQ(NewsKind::fixedHeight(cached[0]->TYPEID()), NewsKind::fixedHeight(fresh->TYPEID()));
        EXPECT_EQ(NewsKind::targetFor(cached[0]->TYPEID()), NewsKind::targetFor(fresh->TYPEID()));
        // The ids are compared as text because one is the number 55 and the other the text "55".
        EXPECT_EQ(JsonValue::text(cached[0]->ARTICLEID()), JsonValue::text(fresh->ARTICLEID()));
    }
}

} // namespace
