// The literacy views on their own: the word strip, the title strip, the tracing pad and its
// target points, and the tips.
#include "LiteracyFixture.h"

#include "model/JsonValue.h"
#include "teaching/literacy/BottomMenuDelegate.h"
#include "teaching/literacy/BottomMenuView.h"
#include "teaching/literacy/DOVBottomView.h"
#include "teaching/literacy/DrawerView.h"
#include "teaching/literacy/FailedTipDelegate.h"
#include "teaching/literacy/FailedTipView.h"
#include "teaching/literacy/LiteracyMediaCache.h"
#include "teaching/literacy/LittleTipsView.h"
#include "teaching/literacy/LittleTipsViewDelegate.h"
#include "teaching/literacy/MyPoint.h"
#include "teaching/literacy/SuccessTipDelegate.h"
#include "teaching/literacy/SuccessTipView.h"
#include "teaching/literacy/TipPanel.h"
#include "teaching/literacy/WordCell.h"

#include "platform/ui/ImageButton.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

using testsupport::ScreenDriver;

// Builds a record through the same conversion a server reply takes, so the views get what a real
// reply would give them. Picture addresses are joined to a base on port 1; the test here that
// passes pictures this way puts the file in the cache first.
std::shared_ptr<WordDetailModel> wordOf(const QString &text, const QVariantList &strokes = {}, const QVariantList &images = {})
{
    return WordDetailModel::fromReply(QVariantMap{{"word", text}, {"strokeOrderInfos", strokes}, {"imageInfos", images}},
                                      "http://127.0.0.1:1/qovd_cms/");
}

// A screen that handles the strip's actions itself, as the learning screen does.
class ChainScreen : public BaseViewController {
    Q_OBJECT
public:
    // The slots are reachable by name through the meta-object. This screen implements no delegate
    // interface, so a call recorded here came up the widget chain and not through setDelegate.
    Q_INVOKABLE void selectActionWithButton(QWidget *button) { selected.append(platform::ViewTag::tag(button)); }
    Q_INVOKABLE void nextAction() { ++nexts; }
    Q_INVOKABLE void previousAction() { ++previouses; }
    QList<int> selected;
    int nexts = 0;
    int previouses = 0;
};

// Serves both delegate interfaces with one list, so the order of calls is kept across them. A
// tapped word button is recorded as its tag, for example "2002".
class Recorder : public BottomMenuDelegate, public LittleTipsViewDelegate {
public:
    void previousAction() override { calls.append("previous"); }
    void nextAction() override { calls.append("next"); }
    void selectActionWithButton(QWidget *b) override { calls.append(QString::number(platform::ViewTag::tag(b))); }
    void clickNextWord() override { calls.append("nextWord"); }
    QStringList calls;
};

class BottomMenuViewTest : public LiteracyFixture {};
using DOVBottomViewTest = LiteracyFixture;
using DrawerViewTest = LiteracyFixture;
using MyPointTest = LiteracyFixture;
using LittleTipsViewTest = LiteracyFixture;

// The geometry follows from buttons of 40 with gaps of 6: a window of five is 5 * 40 + 4 * 6 = 224
// wide, and a strip 48 high leaves 40 for the buttons.
TEST_F(BottomMenuViewTest, ButtonsOfFortyInAWindowOfFiveAddedOnePerCall)
{
    BottomMenuView strip(QRect(0, 0, 320, 48));
    EXPECT_EQ(strip.menuScrollView()->width(), 224);
    EXPECT_EQ(strip.menuScrollView()->height(), 40);
    EXPECT_EQ(BottomMenuView::windowWidth(48), 224);
    // An empty list is a valid input: no button is made and the content has no width.
    strip.setWordArray({});
    EXPECT_EQ(strip.menuScrollView()->contentSize().width(), 0);
    EXPECT_EQ(strip.wordButton(2000), nullptr);

    QList<std::shared_ptr<WordDetailModel>> words;
    // The list grows by one word before each call, because the strip is expected to add one button
    // per call. The other strip test builds up its words the same way.
    for (const char *w : {"大", "小", "人"}) {
        words.append(wordOf(QString::fromUtf8(w)));
        strip.setWordArray(words);
    }
    // A button is found by tag 2000 plus its index and sits at 46 times that index: 0, 46 and 92.
    // The next tag, 2003, must find nothing.
    for (int i = 0; i < 3; ++i) {
        platform::ImageButton *b = strip.wordButton(2000 + i);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->geometry(), QRect(46 * i, 0, 40, 40));
        EXPECT_EQ(b->text(), JsonValue::text(words.at(i)->word()));
        EXPECT_EQ(b->backgroundImageName(), "识字-灰色-未选中状态.png");
        // The name read above is the image for the normal state. Selecting switches what the
        // "current" getters return, so the red border and red title have to be read after this
        // call.
        b->setSelected(true);
        EXPECT_EQ(b->currentBackgroundImageName(), "识字-红边-选中状态.png");
        EXPECT_EQ(b->currentTitleColor(), QColor(Qt::red));
    }
    EXPECT_EQ(strip.wordButton(2003), nullptr);
    // The content is 138 wide, not 132, since the last button keeps its gap of 6 as well.
    EXPECT_EQ(strip.menuScrollView()->contentSize().width(), 3 * 46);
}

