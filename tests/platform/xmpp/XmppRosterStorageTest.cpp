// The roster store at a login: the roster replaced, then a presence from every contact online,
// all on the interface thread. The presences may not wait for the disk there, and what they
// wrote is in the file for the application's other readers once the turn has ended.
#include "platform/xmpp/XmppRosterStorage.h"

#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteWalIndex.h"
#include "platform/xmpp/ChatStoreSchema.h"
#include "platform/xmpp/XmlElement.h"

#include "support/HomeTest.h"
#include "support/Wait.h"

#include <QList>
#include <QString>

namespace {

using XmppRosterStorageTest = testsupport::HomeTest;

const QString kMe = QStringLiteral("me@anlan.local");

QString contact(int i) { return QStringLiteral("c%1@anlan.local").arg(i); }

QList<platform::XmlElement> rosterOf(int n)
{
    QList<platform::XmlElement> items;
    for (int i = 0; i < n; ++i) {
        platform::XmlElement item(QStringLiteral("item"));
        item.setAttribute(QStringLiteral("jid"), contact(i));
        item.setAttribute(QStringLiteral("subscription"), QStringLiteral("both"));
        platform::XmlElement group(QStringLiteral("group"));
        group.setText(i % 2 ? QStringLiteral("教师") : QStringLiteral("学校办公室"));
        item.addChild(group);
        items << item;
    }
    return items;
}

// The contacts online in the file, read as the application's other readers read it.
int onlineInTheFile()
{
    auto c = platform::SqliteConnection::open(platform::ChatStoreSchema::rosterPath(),
                                              platform::SqliteConnection::Mode::ReadOnly);
    if (!c)
        return -1;
    auto q = c->prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ZSECTIONNUM = 0")
                            .arg(platform::ChatStoreSchema::rosterUserTable()));
    return q && q->step() == platform::SqliteStatement::Step::Row ? int(q->integer(0)) : -1;
}

TEST_F(XmppRosterStorageTest, ALoginsPresencesAreCommittedTogetherWithoutWaitingForTheDisk)
{
    constexpr int kContacts = 40;
    constexpr int kOnline = 30;
    auto &store = platform::XmppRosterStorage::sharedInstance();
    ASSERT_TRUE(store.replaceRoster(kMe, rosterOf(kContacts)));
    const int syncsBefore = platform::SqliteWalIndex::syncsOnThisThread();
    for (int i = 0; i < kOnline; ++i)
        ASSERT_TRUE(store.setAvailable(kMe, contact(i), true));
    EXPECT_EQ(store.userForJID(contact(0), kMe)->sectionNum, 0) << "the store reads its own presences at once";
    // The presences of the turn are committed at its end.
    ASSERT_TRUE(testsupport::waitFor([] { return onlineInTheFile() == kOnline; })) << onlineInTheFile();
    store.setAvailable(kMe, contact(0), false);
    ASSERT_TRUE(testsupport::waitFor([] { return onlineInTheFile() == kOnline - 1; })) << onlineInTheFile();
    EXPECT_EQ(platform::SqliteWalIndex::syncsOnThisThread() - syncsBefore, 0)
        << "the calling thread waited for the disk";
    EXPECT_EQ(store.users(kMe).size(), kContacts);
}

} // namespace
