/*
 * Checks the store that fetches broadcast messages, merges them into an archive in the user
 * defaults and answers with a list and a status. Most tests script the server with reply(), run
 * fetch(), which turns the callback into a returned Outcome, and then look at the form that was
 * sent and at the archive. Tests that fetch twice rely on the archive left by the first fetch: it
 * supplies the start time and the codes that mark repeats. The rest feed records straight to the
 * store's conversion and unread functions.
 */
#include "broadcast/KuaiBoStore.h"
#include "core/AreaTags.h"
#include "support/AppServerFixture.h"
#include "support/Wait.h"

#include "platform/app/UserDefaults.h"
#include "platform/app/SharedInstances.h"

#include <QThread>

#include "devserver/services/BroadcastEndpoints.h"

using devserver::Reply;
using testsupport::waitFor;

namespace {

namespace BroadcastEndpoints = devserver::BroadcastEndpoints;

const QString kBatchPath = QString::fromLatin1(BroadcastEndpoints::kBatchList);

// A message with more fields than the archive keeps, so that dropped ones can be noticed. The time
// is a double, as a JSON number would be. An empty code leaves the fileCode key out altogether
// instead of sending an empty text.
QVariantMap storedMessage(const QString &code, qint64 createTime)
{
    QVariantMap m{{"fileTitle", "标题" + code},
                  {"createTime", double(createTime)},
                  {"creatorCode", "c1"},
                  {"creatorName", "教育局"},
                  {"fileContent", "内容"},
                  {"tag", "浙江省"},
                  {"fileSummary", "摘要"},
                  {"htmlUrl", "/html/" + code + ".html"},
                  {"htmlFilterImgUrl", "/html/" + code + "_noimg.html"},
                  {"inscribe", "市教育局"},
                  {"thumbnailUrl", "/img/" + code + ".png"},
                  {"pushSummary", "推送"},
                  {"fileExpandCode", "x"}};
    if (!code.isEmpty())
        m.insert("fileCode", code);
    return m;
}

class KuaiBoStoreTest : public testsupport::AppServerFixture {
protected:
    // What one fetch answered. An unset list means that the store gave none, which is different
    // from an empty list; status is -1 until the callback has run.
    struct Outcome {
        bool called = false;
        bool onMainThread = false;
        std::optional<KuaiBoMessageList> list;
        int status = -1;
    };

    // Runs one fetch and blocks until its callback. The callback shares ownership of the outcome,
    // so an answer that comes after the wait has given up still has somewhere to write. The check
    // is an EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
    Outcome fetch()
    {
        auto out = std::make_shared<Outcome>();
        KuaiBoStore::requestMessageWithBlock([out](const std::optional<KuaiBoMessageList> &list, KuaiBoFetchStatus status) {
            out->called = true;
            out->onMainThread = QThread::currentThread() == qApp->thread();
            out->list = list;
            out->status = status;
        });
        EXPECT_TRUE(waitFor([&] { return out->called; }));
        return *out;
    }

    void reply(const QVariantList &messages) { server().setReply("oa", "POST", kBatchPath, Reply::json(messages)); }

    // Needs at least one request on the server, so call it after fetch().
    QVariantMap lastForm() { return server().requests().last().form; }

    platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }
};

} // namespace

TEST_F(KuaiBoStoreTest, FirstFetchWithNoTagsSendsNoTagsNoStartTimeAndAnEmptyReplyMeansNothingKept)
{
    reply({});
    const Outcome out = fetch();
    ASSERT_EQ(server().requests().size(), 1);
    EXPECT_EQ(server().requests().first().path, kBatchPath) << "base and path joined as text, with its //";
    EXPECT_EQ(server().requests().first().method, "POST");
    EXPECT_FALSE(lastForm().contains("tags"));
    EXPECT_FALSE(lastForm().contains("startTime"));
    EXPECT_EQ(out.status, KuaiBoFetchNothing);
    EXPECT_FALSE(out.list.has_value());
    EXPECT_TRUE(out.onMainThread);
    // An empty first reply must not write an empty archive: the key stays absent, so "nothing
    // kept" remains distinct from "an empty list kept".
    EXPECT_FALSE(defaults().contains(KuaiBoStore::archiveKey()));
}

