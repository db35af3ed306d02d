// The test support's note of what was shown for a moment: what a test that cannot catch a toast
// on screen counts on, so it must neither miss a toast that came and went nor count one that
// came before it was asked.
#include "support/HomeTest.h"
#include "support/ScreenDriver.h"
#include "support/ShownTexts.h"

#include "platform/app/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

using platform::ProgressHUD;
using testsupport::ScreenDriver;
using testsupport::ShownTexts;

namespace {

class ShownTextsTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        clock = &useManualScheduler();
        auto *root = new platform::ViewController;
        ScreenDriver::show(root);
        view = root->view();
    }
    // A toast as the screens make one: its text set, then shown, gone by itself 1.5 s later.
    ProgressHUD *toast(const QString &text, QWidget *on)
    {
        auto *hud = new ProgressHUD(on);
        hud->setObjectName("textToast");
        hud->setMode(ProgressHUD::Mode::Text);
        hud->setLabelText(text);
        hud->setRemoveFromSuperViewOnHide(true);
        hud->show(true);
        hud->hide(false, 1500);
        return hud;
    }
    platform::ManualScheduler *clock = nullptr;
    QWidget *view = nullptr;
};

} // namespace

TEST_F(ShownTextsTest, AToastThatCameAndWentIsNotedAndAnOverlaysLaterTextToo)
{
    ShownTexts shown;
    toast("分享成功", view);
    clock->advance(1500);
    ScreenDriver::settle();
    ASSERT_TRUE(ScreenDriver::overlays(view).isEmpty()) << "the toast did not go";
    EXPECT_TRUE(shown.waitForOverlay("分享成功"));
    EXPECT_EQ(shown.toasts(), QStringList{"分享成功"});

    // An icon toast's and a busy overlay's text is set once they show.
    ProgressHUD *icon = ProgressHUD::showHUDAddedTo(view, false);
    icon->setObjectName("iconToast");
    icon->setLabelText("提交成功");
    ProgressHUD *busy = ProgressHUD::showHUDAddedTo(view, false);
    busy->setLabelText("加载中...");
    EXPECT_EQ(shown.overlayTexts(), (QStringList{"分享成功", "提交成功", "加载中..."}));
    EXPECT_EQ(shown.toasts(), (QStringList{"分享成功", "提交成功"})) << "a busy overlay is no toast";
}

TEST_F(ShownTextsTest, WhatCameBeforeTheMarkOrOutOfSightIsNotCounted)
{
    ShownTexts shown;
    toast("分享成功", view);
    shown.mark();
    // Still on screen, but shown before the mark.
    ASSERT_EQ(ScreenDriver::overlayTexts(view), QStringList{"分享成功"});
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(shown.waitForOverlay("分享成功", 300));
    EXPECT_GE(waited.elapsed(), 300) << "the wait did not wait";

    // Text set while an overlay is hidden, and an overlay on a view nobody sees.
    auto *hidden = new ProgressHUD(view);
    hidden->setLabelText("未显示");
    QWidget unseen;
    toast("看不见", &unseen);
    auto *alert = new platform::AlertView("已收藏", QString(), nullptr, QString(), {});
    alert->show();
    ScreenDriver::settle();
    EXPECT_EQ(shown.overlayTexts(), QStringList());
    EXPECT_EQ(shown.alertTitles(), QStringList{"已收藏"});
    EXPECT_TRUE(shown.waitForAlert("已收藏"));
    EXPECT_FALSE(shown.waitForAlert("已下载", 100));
    alert->dismissWithClickedButtonIndex(-1, false);
}