TEST_F(BottomMenuViewTest, WithoutADelegateTapsTravelUpToTheScreen)
{
    auto *screen = new ChainScreen;
    ScreenDriver::show(screen);
    auto *strip = new BottomMenuView(QRect(0, 100, 320, 48), screen->view());
    strip->show();
    strip->setWordArray({wordOf("大")});
    strip->setWordArray({wordOf("大"), wordOf("小")});
    // The four taps cover three actions: the next button and the next area both lead to
    // nextAction, hence two nexts, while the previous area gives the single previous.
    ScreenDriver::tap(strip->wordButton(2001));
    ScreenDriver::tap(strip->nextButton());
    ScreenDriver::tap(strip->nextArea());
    ScreenDriver::tap(strip->previousArea());
    EXPECT_EQ(screen->selected, QList<int>{2001});
    EXPECT_EQ(screen->nexts, 2);
    EXPECT_EQ(screen->previouses, 1);

    // A delegate takes what is made after it is set.
    Recorder recorder;
    strip->setDelegate(&recorder);
    // The third word adds one button, 2002, which is the first made with the recorder in place.
    // Buttons 2000 and 2001 already exist and keep the route they were made with, so the tap on
    // 2000 still reaches the screen.
    strip->setWordArray({wordOf("大"), wordOf("小"), wordOf("人")});
    ScreenDriver::tap(strip->wordButton(2002));
    ScreenDriver::tap(strip->wordButton(2000));
    EXPECT_EQ(recorder.calls, QStringList{"2002"});
    EXPECT_EQ(screen->selected, (QList<int>{2001, 2000}));
}

