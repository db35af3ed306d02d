#pragma once

#include "MailTest.h"

#include "office/mail/DidCollectMessageViewController.h"
#include "office/mail/DidDeleteViewController.h"
#include "office/mail/DidSendMessageViewController.h"
#include "model/JsonValue.h"

#include "platform/ui/ViewTag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The folders the inbox's menu opens (sent, collected, trash), logged in as member01.
class MailFoldersTest : public MailTest {
public:
    enum MenuRow { Sent = 1, Collected = 2, Trash = 3 };

protected:
    void SetUp() override
    {
        MailTest::SetUp();
        storeLogin();
    }

    // Opens the office and, from the inbox's menu, the folder of that row; waits for the
    // folder's first two list requests. `beforeOpening` runs once the inbox has its demo page.
    template <typename Screen>
    Screen *openFolder(MenuRow row, const std::function<void()> &beforeOpening = {})
    {
        openOffice();
        if (!waitForRows(10))
            return nullptr;
        if (beforeOpening)
            beforeOpening();
        const int before = int(mailRequests(devserver::MailEndpoints::kList).size());
        testsupport::ScreenDriver::tap(inbox->navigationItem()->rightBarButtonItem()->button());
        testsupport::ScreenDriver::tapRow(inbox->popMenu()->tableView(), {0, int(row)});
        testsupport::ScreenDriver::settle();
        if (!waitForMailRequests(devserver::MailEndpoints::kList, before + 2))
            return nullptr;
        return qobject_cast<Screen *>(topScreen());
    }

    // The mail codes a state change named.
    static QStringList refsOf(const devserver::Request &r)
    {
        QStringList codes;
        for (const auto &v : QJsonDocument::fromJson(r.form.value("fileCodeArr").toString().toUtf8()).array())
            codes << v.toObject().value("fileCode").toString();
        return codes;
    }
    static QStringList codesOf(const FileModelList &rows)
    {
        QStringList codes;
        for (const auto &m : rows)
            codes << JsonValue::text(m->fileCode());
        return codes;
    }
    // Ten-row pages X<from>... of one folder's mails.
    static QVariantList rowsOf(int from, int count, const QString &type = QStringLiteral("S"))
    {
        QVariantList rows;
        for (int i = from; i < from + count; ++i)
            rows << QVariantMap{{"fileCode", QStringLiteral("X%1").arg(i)}, {"fileType", type}, {"fileTitle", QStringLiteral("t%1").arg(i)},
                                {"isreaded", "1"}, {"createTime", 1767225600000.0}};
        return rows;
    }
    // Serves `total` mails ten a page at the list path.
    void serveMails(int total, const QString &type = QStringLiteral("S"))
    {
        server().setHandler("oa", "GET", devserver::MailEndpoints::kList, [total, type](const devserver::Request &r) {
            const int page = r.query.value("pageNumber").toInt();
            const int from = (page - 1) * 10;
            return devserver::Reply::json(
                QVariantMap{{"rows", page >= 1 && from < total ? rowsOf(from, qMin(10, total - from), type) : QVariantList{}}});
        });
    }
    QList<int> listPages()
    {
        QList<int> out;
        for (const auto &r : mailRequests(devserver::MailEndpoints::kList))
            out << r.query.value("pageNumber").toInt();
        return out;
    }
    static QPushButton *barButton(QWidget *bar, int tag)
    {
        return qobject_cast<QPushButton *>(platform::ViewTag::viewWithTag(bar, tag));
    }
};
