#include "platform/xmpp/XmppMessageArchivingStorage.h"

#include "support/HomeTest.h"

using platform::XmppArchivedMessage;
using platform::XmppMessageArchivingStorage;

namespace {

using XmppMessageArchivingStorageTest = testsupport::HomeTest;

XmppArchivedMessage incoming(const QString &peer, const QString &body, qint64 timestampMs)
{
    XmppArchivedMessage m;
    m.bareJidStr = peer;
    m.body = body;
    m.timestampMs = timestampMs;
    m.streamBareJidStr = QStringLiteral("me@anlan.local");
    return m;
}

// A live message is stamped by the local clock in milliseconds; one delivered from the
// server's offline store carries the server's stamp in whole seconds.
TEST_F(XmppMessageArchivingStorageTest, ContactShowsTheLaterArrivalWithinTheSameSecond)
{
    struct Case {
        const char *name;
        qint64 liveMs;
        qint64 storedMs;
        QString expectedBody;
        QStringList expectedOrder;
    };
    const Case cases[] = {
        {"stored stamp in the same second, arriving later", 1700000000700, 1700000000000, "stored",
         {"live", "stored"}},
        {"stored stamp in the same second, exact", 1700000000000, 1700000000000, "stored", {"live", "stored"}},
        {"stored stamp a second earlier stays older", 1700000001700, 1700000000000, "live", {"stored", "live"}},
        {"stored stamp a second later", 1700000000700, 1700000001000, "stored", {"live", "stored"}},
    };
    XmppMessageArchivingStorage storage;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString peer = QStringLiteral("peer%1@anlan.local").arg(++n);
        ASSERT_TRUE(storage.archiveMessage(incoming(peer, "live", c.liveMs)));
        ASSERT_TRUE(storage.archiveMessage(incoming(peer, "stored", c.storedMs)));

        bool found = false;
        for (const auto &contact : storage.contacts()) {
            if (contact.bareJidStr != peer)
                continue;
            found = true;
            EXPECT_EQ(contact.mostRecentMessageBody, c.expectedBody);
        }
        EXPECT_TRUE(found);
        QStringList order;
        for (const auto &m : storage.messages(peer))
            order.append(m.body);
        EXPECT_EQ(order, c.expectedOrder);
    }
}

} // namespace
