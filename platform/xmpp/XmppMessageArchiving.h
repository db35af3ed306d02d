#pragma once

#include "platform/xmpp/XmppJID.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppModule.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <functional>

namespace platform {


// Client-side archiving: every sent and received chat, normal or room message that has a
// body goes into the archive store. A room reflects one's own message back; that copy is
// recognised (by its id, or by coming from one's own nickname) and not archived again.
// Errors, headlines and room invitations are not archived.
//
// A message is filed once whatever brings it, in this run or any later one: live delivery,
// a delivery again (stream management hands over what was not acknowledged once more, also
// after the application was killed), the server's offline store, another device's copy or
// the server's archive. The store knows it by its filing key (its direction, the id its
// sender gave it, XEP-0359's origin id where it has one, and its text) and by the id the
// account's server archive gave it (XEP-0359 stanza-id: a result's own id, or the stanza-id
// a live message carries once the server said its ids are stable), both kept on disk with
// a unique index. A received message is filed at its delay stamp when it has one earlier
// than its arrival (delivered from the server's offline store), else at its arrival; it
// takes the place after the conversation's last message (the order in which the server
// passes messages on), except for the archive's results, which go in the archive's order
// after the result before them (see XmppMessageArchivingStorage::fileMessage). A message the store fails to file is not acknowledged: the connection is dropped at
// once, so the server brings it again to a later session.
//
// What the stream delivers at once is filed as one burst of the store. When the stream is
// about to write anything that may acknowledge it, or goes back to the event loop
// (xmppStreamWillAcknowledge), the burst is handed to the store's thread to be committed and
// the stream's writes are held (XmppStream::holdWrites) until the commit answered: the
// interface thread does not wait for the disk, and no acknowledgement leaves before the
// commit. A burst whose commit fails drops the connection without acknowledging, as a
// failed message does; the server brings its messages again.
//
// Copies the server forwards (read back from its archive, or another device's messages) are
// filed through fileForwarded(), once each: sent when they come from the account itself.
class XmppMessageArchiving : public XmppModule {
    Q_OBJECT
public:
    explicit XmppMessageArchiving(XmppMessageArchivingStorage *storage, QObject *parent = nullptr);

    XmppMessageArchivingStorage *xmppMessageArchivingStorage() const { return m_storage; }
    bool clientSideMessageArchivingOnly() const { return m_clientSideOnly; }
    void setClientSideMessageArchivingOnly(bool on) { m_clientSideOnly = on; }
    // Answers one's own nickname in a room (empty when not known).
    void setRoomNicknameProvider(std::function<QString(const QString &roomBareJid)> provider)
    {
        m_nicknames = std::move(provider);
    }

    // Messages whose id this answers true for are not filed when sent (the outbox filed them
    // when they were handed over).
    void setFiledElsewhere(std::function<bool(const QString &id)> filedElsewhere)
    {
        m_filedElsewhere = std::move(filedElsewhere);
    }

    // Files a message as sent by the account; false when the store failed.
    bool archiveSent(const XmlElement &message, const QString &streamBareJid);
    // The same without waiting for the disk: the stanza's record is made and committed on the
    // store's thread; done(filed) is called on this thread once the commit answered (false
    // when the store failed), at once for a message that is not filed at all.
    void archiveSentLater(const XmlElement &message, const QString &streamBareJid, std::function<void(bool filed)> done);
    // Files the message inside a <forwarded/> element, at its delay stamp, unless it was
    // filed already; false when the store failed (the connection is then dropped). A result
    // of the server's archive gives its archive id (empty when the server gave none): it is
    // placed after the run's previous result of its conversation.
    bool fileForwarded(XmppStream *stream, const XmlElement &forwarded,
                       const std::optional<QString> &archiveId = std::nullopt);
    // Moves the account's archive checkpoint in the commit of the burst that holds the page's
    // results (one is opened when none is); false when the store refuses.
    bool fileCheckpoint(const QString &streamBareJid, const QString &archiveId);
    // A new reading of the server's archive begins. From the checkpoint (the archive's id
    // of the last result filed for the account streamBareJid), its first result of that
    // result's conversation goes right after it; the first of every other conversation goes
    // by its time.
    void beginArchiveRun(const QString &streamBareJid = QString(), const QString &checkpoint = QString());
    // Whether the stanza-id the account's server puts on a live message is believed (the
    // server said it gives stable ids); otherwise anyone could name one to hide a message.
    void setStanzaIdsTrusted(bool trusted) { m_stanzaIdsTrusted = trusted; }

    void xmppStreamDidReceiveMessage(XmppStream *, const XmlElement &message) override;
    void xmppStreamDidSendMessage(XmppStream *, const XmlElement &message) override;
    void xmppStreamWillAcknowledge(XmppStream *) override;

    // How far before the latest filed message a catch-up that has no checkpoint reads the
    // server's archive again: beyond the server's ten-minute hold of an unacknowledged
    // session, whose messages may have been filed without reaching the server's archive yet.
    static constexpr qint64 kRedeliveryWindowMs = 15 * 60 * 1000;

private:
    static bool isArchivable(const XmlElement &message);
    // The store's record of one message of the conversation with peer (its whole text and
    // the digest of its body: a large stanza makes it on the store's thread).
    static XmppArchivedMessage record(const QString &stream, const XmlElement &m, const XmppJID &peer, bool outgoing,
                                      qint64 time, const QString &stanzaId);
    // Where a sent message is filed (a room's message is remembered, so its reflection is
    // not filed again); nothing for an address that is not valid.
    std::optional<XmppJID> sentTo(const XmlElement &m);
    // Files one message of the conversation with peer unless the store has it already.
    bool file(const QString &stream, const XmlElement &m, const XmppJID &peer, bool outgoing, qint64 time,
              const QString &stanzaId, XmppMessageArchivingStorage::Cursor after = nullptr);
    // The archive run's last result in the conversation with peer, shared with the store.
    XmppMessageArchivingStorage::Cursor cursor(const QString &peer);
    // The stanza-id the account's server archive gave a live message, when believed.
    QString trustedStanzaId(const XmlElement &m, const QString &account) const;
    static void refuse(XmppStream *stream);
    // Files what follows in the store's burst until keepBurst(); a delivery that no stream
    // run follows (an injected stanza) is kept from the event loop.
    void openBurst();
    void keepBurst(XmppStream *stream);
    XmppMessageArchivingStorage *m_storage;
    bool m_clientSideOnly = true;
    std::function<QString(const QString &)> m_nicknames;
    QSet<QString> m_sentRoomMessageIds;
    std::function<bool(const QString &)> m_filedElsewhere;
    // The archive run's last result in each conversation (by peer).
    QHash<QString, XmppMessageArchivingStorage::Cursor> m_archiveCursors;
    bool m_stanzaIdsTrusted = false;
    bool m_keepQueued = false;
};

} // namespace platform
