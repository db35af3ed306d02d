/*
 * Checks how a scrolling form moves a field clear of the on-screen keyboard. SetUp builds a form
 * 504 high over content 1200 high, with one line edit in it. The tests post the keyboard's
 * notifications themselves, tell the helper that the field began editing, and read the form's
 * content offset. The helper learns the keyboard's height from the frame posted, so a show has to
 * come after the helper is made and before editing begins. Whether the keyboard is on screen is a
 * static setting of Keyboard, which SetUp turns on.
 */
#include "support/HomeTest.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/ScrollView.h"

#include <QLineEdit>
#include <QPointer>

using platform::Keyboard;
using platform::KeyboardAvoidance;
using platform::ScrollView;

namespace {

class KeyboardAvoidanceTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        useManualScheduler(); // the form's scrolling is instant
        Keyboard::setOnScreen(true); // the layouts of a device that types on its screen
        form = new ScrollView(&screen);
        form->setGeometry(0, 0, 320, 504);
        form->setContentSize(QSize(320, 1200));
        field = new QLineEdit(form->contentView());
    }
    // An empty map makes a show that carries no frame.
    void keyboardShows(const QVariantMap &userInfo)
    {
        platform::NotificationCenter::defaultCenter().postNotificationName(Keyboard::willShowNotification(), {},
                                                                           userInfo);
    }
    QWidget screen;
    ScrollView *form = nullptr;
    QLineEdit *field = nullptr;
};

TEST_F(KeyboardAvoidanceTest, AFieldThatTheKeyboardWouldCoverScrollsByItsOvershootAndTheExtra)
{
    struct Case {
        const char *name;
        // In the sums below the three numbers are the visible height, the room the field's line
        // takes, and the extra scroll. The overshoot is top + line + keyboard - visible height;
        // the extra is added only when that is above zero. The field line at 258 gives 258 + 30 +
        // 216 - 504 = 0 and stays.
        KeyboardAvoidance::Layout layout;
        int fieldTop;
        int keyboardHeight; // 0: no frame in the notification
        int expectedOffset;
    };
    const Case cases[] = {
        // 200 + 60 + 400 - 504 = 156 over: 156 + 100.
        {"login form, tall keyboard", {504, 60, 100}, 200, 400, 256},
        // 200 + 60 + 216 - 504 < 0: stays.
        {"login form, keyboard of the default height", {504, 60, 100}, 200, 0, 0},
        // 334 + 30 + 216 - 504 = 76 over: 76 + 80.
        {"registration form, low field", {504, 30, 80}, 334, 0, 156},
        {"registration form, high field", {504, 30, 80}, 12, 300, 0},
        // Exactly at the keyboard's edge is not over.
        {"field line ending on the keyboard", {504, 30, 80}, 258, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form->setContentOffset(QPoint(0, 0));
        // A new helper starts at the default height, so the 400 of the first case does not reach
        // the second, which posts no frame.
        auto *avoidance = new KeyboardAvoidance(form, c.layout, &screen);
        if (c.keyboardHeight > 0)
            keyboardShows({{Keyboard::frameEndKey(), QRect(0, 568 - c.keyboardHeight, 320, c.keyboardHeight)}});
        EXPECT_EQ(avoidance->keyboardHeight(), c.keyboardHeight > 0 ? c.keyboardHeight : Keyboard::kHeight);
        field->setGeometry(10, c.fieldTop, 300, 36);
        avoidance->fieldDidBeginEditing(field);
        EXPECT_EQ(form->contentOffset(), QPoint(0, c.expectedOffset));
        // Parented to the screen, it would otherwise live on and hear the next case's frame too.
        delete avoidance;
    }

    // Without an on-screen keyboard (the desktop) nothing needs to clear it: the field stays.
    Keyboard::setOnScreen(false);
    form->setContentOffset(QPoint(0, 0));
    auto *avoidance = new KeyboardAvoidance(form, {504, 30, 80}, &screen);
    EXPECT_EQ(avoidance->keyboardHeight(), 0);
    // A keyboard of 216 would put this field 460 + 30 + 216 - 504 = 202 over. At height 0 the sum
    // is -14, so the form stays.
    field->setGeometry(10, 460, 300, 36);
    avoidance->fieldDidBeginEditing(field);
    EXPECT_EQ(form->contentOffset(), QPoint(0, 0));
}

TEST_F(KeyboardAvoidanceTest, AShowWithoutAFrameKeepsTheHeightAndAHideReturnsTheFormToItsTop)
{
    KeyboardAvoidance avoidance(form, {504, 60, 100}, nullptr);
    keyboardShows({{Keyboard::frameEndKey(), QRect(0, 268, 320, 300)}});
    // This second show names no frame, so the 300 from the first has to remain and not fall back
    // to the default.
    keyboardShows({});
    EXPECT_EQ(avoidance.keyboardHeight(), 300);
    field->setGeometry(10, 300, 300, 36);
    avoidance.fieldDidBeginEditing(field);
    // 156 over plus the extra 100 makes 256, so the hide below has a real offset to undo.
    EXPECT_EQ(form->contentOffset(), QPoint(0, 300 + 60 + 300 - 504 + 100));
    platform::NotificationCenter::defaultCenter().postNotificationName(Keyboard::willHideNotification());
    EXPECT_EQ(form->contentOffset(), QPoint(0, 0));
}

TEST_F(KeyboardAvoidanceTest, AGoneHelperFollowsTheKeyboardNoLonger)
{
    QPointer<KeyboardAvoidance> avoidance = new KeyboardAvoidance(form, {504, 60, 100}, &screen);
    // Counted while the helper lives and compared with one less, not with zero, because others may
    // observe the same notification.
    const int observers = platform::NotificationCenter::defaultCenter().observerCount(Keyboard::willHideNotification());
    delete avoidance.data();
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(Keyboard::willHideNotification()),
              observers - 1);
}

} // namespace
