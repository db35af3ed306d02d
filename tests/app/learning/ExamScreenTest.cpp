#include "ExamScreenTest.h"

#include "data/DOVDataService.h"

#include "platform/ui/ProgressHUD.h"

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
    ASSERT_EQ(reply.toMap().value("result").toInt(), 1);
}

bool ExamScreenTest::waitForReply(const char *path, int before)
{
    if (!testsupport::waitFor([&] { return requestsTo(path).size() > before; }))
        return false;
    // The overlay goes once the completion has run.
    return testsupport::waitFor([] {
        for (auto *hud : testsupport::ScreenDriver::overlays())
            if (hud->mode() != platform::ProgressHUD::Mode::Text && hud->isVisible())
                return false;
        return true;
    });
}