TEST_F(DOVBottomViewTest, TitlesSelectOneAtATimeAndReportTheNewIndex)
{
    auto *host = new BaseViewController;
    ScreenDriver::show(host);
    auto *strip = new DOVBottomView(QRect(0, 0, 320, 50), host->view());
    // These are the values before buildUI. Titles, colours and the left button are all set first,
    // and buildUI then turns them into widgets.
    EXPECT_EQ(strip->userSelectedChannelID(), 100);
    EXPECT_FALSE(strip->isBuildUI());
    strip->setTitles({"一", "二", "三"});
    strip->setTabItemNormalColor(Qt::gray);
    strip->setTabItemSelectedColor(Qt::red);
    auto *left = new QPushButton("左");
    strip->setLeftButton(left);
    strip->buildUI();
    strip->show();
    EXPECT_TRUE(strip->isBuildUI());
    // Titles are 52 apart after a margin of 12, so three need 168. Title 2 starts at 12 + 2 * 52 =
    // 116, and a button of 40 centred in a height of 50 gives y = 5.
    EXPECT_EQ(strip->bottomScrollView()->contentSize(), QSize(52 * 3 + 12, 50));
    EXPECT_EQ(strip->titleButton(2)->geometry(), QRect(12 + 104, 5, 40, 40));
    EXPECT_EQ(platform::ViewTag::tag(left), 998);
    // The left button takes a quarter of the strip less 10 on each side: 320 / 4 - 20 = 60 wide,
    // and 30 high.
    EXPECT_EQ(left->geometry(), QRect(10, 10, 320 / 4 - 20, 30));
    QList<int> changes;
    strip->setPageChangeBlock([&](int i) { changes.append(i); });
    // The first title is already selected after buildUI, so tapping it changes nothing and the
    // block must stay silent. The tap on title 2 is a real change and reports its index once.
    ScreenDriver::tap(strip->titleButton(0));
    EXPECT_TRUE(changes.isEmpty());
    ScreenDriver::tap(strip->titleButton(2));
    EXPECT_EQ(changes, QList<int>{2});
    EXPECT_TRUE(strip->titleButton(2)->isSelected());
    EXPECT_FALSE(strip->titleButton(0)->isSelected());
    // A second left button replaces the first.
    QPointer<QPushButton> first(left);
    // A QPointer turns null when its object is destroyed, so the check after the call shows that
    // the strip deletes the old button at once. Callers must not keep using a button they have
    // replaced.
    auto *second = new QPushButton("新");
    strip->setLeftButton(second);
    EXPECT_TRUE(first.isNull());
    // The same button given again stays, in its place.
    QPointer<QPushButton> again(second);
    // Deleting the old button without comparing it to the new one would destroy the very widget
    // being set. The pointer is checked before the parent and the tag are read for that reason.
    strip->setLeftButton(second);
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(second->parentWidget(), strip);
    EXPECT_EQ(platform::ViewTag::tag(second), 998);

    // The prefix and the letter case make no difference: 2E, CC and 71 are 46, 204 and 113. Text
    // that is empty or no hexadecimal number gives black.
    const struct { const char *text; QColor colour; } colours[] = {
        {"2ECC71", QColor(46, 204, 113)}, {"0x2ecc71", QColor(46, 204, 113)}, {"", QColor(0, 0, 0)}, {"zz", QColor(0, 0, 0)}};
    for (const auto &c : colours)
        EXPECT_EQ(DOVBottomView::colorFromHexRGB(c.text), c.colour) << c.text;
}

TEST_F(DrawerViewTest, TargetPointsComeFromTheStrokesAtTheTemplatesScale)
{
    // Points are written as x_y and separated by semicolons. The strokes hold 4, 5 and 6 of them,
    // which the pad flattens into one array of 15 in stroke order.
    const QVariantList strokes{QVariantMap{{"COORDINATES", "100_200;1_1;2_2;3_3"}},
                               QVariantMap{{"COORDINATES", "1_1;2_2;3_3;4_4;5_5"}},
                               QVariantMap{{"COORDINATES", "1_1;2_2;3_3;4_4;5_5;6_6"}}};
    // The template is in the cache already: its width decides, without a request.
    const QVariantList images{QVariantMap{{"IMAGETYPE", "1"}, {"IMAGEURL", "upload/images/t-600x600.png"}}};
    auto word = wordOf("大", strokes, images);
    const QString cached = LiteracyMediaCache::picturePath(word->imageInfos.first()->IMAGEURL());
    // The file is twice as wide as it is high, unlike the size in its name, so the result shows
    // what is measured: 300 / 600 = 0.5 comes from the real width, where the height would give 1.
    // The point 100_200 then lands on 50, 100, and the closing 6_6 on 3.
    QImage(600, 300, QImage::Format_RGB32).save(cached, "PNG");
    DrawerView pad(QRect(0, 0, 300, 300));
    pad.setModel(word);
    EXPECT_DOUBLE_EQ(pad.scale(), 0.5);
    ASSERT_EQ(pad.allDotArray().size(), 15);
    EXPECT_DOUBLE_EQ(pad.allDotArray().first().x, 50);
    EXPECT_DOUBLE_EQ(pad.allDotArray().first().y, 100);
    EXPECT_DOUBLE_EQ(pad.allDotArray().first().radidus, 10);
    EXPECT_DOUBLE_EQ(pad.allDotArray().last().x, 3);

    // No template: 0.6. A template not yet cached is measured when the loader has it.
    pad.setModel(wordOf("小", strokes));
    EXPECT_DOUBLE_EQ(pad.scale(), 0.6);
    EXPECT_DOUBLE_EQ(pad.allDotArray().first().x, 60);
    serveMedia();
    const QString base = ServerConfig::EducationBaseURL();
    // Two templates of different widths show which one decides: the first would give 300 / 100 =
    // 3, the last gives 300 / 150 = 2. The media handler has to be in place before this call,
    // which starts the loading.
    pad.setModel(WordDetailModel::fromReply(
        QVariantMap{{"strokeOrderInfos", strokes},
                    {"imageInfos", QVariantList{QVariantMap{{"IMAGETYPE", "1"}, {"IMAGEURL", "upload/images/a-100x100.png"}},
                                                QVariantMap{{"IMAGETYPE", "1"}, {"IMAGEURL", "upload/images/b-150x80.png"}}}}},
        base));
    // Until a template has been measured the pad works with the default of 0.6. Once the picture
    // arrives the points are scaled again without another setModel, so 100 becomes 200.
    EXPECT_DOUBLE_EQ(pad.scale(), 0.6);
    ASSERT_TRUE(testsupport::waitFor([&] { return pad.scale() == 2.0; })); // the last template: 300 / 150
    EXPECT_DOUBLE_EQ(pad.allDotArray().first().x, 200);
}

