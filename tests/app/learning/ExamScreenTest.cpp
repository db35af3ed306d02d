/*
 * Gives the exam screen tests two blocking steps: storing a user's place and role on the server,
 * and waiting until a request has arrived and the screen is free again. Both poll through waitFor,
 * so asynchronous replies are in before a test reads the outcome.
 */
#include "ExamScreenTest.h"

#include "data/DOVDataService.h"

#include "platform/ui/ProgressHUD.h"

#include <QJsonDocument>
#include <QJsonObject>

void ExamScreenTest::setLocation(const QString &userCode)
{
    bool done = false;
    QVariant reply;
    DOVDataService::requestWithURL(QStringLiteral("/retailusermanager/updateUserExamRoleToInterface.action"),
                                   {{"userCode", userCode}, {"province", "浙江省"}, {"city", "杭州市"}, {"district", "西湖区"},
                                    {"examRole", "1"}, {"schoolName", "西湖小学"}, {"organizationCode", "ORG1"}},
                                   QStringLiteral("POST"), [&](const QVariant &r) {
                                       reply = r;
                                       done = true;
                                   });
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }));
    // An answer alone is not enough; a result other than 1 fails the set-up here, before a screen
    // test can stumble over it.
    ASSERT_EQ(reply.toMap().value("result").toInt(), 1);
}

::testing::AssertionResult ExamScreenTest::waitForReply(const char *path, int before)
{
    // Compares with the count the caller took before acting, so earlier requests to the same path
    // don't end the wait.
    const bool asked = testsupport::waitFor([&] { return requestsTo(path).size() > before; });
    const auto busy = [] {
        QList<platform::ProgressHUD *> out;
        for (auto *hud : testsupport::ScreenDriver::overlays())
            if (hud->mode() != platform::ProgressHUD::Mode::Text)
                out.append(hud);
        return out;
    };
    // The overlay goes once the completion has run.
    if (asked && testsupport::waitFor([&] { return busy().isEmpty(); }))
        return ::testing::AssertionSuccess();

    // Say what was asked and what still covers the screen, so a failure points at its cause.
    auto failure = ::testing::AssertionFailure();
    failure << (asked ? "the overlay stayed up" : "no request came") << "; " << path << " was asked "
            << requestsTo(path).size() << " times, " << before << " before the wait:";
    for (const devserver::Request &r : requestsTo(path))
        failure << "\n  " << r.timeMs << " " << QJsonDocument(QJsonObject::fromVariantMap(r.query)).toJson(QJsonDocument::Compact).toStdString();
    for (auto *hud : busy()) {
        failure << "\n  overlay \"" << hud->labelText().toStdString() << "\" over";
        for (QWidget *w = hud->parentWidget(); w; w = w->parentWidget())
            failure << " " << w->metaObject()->className() << "(" << w->objectName().toStdString() << ")";
    }
    return failure;
}
