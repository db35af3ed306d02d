#pragma once

#include "data/ChatStoreReader.h"

#include <QString>
#include <QVariantList>
#include <optional>

// Reads the chat stack's message-archive file (XMPPMessageArchiving.sqlite) directly: the
// recent conversations, one row per chat partner with its latest message.
//
// Results: nothing (std::nullopt) when there is no store file or the statement cannot be
// prepared (a corrupt file); an empty list when the file cannot be opened.
class MUCDataBase : public ChatStoreReader {
public:
    static MUCDataBase *shareDataBase();

    // Every conversation, newest latest message first, each a map of the eight keys Z_PK,
    // Z_ENT, Z_OPT, ZMOSTRECENTMESSAGEOUTGOING, ZMOSTRECENTMESSAGETIMESTAMP, ZBAREJIDSTR,
    // ZMOSTRECENTMESSAGEBODY, ZSTREAMBAREJIDSTR holding the columns' texts (NULL as "").
    std::optional<QVariantList> getAllInfo();
    // Whether some conversation's latest-message time, as text, equals the argument.
    bool chaMessage(const QString &timestampText);
    // Marks the partner's latest message as sent by the user.
    void changeMessage(const QString &bareJid);
    // Removes the partner from the recent conversations.
    void deleteMessageAtIndext(const QString &bareJid);

private:
    MUCDataBase();
};