TEST_F(DrawerViewTest, FingerStrokesAreDrawnRedTenWideAlongThePath)
{
    auto *host = new BaseViewController;
    ScreenDriver::show(host);
    auto *pad = new DrawerView(QRect(0, 0, 300, 300), host->view());
    pad->show();
    // The press at 50 leaves no point behind. Recording begins with the first move, which is why
    // the finished stroke starts at 60.
    ScreenDriver::pressAt(pad, {50, 150});
    EXPECT_TRUE(pad->pointArray().isEmpty()); // the first touch is not recorded
    for (int x = 60; x <= 250; x += 10)
        ScreenDriver::moveTo(pad, {x, 150});
    // The begin point follows the finger, so after the moves it is the latest position and not
    // where the stroke began. Releasing then hands the collected points to the line array and
    // empties the point array.
    EXPECT_EQ(pad->beginPoint(), QPointF(250, 150));
    ScreenDriver::releaseAt(pad, {250, 150});
    ASSERT_EQ(pad->lineArray().size(), 1);
    EXPECT_EQ(pad->lineArray().first().first(), "{60, 150}");
    EXPECT_TRUE(pad->pointArray().isEmpty());
    // A tap without movement adds an empty stroke.
    ScreenDriver::click(pad, {20, 20});
    EXPECT_EQ(pad->lineArray().size(), 2);
    EXPECT_TRUE(pad->lineArray().last().isEmpty());

    QImage image(300, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    pad->render(&image);
    const struct { QPoint at; bool red; } pixels[] = {
        {{150, 150}, true}, {{150, 146}, true}, {{150, 154}, true}, {{62, 150}, true},
        {{150, 140}, false}, {{150, 160}, false}, {{30, 150}, false}, {{20, 20}, false}};
    for (const auto &p : pixels) {
        // The limits leave room for smoothed edges, so a pixel counts as red without being pure
        // red.
        const QColor c = image.pixelColor(p.at);
        EXPECT_EQ(c.red() > 200 && c.green() < 60 && c.alpha() > 200, p.red) << p.at.x() << "," << p.at.y();
    }

    // A cancelled sequence leaves nothing to join the next stroke.
    ScreenDriver::pressAt(pad, {10, 10});
    ScreenDriver::moveTo(pad, {30, 30});
    // The move to 30, 30 had already been recorded. Cancelling drops it, so the release that
    // follows adds an empty stroke, just as a plain tap does.
    pad->touchesCancelled();
    ScreenDriver::releaseAt(pad, {30, 30});
    EXPECT_TRUE(pad->lineArray().last().isEmpty());

    QImage blue(100, 100, QImage::Format_ARGB32);
    blue.fill(Qt::transparent);
    QPainter painter(&blue);
    // One location is enough to paint: with {90, 10} alone, the pixel at 50, 10 is already blue,
    // 40 to the left of it. The painter is ended before the image is read.
    DrawerView::drawDotAtLocations(painter, {"{90, 10}"});
    painter.end();
    EXPECT_EQ(blue.pixelColor(50, 10), QColor(Qt::blue));
}

TEST_F(MyPointTest, EqualWithinItsOwnSquare)
{
    const MyPoint centre(QPointF(50, 100));
    // The default radius of 10 is applied to x and y separately and includes the border. The
    // corner 60, 110 is therefore equal although it lies about 14 away, while 61 (11 off) and 89.5
    // (10.5 off) are not.
    const struct { const char *name; QPointF other; bool equal; } cases[] = {
        {"inside", {59, 91}, true}, {"on the corner", {60, 110}, true}, {"just outside x", {61, 100}, false},
        {"just outside y", {50, 89.5}, false}, {"itself", {50, 100}, true}};
    for (const auto &c : cases)
        EXPECT_EQ(centre.isEqual(MyPoint(c.other)), c.equal) << c.name;
    // The comparison is not symmetric: a distance of 25 is within the wide point's 30 but beyond
    // the other point's 10. Which point is the receiver matters to callers.
    MyPoint wide(QPointF(0, 0));
    wide.radidus = 30;
    EXPECT_TRUE(wide.isEqual(MyPoint(QPointF(25, 25))));
    EXPECT_FALSE(MyPoint(QPointF(25, 25)).isEqual(wide)); // the receiver's radius counts
}

TEST_F(LittleTipsViewTest, TheBackgroundClosesTheNextButtonOnlyReports)
{
    auto *host = new BaseViewController;
    ScreenDriver::show(host);
    Recorder recorder;
    auto *tip = new LittleTipsView;
    tip->setDelegate(&recorder);
    tip->contentLabel()->setText("小知识");
    tip->showOn(host->view());
    ASSERT_TRUE(tip->isVisible());
    // The tip stays open after both taps, so whoever is the delegate has to close it. The
    // background does the reverse: it hides the tip and adds no call.
    ScreenDriver::tap(tip->nextButton());
    ScreenDriver::tap(tip->nextButton());
    EXPECT_EQ(recorder.calls, (QStringList{"nextWord", "nextWord"}));
    EXPECT_TRUE(tip->isVisible());
    ScreenDriver::click(tip->background(), {5, 5});
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(recorder.calls.size(), 2);
    // Closing hides the tip without destroying it, so the same object can be shown again with its
    // text.
    tip->showOn(host->view()); // the same tip again
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->contentLabel()->text(), "小知识");
}

