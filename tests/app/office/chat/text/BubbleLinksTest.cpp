/*
 * Presses, moves and lifts a finger on a bubble whose text holds a web address, and checks which
 * links open and which touches pass through. The fixture first finds where the link lies by
 * probing the view, and the tests derive their touch points from that span instead of fixed
 * positions. Opened addresses are read from the application's record, and touches the bubble lets
 * through are counted by a widget behind it. Delegates, custom links and phone numbers are tried
 * on the same kind of text.
 */
#include "office/chat/text/BubbleTextView.h"
#include "office/chat/text/BubbleTextViewDelegate.h"

#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include "platform/app/Application.h"
#include "platform/ui/Fonts.h"

#include <QMouseEvent>
#include <gtest/gtest.h>
#include <limits>

namespace {

using testsupport::ScreenDriver;

// The address takes up characters 4 to 33, with plain text on both sides for touches that must
// miss it.
const QString kText = QStringLiteral("see http://example.com/a/long/page now");
const QUrl kUrl(QStringLiteral("http://example.com/a/long/page"));

platform::AttributedString plainLinks(const QString &text)
{
    platform::TextAttributes a;
    a.font = platform::Fonts::system(16);
    return platform::AttributedString(text, a);
}

// The record grows over a test, so a check on one tap among several compares sizes before and
// after.
QList<QUrl> opened() { return platform::Application::sharedApplication().openedURLs(); }

// Takes presses for what lies behind a bubble.
class Behind : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;
    int releases = 0;

protected:
    // Not passing the event on to QWidget leaves it accepted, so it stops here and does not go up
    // to the host.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

// Keeps the address it was asked about, so a test can tell a refusal from a tap that never reached
// the delegate.
class Refusing : public BubbleTextViewDelegate {
public:
    bool respondsToShouldFollowLink() const override { return true; }
    bool attributedLabel(BubbleTextView *, const platform::TextCheckingResult &link) override
    {
        asked.append(link.url);
        return false;
    }
    QList<QUrl> asked;
};

// Sets the underline through the pointer as well as returning a colour, so both answers can be
// checked apart from the view's own settings.
class Tinting : public BubbleTextViewDelegate {
public:
    bool respondsToColorForLink() const override { return true; }
    QColor colorForLink(const platform::TextCheckingResult &, int *underline) override
    {
        *underline = 1;
        return QColor(Qt::red);
    }
};

// A bubble on one line in a window, over a widget that records what reaches it, with the
// span of x where the link lies on the line's middle.
class BubbleLinksTest : public testsupport::HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(360, 120);
        // Created before the bubble: of two siblings, Qt stacks the later one on top.
        behind = new Behind(host.get());
        behind->setGeometry(0, 0, 360, 120);
        view = new BubbleTextView(host.get());
        view->setAttributedText(plainLinks(kText));
        const QSizeF size = view->sizeThatFits(QSizeF(340, std::numeric_limits<float>::max()));
        view->setGeometry(10, 10, int(size.width()), int(size.height()));
        host->show();
        ScreenDriver::activateWindow();
        ScreenDriver::settle();
        y = view->height() / 2;
        // Probes each x at half height. linkFrom keeps the first hit and linkTo the last, both
        // inside the link.
        for (int x = 0; x < view->width(); ++x) {
            if (view->linkAtPoint(QPointF(x, y))) {
                if (linkFrom < 0)
                    linkFrom = x;
                linkTo = x;
            }
        }
        // Leaves room for the cases that press 20 in and move 12 on, to 32. With no link found
        // both ends are -1, the difference is 0, and the test body is not run.
        ASSERT_GT(linkTo - linkFrom, 60) << "the link spans " << linkFrom << " to " << linkTo;
    }
    void TearDown() override
    {
        // The host deletes the bubble and the widget behind it as its children, so both pointers
        // are dead from here on; this happens before the base class tears down.
        host.reset();
        HomeTest::TearDown();
    }

    std::unique_ptr<QWidget> host;
    Behind *behind = nullptr;
    BubbleTextView *view = nullptr;
    int y = 0;
    int linkFrom = -1;
    int linkTo = -1;
};

