/*
 * Feeds parsed JSON and hand-built variants to BaseModel::create and createList, then reads the
 * records back through their getters. An invalid QVariant from a getter means that no key reached
 * that field, and most checks rest on this. NestingRecord shows a subclass building a further
 * record from the mapped data, and the last test covers how JsonValue reads single values. The
 * tests share only the parse helper and no state.
 */
#include "SampleRecord.h"
#include "model/JsonValue.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <limits>

namespace {

QVariant parse(const char *json)
{
    // Malformed text gives a null document and so an invalid QVariant, which means a typo in a
    // literal would act like the "nothing" input.
    return QJsonDocument::fromJson(json).toVariant();
}

TEST(BaseModelTest, ValuesPassAsParsed)
{
    auto record = BaseModel::create<SampleRecord>(parse(R"({
        "fileTitle": 12, "createTime": null, "SECTIONID": "S1",
        "rows": [{"fileTitle": "a"}], "unknownKey": "dropped", "objectName": "not ours"})"));

    // Qt decides whether a whole JSON number arrives as LongLong or Double, so both are accepted;
    // text would fail.
    const int numberType = record->fileTitle().typeId(); // a number stays a number
    EXPECT_TRUE(numberType == QMetaType::LongLong || numberType == QMetaType::Double) << numberType;
    EXPECT_EQ(record->fileTitle().toInt(), 12);
    // JSON null becomes a valid QVariant holding nullptr, so isValid() tells a null key from an
    // absent one.
    EXPECT_TRUE(record->createTime().isValid());                // null is stored, not unset
    EXPECT_TRUE(JsonValue::isNull(record->createTime()));
    EXPECT_EQ(record->SECTIONID().toString(), "S1");
    ASSERT_EQ(record->rows().typeId(), QMetaType::QVariantList);  // nested stays plain
    EXPECT_EQ(record->rows().toList().first().typeId(), QMetaType::QVariantMap);
    // Unknown keys leave no trace: no dynamic property, and QObject's own property is not a field.
    EXPECT_TRUE(record->dynamicPropertyNames().isEmpty());
    // QObject has its own setObjectName, which the key "objectName" would match by the naming
    // rule, so the mapping has to leave it out.
    EXPECT_TRUE(record->objectName().isEmpty());
}

TEST(BaseModelTest, KeyReachesSetterOnlyByTheFirstLetterRule)
{
    struct Case {
        const char *key;
        bool reachesFileTitle;
    };
    // The rule puts "set" in front and raises only the first letter. "fileTitle" and "FileTitle"
    // both give setFileTitle, while "filetitle" gives setFiletitle and "setFileTitle" gives
    // setSetFileTitle, which match no setter.
    const Case cases[] = {
        {"fileTitle", true}, {"FileTitle", true}, {"filetitle", false},
        {"fileTItle", false}, {"file_title", false}, {"setFileTitle", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        auto record = BaseModel::create<SampleRecord>(QVariantMap{{c.key, "v"}});
        EXPECT_EQ(record->fileTitle().isValid(), c.reachesFileTitle);
    }
    EXPECT_EQ(BaseModel::setingToSel("fileTitle"), "setFileTitle");
    EXPECT_EQ(BaseModel::setingToSel("SECTIONID"), "setSECTIONID");
    EXPECT_EQ(BaseModel::setingToSel("isreaded"), "setIsreaded");
    // An empty key gives an empty name, not a bare "set".
    EXPECT_EQ(BaseModel::setingToSel(""), "");
}

TEST(BaseModelTest, NothingOrNotADictionaryMapsNoKey)
{
    // "null" is a valid QVariant holding nullptr, unlike the invalid one in "nothing". The last
    // input is a real dictionary, but its key yields no setter name.
    const std::pair<const char *, QVariant> inputs[] = {{"nothing", QVariant()},
                                                        {"an array", parse("[1,2]")},
                                                        {"text", QVariant("text")},
                                                        {"null", QVariant::fromValue(nullptr)},
                                                        {"only an empty key", QVariant(QVariantMap{{"", "x"}})}};
    for (const auto &[name, input] : inputs) {
        SCOPED_TRACE(name);
        auto record = BaseModel::create<SampleRecord>(input);
        EXPECT_FALSE(record->fileTitle().isValid());
        EXPECT_FALSE(record->createTime().isValid());
        EXPECT_FALSE(record->SECTIONID().isValid());
        EXPECT_FALSE(record->rows().isValid());
    }
}

TEST(BaseModelTest, AReplysListBecomesOneRecordPerElementInOrder)
{
    using Others = BaseModel::OtherElements;
    struct Case {
        const char *name;
        QVariant reply;
        Others others;
        QStringList titles; // the records' fileTitle texts; "-" for a record with none
    };
    // Two of the five elements, 7 and "text", are not dictionaries. EmptyRecords keeps their
    // places as blank records, giving a, -, b, -, -. Skipped drops them, but {"x": 1} is a
    // dictionary without a title and stays, giving a, b, -.
    const QVariant mixed = parse(R"([{"fileTitle": "a"}, 7, {"fileTitle": "b"}, "text", {"x": 1}])");
    // Input that is not a list gives no records in either mode; "[1]" in the last row is a plain
    // string, not a parsed array.
    const Case cases[] = {
        {"dictionaries in order", parse(R"([{"fileTitle": "a"}, {"fileTitle": "b"}])"), Others::EmptyRecords, {"a", "b"}},
        {"other elements become empty records", mixed, Others::EmptyRecords, {"a", "-", "b", "-", "-"}},
        {"other elements skipped", mixed, Others::Skipped, {"a", "b", "-"}},
        {"an empty list", parse("[]"), Others::EmptyRecords, {}},
        {"a dictionary is no list", parse(R"({"fileTitle": "a"})"), Others::EmptyRecords, {}},
        {"nothing", QVariant(), Others::Skipped, {}},
        {"text", QVariant("[1]"), Others::EmptyRecords, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<std::shared_ptr<SampleRecord>> records = BaseModel::createList<SampleRecord>(c.reply, c.others);
        QStringList titles;
        for (const auto &record : records) {
            EXPECT_NE(record, nullptr);
            titles << (record->fileTitle().isValid() ? record->fileTitle().toString() : QStringLiteral("-"));
        }
        EXPECT_EQ(titles, c.titles);
    }
}

TEST(BaseModelTest, SubclassBuildsNestedRecordAfterTheBase)
{
    // The inner key starts with a capital, so this also shows the first-letter rule at work in the
    // nested record.
    auto record = BaseModel::create<NestingRecord>(
        parse(R"({"fileTitle": "outer", "rows": [{"FileTitle": "inner", "x": 1}]})"));
    EXPECT_EQ(record->fileTitle().toString(), "outer");
    ASSERT_TRUE(record->first);
    EXPECT_EQ(record->first->fileTitle().toString(), "inner");
}

TEST(JsonValueTest, IntegerAndTextOfScalars)
{
    struct Case {
        QVariant value;
        qint64 integer;
        QString text;
    };
    // Text is read as a leading number: " 42abc" skips the space and stops at "a", giving 42,
    // while its text stays untouched. 2.5 is cut to 2, where QVariant's own conversion would round
    // to 3, and 1.0e20 is held at the largest qint64. For true the text is "1", not Qt's "true".
    const Case cases[] = {
        {QVariant("3"), 3, "3"},
        {QVariant(3.0), 3, "3"},
        {QVariant(qint64(3)), 3, "3"},
        {QVariant(" 42abc"), 42, " 42abc"},
        {QVariant("-7"), -7, "-7"},
        {QVariant("abc"), 0, "abc"},
        {QVariant(""), 0, ""},
        {QVariant(2.5), 2, "2.5"},
        {QVariant(true), 1, "1"},
        {QVariant::fromValue(nullptr), 0, ""},
        {QVariant(), 0, ""},
        {QVariant(QVariantList{1}), 0, ""},
        {QVariant(1.0e20), std::numeric_limits<qint64>::max(), "1e+20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(JsonValue::intValue(c.value), c.integer);
        EXPECT_EQ(JsonValue::text(c.value), c.text);
    }
    // Unset and null both count as not set. Empty text is set but not non-empty, and the number 0
    // is non-empty, so isNonEmpty is no test for truth.
    EXPECT_FALSE(JsonValue::isSet(QVariant()));
    EXPECT_FALSE(JsonValue::isSet(QVariant::fromValue(nullptr)));
    EXPECT_TRUE(JsonValue::isSet(QVariant("")));
    EXPECT_FALSE(JsonValue::isNonEmpty(QVariant("")));
    EXPECT_TRUE(JsonValue::isNonEmpty(QVariant(0)));
}

} // namespace
