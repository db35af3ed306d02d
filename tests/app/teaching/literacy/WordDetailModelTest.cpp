/*
 * Checks how literacy replies become records, using both live replies from the in-process
 * devserver and hand-made values of awkward shape. A reply travels as a QVariant from the request
 * helpers into WordDetailModel, WordListReply or WordDetailReply, and the results are read back as
 * text or numbers through JsonValue. The detail record joins media addresses to the base it is
 * given, while WordDetailReply keeps the numbered meanings and pronunciations of the same reply.
 * Malformed input is expected to give empty records or lists, not a failure.
 */
#include "LiteracyFixture.h"

#include "Tool/ToolClass.h"
#include "model/JsonValue.h"
#include "model/WordDetailModel.h"
#include "model/WordDetailReply.h"
#include "model/WordListReply.h"

#include <QJsonDocument>

namespace {

class WordDetailModelTest : public LiteracyFixture {};
using WordListReplyTest = LiteracyFixture;
using WordDetailReplyTest = LiteracyFixture;

// Record fields are QVariants that keep the reply's own type, so comparisons go through this
// conversion. Null and missing values read as empty text.
QString text(const QVariant &v) { return JsonValue::text(v); }

TEST_F(WordDetailModelTest, TheDemoCharacterConvertsWithEveryAddressJoinedToTheBase)
{
    const QString base = ServerConfig::EducationBaseURL();
    const QVariant reply = detail("LW01");
    // The type is checked first and ends the test, since an error reply would otherwise show up
    // below as a row of misleading empty fields.
    ASSERT_EQ(reply.typeId(), QMetaType::QVariantMap);
    const auto word = WordDetailModel::fromReply(reply, base);

    EXPECT_EQ(text(word->word()), "大");
    EXPECT_EQ(text(word->wordCode()), "LW01");
    EXPECT_EQ(text(word->pronunciation1()), "dà");
    // The record has a single meaning, taken from interpretation1 of the reply.
    EXPECT_EQ(text(word->interpretation()), reply.toMap().value("interpretation1").toString());
    EXPECT_EQ(text(word->pronunciationUrl1()), base + "upload/audio/word-01.mp3");
    EXPECT_EQ(text(word->pronunciationUrl2()), base + "upload/audio/word-01b.mp3");
    EXPECT_NE(word->createTime().typeId(), QMetaType::QString); // numbers stay numbers
    // The value is beyond the range of 32 bits, so it has to survive as a 64-bit integer.
    EXPECT_EQ(JsonValue::intValue(word->createTime()), 1700000001000);

    ASSERT_EQ(word->exampleInfos.size(), 3);
    // The examples are joined in reply order with nothing between them: 大小, 大人 and 大山 make one
    // line of six characters.
    EXPECT_EQ(word->exampleLine(), "大小大人大山");
    EXPECT_EQ(text(word->exampleInfos.at(1)->PRONUNCIATION_URL()), base + "upload/audio/example-01-2.wav");

    ASSERT_EQ(word->strokeOrderInfos.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(JsonValue::intValue(word->strokeOrderInfos.at(i)->STROKEORDER()), i + 1);
    EXPECT_TRUE(text(word->strokeOrderInfos.at(0)->COORDINATES()).startsWith("120_235;"));

    ASSERT_EQ(word->imageInfos.size(), 3);
    // Pictures are told apart by type and not by position: 3 is the still picture, 2 the animated
    // GIF and 1 the tracing template.
    EXPECT_EQ(text(word->imagesOfType("3").value(0)->IMAGEURL()), base + "upload/images/word-01-300x300.png");
    EXPECT_EQ(text(word->imagesOfType("2").value(0)->IMAGEURL()), base + "upload/gif/LW01.gif");
    EXPECT_EQ(text(word->imagesOfType("1").value(0)->IMAGEURL()), base + "upload/images/template-LW01-600x600.png");
}

TEST_F(WordDetailModelTest, RepliesOfEveryShapeConvertWithoutCrashing)
{
    const QString base = "http://h/qovd_cms/";
    const QString huge(1 << 20, QChar(u'字'));
    // The address ends up under 200 nested lists. As imageInfos, the outermost list has one
    // element, itself a list, so the conversion makes one empty record and need not look deeper.
    QVariant deep = QVariantMap{{"IMAGEURL", "x.png"}};
    for (int i = 0; i < 200; ++i)
        deep = QVariantList{deep};
    // The url fields, the meaning and the three counts are compared for each case. An empty
    // firstImage means that the first picture's address is not compared.
    struct Case {
        const char *name;
        QVariant reply;
        QString url1, url2, interpretation;
        qsizetype examples, strokes, images;
        QString firstImage;
    };
    // Null and missing addresses stay empty, but a value that is present is joined even when its
    // text is empty. That is why both "" and a nested object give the base alone. Nothing checks
    // for a full address, so it too gets the base in front.
    const Case cases[] = {
        {"null second address stays empty",
         QVariantMap{{"pronunciationUrl1", "a.mp3"}, {"pronunciationUrl2", QVariant::fromValue(nullptr)}},
         base + "a.mp3", "", "", 0, 0, 0, ""},
        {"missing addresses stay empty", QVariantMap{{"word", "人"}}, "", "", "", 0, 0, 0, ""},
        {"an empty address becomes the base alone", QVariantMap{{"pronunciationUrl1", ""}}, base, "", "", 0, 0, 0, ""},
        {"a full address is joined all the same", QVariantMap{{"pronunciationUrl2", "http://x/b.mp3"}},
         "", base + "http://x/b.mp3", "", 0, 0, 0, ""},
        {"only the first meaning reaches the record",
         QVariantMap{{"interpretation2", "二"}, {"interpretation3", "三"}}, "", "", "", 0, 0, 0, ""},
        {"a numeric meaning reads as its text", QVariantMap{{"interpretation1", 42}}, "", "", "42", 0, 0, 0, ""},
        {"lists in reply order",
         QVariantMap{{"imageInfos", QVariantList{QVariantMap{{"IMAGETYPE", "3"}, {"IMAGEURL", "upload/w/3.png"}},
                                                  QVariantMap{{"IMAGETYPE", "1"}, {"IMAGEURL", "b.png"}}}},
                     {"exampleInfos", QVariantList{QVariantMap{{"EXAMPLE", "甲"}}}},
                     {"strokeOrderInfos", QVariantList{QVariantMap{}, QVariantMap{}}}},
         "", "", "", 1, 2, 2, base + "upload/w/3.png"},
        {"lists of the wrong kind are empty",
         QVariantMap{{"imageInfos", "x"}, {"exampleInfos", QVariantMap{{"EXAMPLE", "甲"}}}, {"strokeOrderInfos", 7}},
         "", "", "", 0, 0, 0, ""},
        {"elements of the wrong kind give empty records",
         QVariantMap{{"imageInfos", QVariantList{1, "x", QVariant::fromValue(nullptr)}}}, "", "", "", 0, 0, 3, ""},
        {"an array reply gives an empty record", QVariantList{QVariantMap{{"word", "大"}}}, "", "", "", 0, 0, 0, ""},
        {"no reply at all", QVariant(), "", "", "", 0, 0, 0, ""},
        {"a 1 MB meaning", QVariantMap{{"interpretation1", huge}}, "", "", huge, 0, 0, 0, ""},
        {"deeply nested pictures", QVariantMap{{"imageInfos", deep}}, "", "", "", 0, 0, 1, ""},
        {"a nested object where an address belongs",
         QVariantMap{{"pronunciationUrl1", QVariantMap{{"a", 1}}}}, base, "", "", 0, 0, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto word = WordDetailModel::fromReply(c.reply, base);
        EXPECT_EQ(text(word->pronunciationUrl1()), c.url1);
        EXPECT_EQ(text(word->pronunciationUrl2()), c.url2);
        EXPECT_EQ(text(word->interpretation()), c.interpretation);
        EXPECT_EQ(word->exampleInfos.size(), c.examples);
        EXPECT_EQ(word->strokeOrderInfos.size(), c.strokes);
        EXPECT_EQ(word->imageInfos.size(), c.images);
        // Several cases have no picture at all, and first() must not be called on an empty list.
        if (!c.firstImage.isEmpty()) {
            EXPECT_EQ(text(word->imageInfos.first()->IMAGEURL()), c.firstImage);
        }
    }
}

TEST_F(WordDetailModelTest, UnknownKeysAreDroppedAndValuesKeepTheirKind)
{
    const auto word = WordDetailModel::fromReply(
        QVariantMap{{"knowledge", "k"}, {"moduleName", "m"}, {"pronunciation3", "p"}, {"wordSort", 3},
                    {"pronunciation2", QVariant::fromValue(nullptr)}, {"word", "水"}},
        "b/");
    // An invalid QVariant means that the object has no such property, neither declared nor added
    // at run time. An unknown key must not slip in as a dynamic property.
    EXPECT_EQ(word->property("knowledge"), QVariant());
    // The number is compared as a number: a conversion that turned everything into text would give
    // "3" here. In the same way the null pronunciation stays null and does not become an empty
    // string.
    EXPECT_EQ(word->wordSort(), QVariant(3));
    EXPECT_TRUE(JsonValue::isNull(word->pronunciation2()));
    EXPECT_EQ(text(word->word()), "水");
}

TEST_F(WordListReplyTest, RowsOfTheColumnInServerOrder)
{
    // A page of 100 is larger than the column, so the 12 rows come in one reply and the first and
    // last can be checked together.
    const QVariant reply = get(kList, {{"pageSize", 100}, {"pageNumber", 1}, {"columnId", "COL9"}});
    const auto words = WordListReply::words(reply);
    ASSERT_EQ(words.size(), 12);
    EXPECT_EQ(text(words.first()->WORDCODE()), "LW01");
    EXPECT_EQ(text(words.first()->WORD()), "大");
    EXPECT_EQ(text(words.last()->WORDCODE()), "LW12");
    EXPECT_EQ(text(words.first()->COLUMNSCODE()), "COL9");

    // Rows are taken from a list under "rows" in an object; anything else gives no words, even a
    // total of 3. Within the list each element counts, so the plain 1 becomes a record as well and
    // the last case gives two.
    const struct { const char *name; QVariant reply; qsizetype count; } shapes[] = {
        {"no reply", QVariant(), 0},
        {"a bare array", QVariantList{QVariantMap{{"WORDCODE", "a"}}}, 0},
        {"rows that are no list", QVariantMap{{"rows", "x"}}, 0},
        {"no rows", QVariantMap{{"total", 3}}, 0},
        {"an empty list", QVariantMap{{"rows", QVariantList{}}}, 0},
        {"rows of every kind", QVariantMap{{"rows", QVariantList{1, QVariantMap{{"WORDCODE", 7}}}}}, 2},
    };
    for (const auto &s : shapes)
        EXPECT_EQ(WordListReply::words(s.reply).size(), s.count) << s.name;
}

TEST_F(WordDetailReplyTest, KeepsTheFiveMeaningsPinyinAndKnowledge)
{
    const WordDetailReply big(detail("LW01"));
    EXPECT_TRUE(big.isObject());
    // The reply has room for five meanings but this character fills three, and unfilled ones are
    // left out of the list.
    EXPECT_EQ(big.interpretations().size(), 3);
    EXPECT_EQ(big.pronunciations(), (QStringList{"dà", "dài", "dà"}));
    EXPECT_TRUE(big.knowledge().contains("大"));

    QVariantMap all;
    for (int n = 1; n <= 5; ++n) {
        all.insert(QStringLiteral("interpretation%1").arg(n), QStringLiteral("义%1").arg(n));
        all.insert(QStringLiteral("pronunciation%1").arg(n), QStringLiteral("音%1").arg(n));
    }
    // One gap is an empty string and the other a null, to show that both are skipped. The rest
    // close up in order, leaving four entries in each list.
    all.insert("interpretation3", "");
    all.insert("pronunciation4", QVariant::fromValue(nullptr));
    all.insert("knowledge", 12);
    const WordDetailReply five(all);
    EXPECT_EQ(five.interpretations(), (QStringList{"义1", "义2", "义4", "义5"}));
    EXPECT_EQ(five.pronunciations(), (QStringList{"音1", "音2", "音3", "音5"}));
    // The argument is the number in the key and not a place in the list: the list has four entries
    // here, yet 5 still finds the fifth meaning.
    EXPECT_EQ(five.interpretation(5), "义5");
    EXPECT_EQ(five.knowledge(), "12");

    // The same object wrapped in an array is not unpacked. A search answers with such an array, so
    // its elements have to be taken out before they are given to this class.
    const WordDetailReply array(QVariantList{all});
    EXPECT_FALSE(array.isObject());
    EXPECT_TRUE(array.interpretations().isEmpty());
    EXPECT_EQ(array.knowledge(), "");
}

TEST_F(WordDetailReplyTest, TheSearchAnswersABareArrayOfTheCharactersDetails)
{
    const QVariant found = get(kSearch, {{"word", "大"}});
    ASSERT_EQ(found.typeId(), QMetaType::QVariantList);
    ASSERT_EQ(found.toList().size(), 1);
    const QVariantMap first = found.toList().first().toMap();
    EXPECT_EQ(first.value("wordCode"), "LW01");
    EXPECT_EQ(first.value("moduleName"), "识字一年级");
    // A character that is not found answers an empty list, not a null or an error, so callers can
    // tell it from a failed request.
    EXPECT_EQ(get(kSearch, {{"word", "龘"}}), QVariant(QVariantList{}));
    // Every demo character: two pronunciations, a template, an animation and a picture,
    // strokes with coordinates.
    for (const QVariant &w : demoWords()) {
        const auto word = WordDetailModel::fromReply(w, "b/");
        SCOPED_TRACE(text(word->word()).toStdString());
        // A missing address stays empty even with a base, so a text here shows that the data has a
        // second pronunciation.
        EXPECT_FALSE(text(word->pronunciationUrl2()).isEmpty());
        EXPECT_EQ(word->imagesOfType("1").size(), 1);
        EXPECT_EQ(word->imagesOfType("2").size(), 1);
        EXPECT_EQ(word->imagesOfType("3").size(), 1);
        EXPECT_GE(word->strokeOrderInfos.size(), 2);
        // At scale 1 the coordinates are split without being changed. A stroke needs at least two
        // points to have a direction.
        for (const auto &s : word->strokeOrderInfos)
            EXPECT_GE(ToolClass::formateDotString(text(s->COORDINATES()), 1).size(), 2);
    }
    // The loop above would pass on an empty list as well; the count makes sure it had characters
    // to check.
    EXPECT_EQ(demoWords().size(), 12);
}

} // namespace