TEST_F(KuaiBoStoreTest, TagsComeFromTheCurrentTagsElseFromTheManualTags)
{
    struct Case {
        const char *name;
        std::optional<QStringList> delegateTags;
        QVariant manualTags;
        QVariant expected; // invalid: no "tags" parameter
    };
    // Three situations are kept apart: a list with tags, which is joined with commas; an empty
    // list, which still sends the parameter with an empty text; and no list, which moves on to the
    // next source or, at the end, sends no parameter.
    const QList<Case> cases = {
        {"current tags win", QStringList{"浙江省", "浙江省杭州市"}, QVariantList{"m"}, "浙江省,浙江省杭州市"},
        {"an empty current list still wins", QStringList{}, QVariantList{"m1", "m2"}, ""},
        {"no current tags: the manual ones", std::nullopt, QVariantList{"m1", "m2"}, "m1,m2"},
        {"an empty manual list", std::nullopt, QVariantList{}, ""},
        {"no tags at all", std::nullopt, QVariant(), QVariant()},
    };
    reply({});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both sources are set in each case, because the values of the case before would otherwise
        // still be there.
        AreaTags::setCurrent(c.delegateTags);
        defaults().setObject(c.manualTags, "manualTags");
        fetch();
        const QVariantMap form = lastForm();
        if (c.expected.isValid())
            EXPECT_EQ(form.value("tags"), c.expected);
        else
            EXPECT_FALSE(form.contains("tags"));
    }
}

TEST_F(KuaiBoStoreTest, NewMessagesAreAppendedAfterTheKeptOnesAndTheNewestTimeIsSentNext)
{
    QVariantList first;
    // The times are a second apart, so the newest is that of k4: 1700000000000 + 4 * 1000 =
    // 1700000004000, the start time expected below.
    for (int i = 0; i < 5; ++i)
        first << storedMessage(QString("k%1").arg(i), 1700000000000 + i * 1000);
    reply(first);
    Outcome out = fetch();
    EXPECT_EQ(out.status, KuaiBoFetchNew);
    ASSERT_TRUE(out.list.has_value());
    EXPECT_EQ(out.list->size(), 5);

    reply({storedMessage("n1", 1700000100000), storedMessage("n2", 1700000200000), storedMessage("n3", 1700000300000)});
    out = fetch();
    EXPECT_EQ(lastForm().value("startTime"), "1700000004000");
    EXPECT_EQ(out.status, KuaiBoFetchNew);
    ASSERT_EQ(out.list->size(), 8);
    // The archive runs from oldest to newest: k0 to k4 keep places 0 to 4 and n1 to n3 follow at 5
    // to 7.
    EXPECT_EQ(out.list->at(0)->fileCode(), "k0");
    EXPECT_EQ(out.list->at(4)->fileCode(), "k4");
    EXPECT_EQ(out.list->at(7)->fileCode(), "n3");
    EXPECT_EQ(defaults().arrayForKey(KuaiBoStore::archiveKey()).size(), 8);
}

TEST_F(KuaiBoStoreTest, TheArchiveNeverHoldsOneMessageTwice)
{
    reply({storedMessage("a", 1700000000000), storedMessage("b", 1700000001000)});
    fetch();
    // The server repeats "a" and "b" (codes compared as text) and sends two without a code.
    QVariantMap numeric = storedMessage("", 1700000002000);
    // A code that came as a number. Below, the text "42" has to be recognised as the same code.
    numeric.insert("fileCode", 42.0);
    reply({storedMessage("a", 1700000000000), storedMessage("", 1700000003000), numeric, storedMessage("", 1700000004000)});
    Outcome out = fetch();
    EXPECT_EQ(out.status, KuaiBoFetchNew);
    // Two were kept; of the four sent, "a" is dropped, while the two without a code and the
    // numeric one are added: 2 + 3 = 5.
    ASSERT_EQ(out.list->size(), 5) << "repeats dropped, messages without a code always kept";

    // Its time is newer than that of the numeric message, yet it is still a repeat: a matching
    // code is enough.
    QVariantMap sameNumberAsText = storedMessage("42", 1700000005000);
    reply({storedMessage("b", 1700000001000), sameNumberAsText});
    out = fetch();
    EXPECT_EQ(out.status, KuaiBoFetchNothingNew) << "all already archived";
    // Unlike a first fetch that brings nothing, this one comes with the kept list, so a caller
    // still has something to show.
    ASSERT_TRUE(out.list.has_value());
    EXPECT_EQ(out.list->size(), 5);
    EXPECT_EQ(KuaiBoStore::returnLastMessageArry()->size(), 5);
}

