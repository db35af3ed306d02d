#include "platform/xmpp/XmppOutboxFile.h"

#include "platform/db/SqliteConnection.h"
#include "platform/xmpp/ChatStoreSchema.h"

#include "support/HomeTest.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using XmppOutboxFileTest = testsupport::HomeTest;

// A refusal is written in the commit that lets its message go, and read back by the next run;
// a file of an earlier version (its messages' table alone, without the times and the filing
// marks of later ones) opens with its waiting messages and takes refusals too.
TEST_F(XmppOutboxFileTest, ARefusalLeavesTheOutboxAndIsReadBackAlsoFromAFileOfAnEarlierVersion)
{
    struct Case {
        const char *name;
        bool earlierVersion;
    };
    const Case cases[] = {{"a file of this version", false}, {"a file of an earlier version", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = platform::ChatStoreSchema::outboxPath();
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (c.earlierVersion) {
            auto old = platform::SqliteConnection::open(path);
            ASSERT_TRUE(old);
            ASSERT_TRUE(old->executeScript("CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                                           "id TEXT NOT NULL UNIQUE, stanza TEXT NOT NULL); "
                                           "INSERT INTO outbox (id, stanza) VALUES ('m-1', '<message id=\"m-1\"/>'), "
                                           "('m-2', '<message id=\"m-2\"/>')"));
        }
        {
            platform::XmppOutboxFile file(path);
            if (!c.earlierVersion) {
                ASSERT_TRUE(file.insert("m-1", "<message id='m-1'/>", 1));
                ASSERT_TRUE(file.insert("m-2", "<message id='m-2'/>", 2));
            }
            ASSERT_EQ(file.readAll().size(), 2);
            EXPECT_TRUE(file.readRefused().isEmpty());
            ASSERT_TRUE(file.refuse("m-1", "service-unavailable"));
            file.close();
        }
        platform::XmppOutboxFile next(path);
        const QList<platform::XmppOutboxFile::Row> rows = next.readAll();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().id, "m-2");
        const QHash<QString, QString> refused = next.readRefused();
        EXPECT_EQ(refused, (QHash<QString, QString>{{"m-1", "service-unavailable"}}));
        next.close();
    }
}

} // namespace
