#pragma once

#include "account/AdviceModel.h"

#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

class QNetworkReply;

using AdviceModelList = QList<std::shared_ptr<AdviceModel>>;

// The advice board's requests: the list page and the topic on the main site, the new advice
// on the office server. Class operations only.
class AdviceStore {
public:
    AdviceStore() = delete;
    static constexpr int kPageSize = 30;

    using ListBlock = std::function<void(const AdviceModelList &models, int unused)>;
    using FailureBlock = std::function<void()>;
    using TopicBlock = std::function<void(const QVariant &reply)>;
    using SendBlock = std::function<void(bool accepted)>;

    // Adds "pageSize" = 30 to `params` (the caller's own dictionary) and asks for that
    // page. The block gets the page's records and 0; a failure (no reply, or a reply that
    // is not a dictionary) calls `failure` instead, so the caller can end its waiting.
    static QNetworkReply *requestMessageWithParams(QVariantMap &params, ListBlock block, FailureBlock failure = {});
    // The parsed reply, or nothing on failure.
    static QNetworkReply *getTopicWithBlock(TopicBlock block);
    // YES when the reply's "result" read as an integer is non-zero; NO otherwise and on failure.
    static QNetworkReply *sendAvdice(const QVariantMap &params, SendBlock block);
    // One record per advice dictionary, in order, each with `time` set from `createTime`
    // as "yyyy-MM-dd HH:mm:ss" in the device's time zone; empty for anything not a list.
    static AdviceModelList processData(const QVariant &rows);
    // The display form of a creation time in milliseconds since 1970.
    static QString timeText(const QVariant &createTime);

    static QString listPath() { return QStringLiteral("/advice/getAdvicePaginationToInterface.action"); }
    static QString topicPath() { return QStringLiteral("/topic/getTheOneTopic.action"); }
    static QString sendPath() { return QStringLiteral("/advice/addAdviceToInterface.action"); }
};
