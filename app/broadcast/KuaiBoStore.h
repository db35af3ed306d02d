#pragma once

#include "broadcast/KuaiBoMessageModel.h"

#include <QList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

using KuaiBoMessageList = QList<std::shared_ptr<KuaiBoMessageModel>>;

enum KuaiBoFetchStatus {
    KuaiBoFetchNew = 0,       // new messages arrived and were kept: the whole kept list
    KuaiBoFetchFailed = 1,    // the request failed: nothing
    KuaiBoFetchNothingNew = 2, // nothing new: the kept list
    KuaiBoFetchNothing = 3,   // nothing new and nothing kept: nothing
};

// The quick-broadcast fetch and its archive ("kuaiboMessageArry" in the user defaults,
// oldest first). Class operations only. The archive is decoded once and kept in memory
// for as long as the user defaults hold the same list (any other writer of the key makes
// the next call decode again); the records handed out are those kept, so they change only
// through the operations here. Appending or marking read writes the changed entries alone.
class KuaiBoStore {
public:
    using Block = std::function<void(const std::optional<KuaiBoMessageList> &list, KuaiBoFetchStatus status)>;

    KuaiBoStore() = delete;

    static QString archiveKey() { return QStringLiteral("kuaiboMessageArry"); }

    // Posts the tags and the newest kept creation time; the block runs on the main thread.
    static QNetworkReply *requestMessageWithBlock(Block block);
    // One record for each dictionary of the list, in order; other values are passed over.
    static KuaiBoMessageList loadData(const QVariantList &messages);
    // Appends records whose message is not archived yet and saves; answers the kept list.
    static KuaiBoMessageList processKuaiBoMessage(const KuaiBoMessageList &records);
    // The kept list, or nothing when no message was ever kept.
    static std::optional<KuaiBoMessageList> returnLastMessageArry();
    static QVariantList dataConversion(const KuaiBoMessageList &records);
    static KuaiBoMessageList dataRestore(const QVariantList &archives);
    static bool hasUnreadMessage();
    static bool compareToDateTimeInterval() { return false; }

    // Marks the message read in the archive as it is now (every archived message with its
    // fileCode, or the record itself) and saves; when the archive has no such message, the
    // shown list is saved with the mark. Answers the list saved.
    static KuaiBoMessageList markRead(const std::shared_ptr<KuaiBoMessageModel> &item,
                                      const KuaiBoMessageList &shown);

    // The records of the list that are not archived yet, also not repeated within the list:
    // a message is known by its fileCode, one without a fileCode by its archived content.
    static KuaiBoMessageList onlyNew(const KuaiBoMessageList &kept, const KuaiBoMessageList &incoming);
};