TEST_F(KuaiBoStoreTest, EmptyReplyWithAKeptListAnswersNothingNewWithTheList)
{
    reply({storedMessage("a", 1700000000000)});
    fetch();
    reply({});
    const Outcome out = fetch();
    EXPECT_EQ(out.status, KuaiBoFetchNothingNew);
    ASSERT_TRUE(out.list.has_value());
    EXPECT_EQ(out.list->size(), 1);
}

TEST_F(KuaiBoStoreTest, AFailedRequestReportsFailureAndKeepsTheArchive)
{
    reply({storedMessage("a", 1700000000000)});
    fetch();
    // One request is answered with an error and the other not at all; both must end in the same
    // status.
    const std::pair<const char *, Reply> bads[] = {{"status 500", Reply::raw("oops", "text/plain", 500)},
                                                   {"dropped", Reply::drop()}};
    for (const auto &[name, bad] : bads) {
        SCOPED_TRACE(name);
        server().setReply("oa", "POST", kBatchPath, bad);
        const Outcome out = fetch();
        EXPECT_EQ(out.status, KuaiBoFetchFailed);
        // A failure hands over no list even though one is archived. Callers who want the old
        // messages have to read the archive, as the next line does.
        EXPECT_FALSE(out.list.has_value());
        EXPECT_EQ(KuaiBoStore::returnLastMessageArry()->size(), 1);
    }
}

// The fetch's own list, a read in the same run and a read in the next run give the same
// records: what the archive holds and nothing more.
TEST_F(KuaiBoStoreTest, ArchivedRecordsKeepElevenFieldsAndTheDeviceTime)
{
    reply({storedMessage("a", 1700000000000)});
    const Outcome fetched = fetch();
    ASSERT_TRUE(fetched.list.has_value());
    const auto sameRun = KuaiBoStore::returnLastMessageArry();
    platform::SharedInstances::resetAll(); // read back from the file, as the next run would
    const auto nextRun = KuaiBoStore::returnLastMessageArry();
    const std::pair<const char *, std::optional<KuaiBoMessageList>> reads[] = {
        {"the fetch's list", fetched.list}, {"read in the same run", sameRun}, {"read after a restart", nextRun}};
    for (const auto &[how, kept] : reads) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(kept.has_value());
        ASSERT_EQ(kept->size(), 1);
        const auto &r = kept->first();
        EXPECT_EQ(r->fileTitle(), "标题a");
        // Times are milliseconds since 1970, too large for 32 bits, hence the 64-bit reading.
        EXPECT_EQ(r->createTime().toLongLong(), 1700000000000);
        EXPECT_EQ(r->creatorCode(), "c1");
        EXPECT_EQ(r->fileContent(), "内容");
        EXPECT_EQ(r->tag(), "浙江省");
        EXPECT_EQ(r->fileCode(), "a");
        // 1700000000 seconds is 22:13:20 on 14 November in UTC; eight hours more give 06:13:20 on
        // the 15th.
        EXPECT_EQ(r->time(), "2023-11-15 06:13:20") << "device time zone (Asia/Shanghai in tests)";
        EXPECT_EQ(r->read().toInt(), 0);
        EXPECT_EQ(r->htmlUrl(), "/html/a.html");
        EXPECT_EQ(r->fileSummary(), "摘要");
        EXPECT_EQ(r->htmlFilterImgUrl(), "/html/a_noimg.html");
        // Of the 14 fields sent these five are dropped, which leaves nine; with the time and read
        // fields that the store adds, the record has eleven.
        const std::pair<const char *, QVariant> missing[] = {{"thumbnailUrl", r->thumbnailUrl()},
                                                             {"inscribe", r->inscribe()},
                                                             {"creatorName", r->creatorName()},
                                                             {"pushSummary", r->pushSummary()},
                                                             {"fileExpandCode", r->fileExpandCode()}};
        // The values must be invalid, that is, not there, and not merely empty. This holds for the
        // fetch's own list too, so a caller sees no field that would be gone after a restart.
        for (const auto &[name, value] : missing)
            EXPECT_FALSE(value.isValid()) << name;
    }
}