struct Partial : FailedTipDelegate, SuccessTipDelegate {
    // Announcing a method and implementing it are separate here. Write again and practice again
    // are announced; closing the failed tip is implemented but left unannounced, so its counter
    // must stay 0.
    bool respondsToWriteAgain() const override { return true; }
    void WriteAgain() override { ++writes; }
    void closeFailedTip() override { ++closes; } // not announced: never called
    bool respondsToPracticeAgain() const override { return true; }
    void practiceAgain() override { ++practices; }
    int writes = 0, closes = 0, practices = 0;
};

TEST_F(LittleTipsViewTest, FailedAndSuccessTipsAskTheirDelegateFirst)
{
    // Declared before the tips, the delegate is destroyed after them and outlives the views that
    // point to it.
    Partial delegate;
    FailedTipView failed;
    failed.close(); // no delegate: nothing
    failed.setDelegate(&delegate);
    failed.close();
    failed.writeAgain();
    SuccessTipView success;
    success.setDelegate(&delegate);
    // Closing the success tip is neither announced nor implemented by this delegate, and the call
    // must pass without effect.
    success.closeAction();
    success.practiceAgain();
    EXPECT_EQ(delegate.writes, 1);
    EXPECT_EQ(delegate.closes, 0);
    EXPECT_EQ(delegate.practices, 1);

    // The panel is found by its tag among the tip's children, and layoutSubviews is called by hand
    // because the tip is not on a screen. The two tips look for different tags, so the same 11 is
    // rounded in one and ignored in the other.
    auto *panel = new QWidget(&failed);
    platform::ViewTag::setTag(panel, 11);
    failed.resize(200, 100);
    failed.layoutSubviews();
    EXPECT_TRUE(TipPanel::isRounded(panel));
    auto *other = new QWidget(&success);
    platform::ViewTag::setTag(other, 11);
    success.layoutSubviews();
    EXPECT_FALSE(TipPanel::isRounded(other)); // the success tip's panel is tagged 10

    WordCell cell;
    cell.resize(50, 50);
    cell.setModel(wordOf("木"));
    EXPECT_EQ(cell.wordLabel()->text(), "木");
}

} // namespace

#include "LiteracyViewsTest.moc"
