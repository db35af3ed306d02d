/*
 * Shows the purchase prompt on the host's view and checks that its labels repeat the values of the
 * given column and that its buttons do no more than tell a delegate. Small delegates record the
 * calls they get, and the tests compare those records with the taps made. The prompt neither
 * closes itself nor sends an order, so each test decides how long it lives.
 */
#include "PaymentScreenTest.h"

#include "model/ColumnModel.h"
#include "payment/BuyTipsAlertView.h"

#include "platform/app/Application.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>

namespace {

using testsupport::ScreenDriver;

// A delegate as the paid-content screens write one; either operation may be left out.
class RecordingDelegate : public QObject, public BuyTipsAlertViewDelegate {
public:
    // With a flag set to false the call still arrives but leaves no entry in its list.
    explicit RecordingDelegate(bool buys = true, bool cancels = true) : m_buys(buys), m_cancels(cancels) {}
    void clickBuyButton(QAbstractButton *button) override
    {
        if (m_buys)
            bought.append(button);
    }
    void clickCancelWithSelf(BuyTipsAlertView *view) override
    {
        if (m_cancels)
            cancelled.append(view);
    }
    // Both lists keep the order of the calls and any repeats, so two taps on one button give two
    // equal entries.
    QList<QAbstractButton *> bought;
    QList<BuyTipsAlertView *> cancelled;

private:
    bool m_buys, m_cancels;
};

// A delegate that implements only the cancel.
class CancelOnlyDelegate : public QObject, public BuyTipsAlertViewDelegate {
public:
    // The buy operation is not overridden, so a buy tap ends in the interface's own body and must
    // leave the counter alone.
    void clickCancelWithSelf(BuyTipsAlertView *) override { ++cancels; }
    int cancels = 0;
};

class BuyTipsAlertViewTest : public PaymentScreenTest {
protected:
    // The prompt as its callers show it: created, delegate set, model set, added to a view.
    BuyTipsAlertView *showPrompt(BuyTipsAlertViewDelegate *delegate, const QVariantMap &column)
    {
        auto *prompt = new BuyTipsAlertView;
        prompt->setDelegate(delegate);
        prompt->setModel(BaseModel::create<ColumnModel>(column));
        // QWidget::setParent() leaves the widget hidden, even if it was visible before, so show()
        // has to come after it.
        prompt->setParent(host->view());
        prompt->show();
        ScreenDriver::settle();
        return prompt;
    }
    // Searches inside the given prompt; the result is null when nothing there has that name or
    // when it is not a push button.
    static QPushButton *button(BuyTipsAlertView *prompt, const char *name)
    {
        return qobject_cast<QPushButton *>(ScreenDriver::findByName(name, prompt));
    }
};

TEST_F(BuyTipsAlertViewTest, ShowsTheNameCostAndBalanceTheCallerGave)
{
    struct Case {
        const char *name;
        QVariantMap column;
        const char *item, *cost, *own;
    };
    // Values appear as given: 9.5 keeps its fraction and the text "12" is accepted like a number.
    // A discount of 16 next to a cost of 20 still shows 20, and missing values show as empty text,
    // not as 0.
    const QList<Case> cases{
        {"balance short of the cost", {{"itemName", "校园安全微课"}, {"INTEGRAL", 20}, {"userScore", 5}}, "校园安全微课", "20", "5"},
        {"balance above the cost", {{"itemName", "看图识物"}, {"INTEGRAL", 16}, {"userScore", 300}}, "看图识物", "16", "300"},
        {"the discount is not shown", {{"itemName", "栏目"}, {"INTEGRAL", 20}, {"DISCOUNT", 16}, {"userScore", 0}}, "栏目", "20", "0"},
        {"fractional points and text", {{"itemName", "栏目"}, {"INTEGRAL", 9.5}, {"userScore", "12"}}, "栏目", "9.5", "12"},
        {"nothing given", {}, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDelegate delegate;
        auto *prompt = showPrompt(&delegate, c.column);
        EXPECT_EQ(prompt->buyItemName()->text(), c.item);
        EXPECT_EQ(prompt->costScore()->text(), c.cost);
        EXPECT_EQ(prompt->ownScore()->text(), c.own);
        EXPECT_TRUE(prompt->costScore()->isVisible());
        // Deleted before the delegate of this round goes out of scope, and so that the next prompt
        // is alone on the host's view.
        delete prompt;
    }

    // What init sets: the whole screen, a shade at 0.8 behind the box.
    RecordingDelegate delegate;
    auto *prompt = showPrompt(&delegate, {});
    EXPECT_EQ(prompt->geometry(), QRect(QPoint(0, 0), platform::Application::sharedApplication().screenSize()));
    auto *shade = qobject_cast<QGraphicsOpacityEffect *>(prompt->backgroundView()->graphicsEffect());
    ASSERT_NE(shade, nullptr);
    EXPECT_DOUBLE_EQ(shade->opacity(), 0.8);
    EXPECT_TRUE(prompt->geometry().contains(prompt->tipsView()->geometry()));
}

TEST_F(BuyTipsAlertViewTest, BothButtonsOnlyReportAndThePromptStays)
{
    RecordingDelegate delegate;
    auto *prompt = showPrompt(&delegate, {{"itemName", "栏目"}, {"INTEGRAL", 20}, {"userScore", 5}});
    // A QPointer turns null when its object is destroyed, so survival can be checked without
    // touching a deleted prompt.
    QPointer<BuyTipsAlertView> alive(prompt);
    ScreenDriver::tap(button(prompt, "buyButton"));
    ASSERT_EQ(delegate.bought.size(), 1);
    EXPECT_EQ(delegate.bought.first(), button(prompt, "buyButton"));
    EXPECT_TRUE(delegate.cancelled.isEmpty());
    ScreenDriver::tap(button(prompt, "cancelButton"));
    // The second tap must be reported as well, which shows that the first one did not disable or
    // close anything.
    ScreenDriver::tap(button(prompt, "cancelButton"));
    ScreenDriver::settle();
    EXPECT_EQ(delegate.cancelled, (QList<BuyTipsAlertView *>{prompt, prompt}));
    EXPECT_EQ(delegate.bought.size(), 1);
    // Neither tap hid or removed it.
    ASSERT_TRUE(alive);
    EXPECT_EQ(prompt->parentWidget(), host->view());
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_TRUE(requestsTo("education", devserver::PayEndpoints::kPointsOrder).isEmpty()) << "the prompt charges nothing";
}

TEST_F(BuyTipsAlertViewTest, AMissingOperationOrAGoneDelegateMakesATapDoNothing)
{
    CancelOnlyDelegate cancelOnly;
    auto *prompt = showPrompt(&cancelOnly, {{"INTEGRAL", 20}, {"userScore", 5}});
    ScreenDriver::tap(button(prompt, "buyButton"));
    EXPECT_EQ(cancelOnly.cancels, 0);
    ScreenDriver::tap(button(prompt, "cancelButton"));
    EXPECT_EQ(cancelOnly.cancels, 1);

    // Created on the heap so that it can be destroyed while the prompt still refers to it.
    auto *gone = new RecordingDelegate;
    prompt->setDelegate(gone);
    EXPECT_EQ(prompt->delegate(), gone);
    delete gone;
    EXPECT_EQ(prompt->delegate(), nullptr) << "held weakly";
    // With the delegate gone these taps must reach nobody; a kept raw pointer would lead them into
    // a destroyed object.
    ScreenDriver::tap(button(prompt, "buyButton"));
    ScreenDriver::tap(button(prompt, "cancelButton"));
    ScreenDriver::settle();
    EXPECT_TRUE(prompt->isVisible());
}

} // namespace