TEST_F(KuaiBoStoreTest, UnreadTestCountsAMissingReadAsUnread)
{
    EXPECT_FALSE(KuaiBoStore::hasUnreadMessage()) << "nothing kept";
    auto read = std::make_shared<KuaiBoMessageModel>();
    // One record is marked read and the other never gets a read value. They are written directly
    // to the archive key, so no fetch gives them a default.
    read->setRead(1);
    auto noRead = std::make_shared<KuaiBoMessageModel>();
    defaults().setObject(KuaiBoStore::dataConversion({read}), KuaiBoStore::archiveKey());
    EXPECT_FALSE(KuaiBoStore::hasUnreadMessage());
    defaults().setObject(KuaiBoStore::dataConversion({read, noRead}), KuaiBoStore::archiveKey());
    EXPECT_TRUE(KuaiBoStore::hasUnreadMessage());
    auto textZero = std::make_shared<KuaiBoMessageModel>();
    // A zero kept as text must count as unread too, like a missing value.
    textZero->setRead("0");
    defaults().setObject(KuaiBoStore::dataConversion({read, textZero}), KuaiBoStore::archiveKey());
    EXPECT_TRUE(KuaiBoStore::hasUnreadMessage());
    // Expected to be false even though the archive holds an unread message at this point.
    EXPECT_FALSE(KuaiBoStore::compareToDateTimeInterval());
}

TEST_F(KuaiBoStoreTest, LoadDataMakesUnreadRecordsWithTheirTimeAndKeepsEveryServerField)
{
    const KuaiBoMessageList records = KuaiBoStore::loadData({storedMessage("a", 1700000000000)});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]->read().toInt(), 0);
    EXPECT_EQ(records[0]->time(), "2023-11-15 06:13:20");
    // The thumbnail and the inscription are still here: loadData() keeps what the server sent, and
    // the cut to the archive's fields comes later, on storing.
    EXPECT_EQ(records[0]->thumbnailUrl(), "/img/a.png");
    EXPECT_EQ(records[0]->inscribe(), "市教育局");
    EXPECT_TRUE(KuaiBoStore::loadData({}).isEmpty());
}

// A message whose values are all null has no code and no time: it is kept once, and the
// next fetch asks from the newest message that has a time (or from the start when none has).
TEST_F(KuaiBoStoreTest, AMessageOfNullsIsKeptOnceAndNeverSetsTheStartTime)
{
    // Each key is present with a null value, as a JSON null arrives; that is a different input
    // from the missing code that storedMessage("") makes.
    QVariantMap nulls;
    for (const char *key : {"fileCode", "fileTitle", "createTime", "creatorCode", "fileContent", "tag",
                               "fileSummary", "htmlUrl", "htmlFilterImgUrl"})
        nulls.insert(QString::fromLatin1(key), QVariant::fromValue(nullptr));
    struct Case {
        const char *name;
        QVariantList keptBefore;
        QString startTime; // empty: none sent
    };
    const Case cases[] = {
        {"nothing kept before", {}, QString()},
        {"one timed message kept before", {storedMessage("k", 1700000000000)}, "1700000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without an archive, or the message of nulls from the first case would
        // already be known in the second.
        defaults().removeObjectForKey(KuaiBoStore::archiveKey());
        const int before = int(c.keptBefore.size());
        if (!c.keptBefore.isEmpty()) {
            reply(c.keptBefore);
            fetch();
        }
        reply({nulls});
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            const Outcome out = fetch();
            // Only the first round adds the message. The next two get the same reply and must find
            // it archived, although it has no code to compare.
            EXPECT_EQ(out.status, round == 0 ? KuaiBoFetchNew : KuaiBoFetchNothingNew);
            ASSERT_TRUE(out.list.has_value());
            EXPECT_EQ(out.list->size(), before + 1);
            EXPECT_EQ(defaults().arrayForKey(KuaiBoStore::archiveKey()).size(), before + 1);
            // The first round is left out because its request went out before the message of nulls
            // was kept. From then on that message is in the archive and must not affect the start
            // time: none is sent in the first case, and the time of "k" in the second.
            if (round > 0) {
                EXPECT_EQ(lastForm().contains("startTime"), !c.startTime.isEmpty());
                // With no start time in the form, value() gives an invalid QVariant whose text is
                // empty, so one comparison serves both cases.
                EXPECT_EQ(lastForm().value("startTime").toString(), c.startTime);
            }
        }
    }
}