// A lift opens the link if the finger moved less than 10 points, even when it ends off the link,
// or if it is still on the same link however far it moved within it.
TEST_F(BubbleLinksTest, ATapOnALinkOpensItByTheStillRuleOrTheSameLinkAtTheLift)
{
    struct Case {
        const char *name;
        int pressX;      // from the link's start (negative: from its end)
        int dx;          // how far the finger moves before it lifts
        bool liftOnLink;
        bool opens;
    };
    const Case cases[] = {
        {"a still tap", 20, 0, true, true},
        {"lifted 12 points away on the same link", 20, 12, true, true},
        {"lifted 12 points away on plain text", -2, 12, false, false},
        {"moved under 10 points, lifted just off the link", -1, 6, false, true},
        {"moved back 12 points onto plain text", 5, -12, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Negative values count back from one past the link's last x: -1 presses on linkTo itself,
        // and moving 6 then lifts at linkTo + 6, off the link.
        const int from = c.pressX >= 0 ? linkFrom + c.pressX : linkTo + 1 + c.pressX;
        const int to = from + c.dx;
        // Confirms that the lift point lies where the case claims; with another font width the
        // case could otherwise test something else unnoticed.
        ASSERT_EQ(view->linkAtPoint(QPointF(to, y)).has_value(), c.liftOnLink);
        const qsizetype before = opened().size();
        ScreenDriver::pressAt(view, QPoint(from, y));
        ASSERT_TRUE(view->activeLink().has_value());
        EXPECT_EQ(view->activeLink()->url, kUrl);
        ScreenDriver::moveTo(view, QPoint(to, y));
        ScreenDriver::releaseAt(view, QPoint(to, y));
        // The held link is let go at the lift whether or not it opens.
        EXPECT_FALSE(view->activeLink().has_value());
        EXPECT_EQ(opened().size() - before, c.opens ? 1 : 0);
        if (c.opens && !opened().isEmpty()) {
            EXPECT_EQ(opened().last(), kUrl);
        }
    }
    EXPECT_EQ(behind->presses, 0);
}

TEST_F(BubbleLinksTest, TouchesOffLinksGoToTheViewBehindUnlessTheViewCatchesThemAll)
{
    // Half way to the link's start, within the word before it.
    const QPoint plainText(linkFrom / 2, y);
    ASSERT_EQ(view->hitTest(plainText), nullptr);
    ScreenDriver::click(view, plainText);
    EXPECT_EQ(behind->presses, 1);
    EXPECT_EQ(behind->releases, 1);
    EXPECT_TRUE(opened().isEmpty());
    // On a link the view keeps the touch.
    EXPECT_EQ(view->hitTest(QPoint(linkFrom + 20, y)), view);

    // Now the bubble takes plain text touches too, so the count behind it must stay at 1.
    view->setOnlyCatchTouchesOnLinks(false);
    EXPECT_EQ(view->hitTest(plainText), view);
    ScreenDriver::click(view, plainText);
    EXPECT_EQ(behind->presses, 1);

    // A bubble without links takes nothing at all.
    view->setOnlyCatchTouchesOnLinks(true);
    view->setAttributedText(plainLinks(QStringLiteral("no address here at all")));
    // Left, middle and right, since the text no longer has a link to hit.
    for (const QPoint p : {QPoint(2, y), view->rect().center(), QPoint(view->width() - 3, y)})
        EXPECT_EQ(view->hitTest(p), nullptr);
    ScreenDriver::click(view, view->rect().center());
    // One from the first click on plain text and one from this click.
    EXPECT_EQ(behind->presses, 2);
}

TEST_F(BubbleLinksTest, TheDelegateMayRefuseToOpenAndMayTintLinks)
{
    Refusing refusing;
    view->setDelegate(&refusing);
    ScreenDriver::click(view, QPoint(linkFrom + 20, y));
    // Asked exactly once, and the refusal kept the address from being opened.
    EXPECT_EQ(refusing.asked, QList<QUrl>{kUrl});
    EXPECT_TRUE(opened().isEmpty());

    // Without a delegate's colour: the link colour, underlined when asked.
    view->setDelegate(nullptr);
    view->setLinkColor(QColor(Qt::blue));
    const int at = int(kText.indexOf(QLatin1String("http")));
    std::optional<platform::AttributedString> styled = view->attributedTextWithLinks();
    ASSERT_TRUE(styled.has_value());
    EXPECT_EQ(styled->attributesAt(at).foregroundColor, QColor(Qt::blue));
    EXPECT_FALSE(styled->attributesAt(at).underlineStyle.has_value());
    // Text outside the link keeps its own colour.
    EXPECT_NE(styled->attributesAt(0).foregroundColor, QColor(Qt::blue));
    view->setUnderlineLinks(true);
    EXPECT_EQ(view->attributedTextWithLinks()->attributesAt(at).underlineStyle, 1);

    Tinting tinting;
    // Switched off again so that the underline found below can only come from the delegate.
    view->setUnderlineLinks(false);
    view->setDelegate(&tinting);
    styled = view->attributedTextWithLinks();
    EXPECT_EQ(styled->attributesAt(at).foregroundColor, QColor(Qt::red));
    EXPECT_EQ(styled->attributesAt(at).underlineStyle, 1);
    // The delegate is a local of this test while the bubble lives until TearDown, so it is
    // detached before it goes.
    view->setDelegate(nullptr);
}

TEST_F(BubbleLinksTest, CustomLinksAreFoundAfterDetectedOnesAndGoWithNewText)
{
    // With detection off, character 6, inside the address, is no longer a link, and only the
    // custom one over "see" can be found.
    view->setAutomaticallyAddLinksForType(0);
    EXPECT_FALSE(view->linkAtCharacterIndex(6).has_value());
    view->addCustomLink(QUrl("https://custom.example/"), 0, 3);
    ASSERT_TRUE(view->linkAtCharacterIndex(1).has_value());
    EXPECT_EQ(view->linkAtCharacterIndex(1)->url, QUrl("https://custom.example/"));
    ScreenDriver::click(view, QPoint(3, y));
    EXPECT_EQ(opened(), QList<QUrl>{QUrl("https://custom.example/")});
    // The same text is set again, which shows that custom links go with the call and not because
    // the words differ.
    view->setAttributedText(plainLinks(kText));
    EXPECT_TRUE(view->customLinks().isEmpty());
}

using BubblePhoneNumbersTest = testsupport::HomeTest;

TEST_F(BubblePhoneNumbersTest, PhoneNumbersAreLinksOnlyWhereTheDeviceCanDial)
{
    const QString text = QStringLiteral("call 0571-88886666 today");
    const int inNumber = int(text.indexOf(QLatin1String("8888")));
    for (const bool canDial : {false, true}) {
        SCOPED_TRACE(canDial ? "can dial" : "cannot dial");
        platform::Application::sharedApplication().setCanDial(canDial);
        // A new bubble for each round, made after the dialling switch is set, so nothing carries
        // over from the round before.
        BubbleTextView view;
        view.setAttributedText(plainLinks(text));
        // Only the 2048 part depends on dialling; 32 is there in both rounds.
        EXPECT_EQ(view.automaticallyAddLinksForType(), canDial ? 2048u + 32u : 32u);
        const auto link = view.linkAtCharacterIndex(inNumber);
        EXPECT_EQ(link.has_value(), canDial);
        if (link) {
            // The hyphen is dropped: 0571-88886666 becomes tel:057188886666.
            EXPECT_EQ(link->url, QUrl("tel:057188886666"));
        }
    }
}

} // namespace
