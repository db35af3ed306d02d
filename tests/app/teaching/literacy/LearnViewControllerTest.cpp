/*
 * Runs the character learning screen through its two ways in: a column, whose list and details
 * come from the server, and a ready list of words handed over by another page. The helpers
 * openColumn and openWords build the screen and pass it to open, which presents it and moves the
 * manual clock past its delayed setup. The tests then wait for the characters to arrive, tap the
 * strip, the tabs and the practice pad, and look at the labels, cached files, played clips and
 * request counts. Delays inside the screen follow the manual clock, while replies and media arrive
 * in real time, so tests mix clock->advance with waitFor and settle.
 */
#include "LiteracyFixture.h"

#include "Tool/BundleJson.h"
#include "model/JsonValue.h"
#include "teaching/literacy/BottomMenuView.h"
#include "teaching/literacy/DrawerView.h"
#include "teaching/literacy/LearnViewController.h"
#include "teaching/literacy/LittleTipsView.h"
#include "teaching/literacy/WordDetailInfoViewController.h"

#include "Tool/ToolClass.h"
#include "platform/app/Application.h"
#include "platform/media/ClipPlayer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"

#include <QLabel>
#include <QUrlQuery>
#include <QMovie>
#include <QPushButton>
#include <sys/xattr.h>

namespace {

using testsupport::ScreenDriver;
using testsupport::waitFor;

// Adds to the shared literacy fixture the ways to open the screen and to read what it shows; the
// helpers work on the screen opened last.
class LearnViewControllerTest : public LiteracyFixture {
protected:
    // The base fixture goes first because the media are served from the server it sets up. The
    // list of played clips is static and outlives a test, so it is emptied to let each test count
    // from zero.
    void SetUp() override
    {
        LiteracyFixture::SetUp();
        serveMedia();
        platform::ClipPlayer::clearPlays();
    }

    // A column of the given demo characters, whose details answer after the given delays.
    void columnOf(const QStringList &codes, const QList<int> &delaysMs = {})
    {
        // Collected in the order of the codes asked for, not that of the demo data; a code with no
        // demo character adds nothing.
        QVariantList chosen;
        for (const QString &code : codes)
            for (const QVariant &w : demoWords())
                if (w.toMap().value("wordCode") == code)
                    chosen.append(w);
        // The handlers capture their data by value because they are called after this function has
        // returned.
        server().setHandler(kRole, "GET", kList, [chosen](const devserver::Request &) {
            return devserver::LiteracyService::listReply(chosen, "COL1");
        });
        // Delays are matched to codes by position. A code without one gets 0, the value QMap
        // returns for a missing key, so a call without delays answers at once.
        QMap<QString, int> delays;
        for (int i = 0; i < delaysMs.size() && i < codes.size(); ++i)
            delays.insert(codes.at(i), delaysMs.at(i));
        server().setHandler(kRole, "GET", kDetail, [chosen, delays](const devserver::Request &r) {
            const QString code = QUrlQuery(r.rawQuery).queryItemValue("wordCode");
            return devserver::LiteracyService::detailReply(chosen, code).withDelay(delays.value(code));
        });
    }

    // The column and module have to be set before the screen is presented: their codes COL1, M02
    // and 02 are part of the list request it sends while setting itself up.
    LearnViewController *openColumn()
    {
        auto column = std::make_shared<ColumnModel>();
        column->setProperty("COLUMNSCODE", "COL1");
        auto module = BaseModel::create<ModuleModel>(QVariantMap{{"MODULECODE", "M02"}, {"MODULETYPEID", "02"}});
        auto *learn = new LearnViewController;
        learn->setColumnModel(column);
        learn->setModuleModel(module);
        return open(learn);
    }
    // Handing over the words takes the place of the list and detail requests, so this way in needs
    // no column or module.
    LearnViewController *openWords(const QVariantList &words)
    {
        auto *learn = new LearnViewController;
        learn->setOtherPageArray(words);
        return open(learn);
    }
    LearnViewController *open(LearnViewController *learn)
    {
        // A test may open several screens in turn. The earlier one is dismissed first, since the
        // host can present the next only when nothing else is presented over it.
        if (host->presentedViewController()) {
            host->dismissViewControllerAnimated(false);
            ScreenDriver::settle();
        }
        screen = presentScreen(learn);
        clock->advance(100); // the screen configures itself 0.1 s after loading
        ScreenDriver::settle();
        return learn;
    }
    // Satisfied by n or more characters, so a test that cares about the exact number checks it
    // separately.
    bool waitForWords(int n)
    {
        return waitFor([&] { return screen->wordDetailModelArray().size() >= n; });
    }
    // The strip numbers its buttons from 2000, so index 0 is button 2000 and index 2 is button
    // 2002; past the last character the result is null, which ends the loop in stripTexts.
    platform::ImageButton *stripButton(int i) { return screen->bottonMenuView()->wordButton(2000 + i); }
    QStringList stripTexts()
    {
        QStringList texts;
        for (int i = 0; stripButton(i); ++i)
            texts.append(stripButton(i)->text());
        return texts;
    }
    bool pictureShown() { return !screen->wordImageView()->pixmap().isNull(); }
    static QString cache(const QString &folder, const QString &name)
    {
        return ToolClass::getDownloadFolderPathWithName(folder) + "/" + name;
    }
    // getxattr returns the length of the value, or -1 when the attribute is missing or does not
    // fit the buffer. Only a stored, non-empty value of up to four bytes therefore counts as
    // marked.
    static bool excludedFromBackup(const QString &path)
    {
        char value[4] = {};
        return ::getxattr(QFile::encodeName(path).constData(), "user.anlan.excludedFromBackup", value, sizeof value) > 0;
    }
    // Keeps the parent folder with the file name, because the two pronunciations of a character
    // are cached in different folders and the folder is part of what is checked.
    QStringList playedFiles()
    {
        QStringList files;
        for (const auto &p : platform::ClipPlayer::plays())
            files.append(QFileInfo(p.file).dir().dirName() + "/" + QFileInfo(p.file).fileName());
        return files;
    }
    // Drags across the pad as a finger does.
    void trace(QPoint from, QPoint to)
    {
        ScreenDriver::pressAt(screen->drawView(), from);
        // Five equal steps, the fifth landing on the end point: from (60, 115) to (240, 115) the
        // moves go to x = 96, 132, 168, 204 and 240. The release then comes at a place already
        // reported.
        for (int i = 1; i <= 5; ++i)
            ScreenDriver::moveTo(screen->drawView(), from + (to - from) * i / 5);
        ScreenDriver::releaseAt(screen->drawView(), to);
    }
    // Empties itself when the screen is deleted, for instance after it has been dismissed.
    QPointer<LearnViewController> screen;
};

TEST_F(LearnViewControllerTest, AColumnLoadsItsListThenShowsCharactersInTheOrderTheirDetailsArrive)
{
    // With details delayed by 500, 900 and 0 ms, the answers come as LW03, LW01, LW02, which is
    // the order 人, 大, 小 expected on the strip.
    columnOf({"LW01", "LW02", "LW03"}, {500, 900, 0});
    openColumn();
    ASSERT_TRUE(waitForWords(3));
    const auto lists = requestsTo(kRole, kList);
    ASSERT_EQ(lists.size(), 1);
    // The whole query is compared as sent, so the order of the parameters counts too. Without a
    // login, operationUserCode is still there, with nothing after the equals sign.
    EXPECT_EQ(lists.first().rawQuery,
              "pageSize=100&pageNumber=1&columnId=COL1&moduleCode=M02&moduleTypeCode=02&terminalOs=iOS&operationUserCode=");
    EXPECT_EQ(requestsTo(kRole, kDetail).size(), 3);
    EXPECT_EQ(screen->dataList().size(), 3);

    // The third word answered first: it heads the strip and is shown.
    EXPECT_EQ(stripTexts(), (QStringList{"人", "大", "小"}));
    // The first arrival is selected, and later ones only join the strip without taking the
    // selection over.
    EXPECT_TRUE(stripButton(0)->isSelected());
    EXPECT_FALSE(stripButton(1)->isSelected());
    EXPECT_EQ(screen->pronunciationLabel()->text(), "[rén]");
    EXPECT_TRUE(screen->interpretationLabel()->text().startsWith("释义: 能制造工具"));
    EXPECT_EQ(screen->wordGroupLabel()->text(), "大人人口");
    EXPECT_TRUE(toasts().isEmpty());
    // Its picture is fetched into the cache, marked excluded from backup, and shown.
    ASSERT_TRUE(waitFor([&] { return pictureShown(); }));
    const QString picture = cache("DataCaches", "word-03-300x300.png");
    EXPECT_TRUE(QFileInfo::exists(picture));
    EXPECT_TRUE(excludedFromBackup(picture));

    // Logged in, the user's code goes last.
    logIn("U77");
    auto *again = openColumn();
    // Asks the new screen itself for its three characters, so that the last list request read
    // below is the one sent after the login.
    ASSERT_TRUE(waitFor([&] { return again->wordDetailModelArray().size() == 3; }));
    EXPECT_TRUE(requestsTo(kRole, kList).last().rawQuery.endsWith("&operationUserCode=U77"));
}

TEST_F(LearnViewControllerTest, AFailedOrEmptyListLeavesTheScreenEmpty)
{
    server().setReply(kRole, "GET", kList, devserver::Reply::json(QVariantMap{{"error", 1}}, 500));
    openColumn();
    ASSERT_TRUE(waitForToast("网络不给力"));
    EXPECT_TRUE(screen->wordDetailModelArray().isEmpty());
    // The progress display may be gone or merely hidden; both count as finished.
    EXPECT_FALSE(screen->hud() && screen->hud()->isVisible());

    server().setReply(kRole, "GET", kList, devserver::Reply::json(QVariantMap{{"rows", QVariantList{}}}));
    auto *empty = openColumn();
    // An empty list gives no toast or character to wait for, so the test allows some time in which
    // a wrong detail request would have shown up.
    testsupport::settle(300);
    EXPECT_TRUE(empty->wordDetailModelArray().isEmpty());
    // Covers both rounds: neither the failed list nor the empty one may lead to a request for
    // details.
    EXPECT_TRUE(requestsTo(kRole, kDetail).isEmpty());
    // The controls do nothing without a character.
    ScreenDriver::tap(empty->meaningsControl());
    ScreenDriver::tap(empty->pronunciationControl());
    ScreenDriver::tap(empty->liXiButton());
    EXPECT_EQ(ScreenDriver::visibleScreen(), empty);
    EXPECT_TRUE(platform::ClipPlayer::plays().isEmpty());
}

TEST_F(LearnViewControllerTest, GivenWordsAreShownInOrderWithoutAnyWordRequest)
{
    QVariantList words = demoWords().mid(0, 3);
    // Placed between two real characters to show that the entry is skipped without stopping the
    // ones after it or shifting their order.
    words.insert(1, QVariantList{QVariantMap{{"word", "错"}}}); // an array is no character
    openWords(words);
    ASSERT_TRUE(waitForWords(3));
    EXPECT_EQ(stripTexts(), (QStringList{"大", "小", "人"}));
    EXPECT_TRUE(requestsTo(kRole, kList).isEmpty());
    EXPECT_TRUE(requestsTo(kRole, kDetail).isEmpty());

    // A cached picture is shown without a request.
    ASSERT_TRUE(waitFor([&] { return pictureShown(); }));
    // The count is taken once the picture is on screen, so it includes the first fetch; the second
    // screen must show the same picture without raising it.
    const int fetched = mediaRequests("word-01-300x300.png");
    openWords(demoWords().mid(0, 1));
    ASSERT_TRUE(waitFor([&] { return pictureShown(); }));
    EXPECT_EQ(mediaRequests("word-01-300x300.png"), fetched);
}

TEST_F(LearnViewControllerTest, OnlyADisplayTooShortForTheScreenScrollsIt)
{
    auto &app = platform::Application::sharedApplication();
    // The screen size belongs to the whole application, so the usual value is remembered to be put
    // back.
    const QSize usual = app.screenSize();
    struct Case { const char *name; QSize screen; bool scrolls; };
    const Case cases[] = {{"320 × 480: scrolls over 500 points", {320, 480}, true},
                          {"the usual screen: fixed", usual, false}};
    // At 480 points the display is shorter than the 500 the screen needs, so it scrolls; at the
    // usual size it stays fixed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.setScreenSize(c.screen);
        openWords(demoWords().mid(0, 1));
        // Put back as soon as the screen is open, before any check, so a failing one cannot leave
        // the small size behind. The checks below thus rely on the layout having been decided
        // while opening.
        app.setScreenSize(usual);
        platform::ScrollView *root = screen->rootView();
        EXPECT_EQ(root->isScrollEnabled(), c.scrolls);
        if (c.scrolls) {
            EXPECT_EQ(root->contentSize(), QSize(320, 500));
        }
        // A person's upward drag over the example line.
        ScreenDriver::swipe(root, {160, 380}, {160, 300});
        // The drag moves 80 points up in both cases; only a scrolling root may answer it with an
        // offset above zero.
        EXPECT_EQ(root->contentOffset().y() > 0, c.scrolls);
    }
}

TEST_F(LearnViewControllerTest, TheTrialListOfTheBundleOpensCharacterByCharacter)
{
    const QVariantList trial = BundleJson::read("words.json").toList();
    // Stops here on an empty list, because first() further down needs at least one entry.
    ASSERT_FALSE(trial.isEmpty());
    openWords(trial);
    // The expected number comes from the bundle file itself, so the test keeps holding when
    // characters are added to it or removed.
    ASSERT_TRUE(waitForWords(int(trial.size())));
    EXPECT_EQ(stripTexts().size(), trial.size());
    EXPECT_EQ(stripTexts().first(), trial.first().toMap().value("word").toString());
    EXPECT_TRUE(screen->pronunciationLabel()->text().startsWith("["));
    EXPECT_TRUE(requestsTo(kRole, kList).isEmpty());
}

TEST_F(LearnViewControllerTest, PronunciationsPlayFromTheirCachesTheSecondOneSecondLater)
{
    openWords(demoWords().mid(0, 2));
    ASSERT_TRUE(waitForWords(2));
    ScreenDriver::tap(screen->pronunciationControl());
    ASSERT_TRUE(waitFor([&] { return playedFiles().size() == 1; }));
    EXPECT_EQ(playedFiles(), (QStringList{"[DataCaches]/word-01.mp3"}));
    EXPECT_TRUE(excludedFromBackup(cache("[DataCaches]", "word-01.mp3")));
    // Stops one millisecond short of the second, and the real pause after it gives a clip started
    // too early the chance to appear. The single millisecond that follows reaches 1000 and must
    // start the second clip.
    clock->advance(999);
    testsupport::settle(200);
    EXPECT_EQ(playedFiles().size(), 1);
    clock->advance(1);
    ASSERT_TRUE(waitFor([&] { return playedFiles().size() == 2; }));
    EXPECT_EQ(playedFiles().last(), "DataCaches/word-01b.mp3");
    const auto plays = platform::ClipPlayer::plays();
    EXPECT_GE(plays.at(1).timeMs - plays.at(0).timeMs, 1000);
    // The second replaced the first player.
    EXPECT_EQ(screen->player()->filePath(), cache("DataCaches", "word-01b.mp3"));

    // The pronunciation tab waits 2.0 s, and plays from the cache without a request.
    const int fetched = mediaRequests("word-01.mp3");
    ScreenDriver::tap(screen->tab(2014));
    ASSERT_TRUE(waitFor([&] { return playedFiles().size() == 3; }));
    // Same check on both sides of the limit as above: nothing at 1999 ms, the second clip at 2000.
    clock->advance(1999);
    testsupport::settle(200);
    EXPECT_EQ(playedFiles().size(), 3);
    clock->advance(1);
    ASSERT_TRUE(waitFor([&] { return playedFiles().size() == 4; }));
    EXPECT_EQ(mediaRequests("word-01.mp3"), fetched);
    EXPECT_TRUE(screen->tab(2014)->isSelected());
}

TEST_F(LearnViewControllerTest, TheStripChoosesTheCharacterAndTheMeaningsPageOpensForIt)
{
    openWords(demoWords().mid(0, 3));
    ASSERT_TRUE(waitForWords(3));
    ScreenDriver::tap(stripButton(2));
    // Index 2 is the third word, 人 with code LW03, so the label, the selection and the page opened
    // next all have to agree on it.
    EXPECT_EQ(screen->lastSelectIndex(), 2);
    EXPECT_TRUE(stripButton(2)->isSelected());
    EXPECT_FALSE(stripButton(0)->isSelected());
    EXPECT_EQ(screen->pronunciationLabel()->text(), "[rén]");

    ScreenDriver::tap(screen->meaningsControl());
    ASSERT_TRUE(waitFor([] { return qobject_cast<WordDetailInfoViewController *>(ScreenDriver::visibleScreen()); }));
    auto *meanings = qobject_cast<WordDetailInfoViewController *>(ScreenDriver::visibleScreen());
    EXPECT_EQ(meanings->title(), "释义");
    // The code is handed on from the selected character, not from the first one on the strip.
    EXPECT_EQ(meanings->wordCode(), "LW03");
    ASSERT_TRUE(waitFor([&] { return meanings->dataList().size() == 2; }));
    EXPECT_EQ(meanings->cardText(0), "人[rén]\n能制造工具并使用工具进行劳动的高等动物");

    // Leaving the learning screen gives the bar its usual picture back.
    meanings->navigationController()->popViewControllerAnimated(false);
    ScreenDriver::settle();
    // The bar is fetched while the screen is still there to lead to it; after backAction the
    // screen may no longer be asked, but the bar is read once more.
    auto *bar = screen->navigationController()->navigationBar();
    EXPECT_EQ(bar->backgroundImage().toImage().pixelColor(0, 0), QColor(46, 204, 113));
    screen->backAction();
    ScreenDriver::settle();
    EXPECT_EQ(bar->backgroundImage().toImage(), platform::Images::named("title背景.png").toImage());
}

TEST_F(LearnViewControllerTest, StripArrowsPageOnlyWhenTheCharactersDoNotFit)
{
    openWords(demoWords().mid(0, 3));
    ASSERT_TRUE(waitForWords(3));
    // Three characters fit into the strip, so both arrows must leave the offset and the scroll
    // position at 0.
    auto *strip = screen->bottonMenuView();
    ScreenDriver::tap(strip->nextButton());
    ScreenDriver::tap(strip->previousButton());
    EXPECT_EQ(screen->offset(), 0);
    EXPECT_EQ(strip->menuScrollView()->contentOffset().x(), 0);

    openWords(demoWords());
    ASSERT_TRUE(waitForWords(12));
    // openWords has replaced the screen, and the strip of the earlier one must not be used any
    // further.
    strip = screen->bottonMenuView();
    // One page is as wide as the strip's window. With twelve characters the end is reached after
    // two pages, so the third step forward leaves the offset at 2 * step and one step back gives
    // step.
    const double step = BottomMenuView::windowWidth(48);
    // The area around the arrow pages just as the arrow itself does, which is why one tap goes to
    // it and the next ones to the button.
    ScreenDriver::tap(strip->nextArea());
    EXPECT_EQ(screen->offset(), step);
    EXPECT_EQ(strip->menuScrollView()->contentOffset().x(), int(step));
    ScreenDriver::tap(strip->nextButton());
    ScreenDriver::tap(strip->nextButton()); // the end is shown: no further
    EXPECT_EQ(screen->offset(), 2 * step);
    ScreenDriver::tap(strip->previousButton());
    EXPECT_EQ(screen->offset(), step);
}

TEST_F(LearnViewControllerTest, PracticeTracesOnThePadOverTheTemplateAndStepsToTheNextCharacter)
{
    openWords(demoWords().mid(0, 3));
    ASSERT_TRUE(waitForWords(3));
    ScreenDriver::tap(screen->liXiButton());
    // The pad and its buttons appear only once the template picture is there, so nothing on them
    // is touched before that.
    ASSERT_TRUE(waitFor([&] { return screen->drawView() && screen->buttonView() && screen->buttonView()->isVisible(); }));
    EXPECT_TRUE(screen->liXiButton()->isSelected());
    EXPECT_EQ(screen->filePath(), cache("DataCaches", "template-LW01-600x600.png"));
    // A 600-pixel template: half scale; 大's first point 120_235 is the target (60, 117.5).
    EXPECT_DOUBLE_EQ(screen->drawView()->scale(), 0.5);
    ASSERT_FALSE(screen->drawView()->allDotArray().isEmpty());
    EXPECT_DOUBLE_EQ(screen->drawView()->allDotArray().first().x, 60);
    EXPECT_DOUBLE_EQ(screen->drawView()->allDotArray().first().y, 117.5);
    EXPECT_EQ(screen->modelIndex(), 0);

    trace({60, 115}, {240, 115});
    // One drag makes one stroke. It holds the five movements: the press is not stored, and the
    // release adds no sixth point because it falls on the last one.
    ASSERT_EQ(screen->drawView()->lineArray().size(), 1);
    EXPECT_EQ(screen->drawView()->lineArray().first().size(), 5);
    ScreenDriver::tap(ScreenDriver::findByName("clearButton"));
    EXPECT_TRUE(screen->drawView()->lineArray().isEmpty());

    // Confirming opens the tip with the character's knowledge, whatever was drawn.
    ScreenDriver::tap(ScreenDriver::findByName("confirmButton"));
    // The tip is used through its pointer from here on, so the test stops if confirming has not
    // created it.
    ASSERT_TRUE(screen->tipsView());
    EXPECT_TRUE(screen->tipsView()->isVisible());
    ASSERT_TRUE(waitFor([&] { return screen->tipsView()->contentLabel()->text().contains("张开双臂"); }));

    // The next character: strip, picture and pad move on; the tip closes.
    trace({20, 20}, {100, 100});
    // A fresh stroke was drawn just before, so the empty pad checked below shows that stepping on
    // wipes it, not that it was empty already.
    ScreenDriver::tap(screen->tipsView()->nextButton());
    EXPECT_EQ(screen->lastSelectIndex(), 1);
    EXPECT_EQ(screen->modelIndex(), 1);
    EXPECT_TRUE(stripButton(1)->isSelected());
    EXPECT_FALSE(stripButton(0)->isSelected());
    EXPECT_EQ(screen->pronunciationLabel()->text(), "[xiǎo]");
    EXPECT_FALSE(screen->tipsView()->isVisible());
    EXPECT_TRUE(screen->drawView()->lineArray().isEmpty());
    // Stepping on also leaves practice: the tab is no longer selected and the pad's buttons are
    // hidden until it is tapped again.
    EXPECT_FALSE(screen->liXiButton()->isSelected());
    EXPECT_FALSE(screen->buttonView()->isVisible());

    // From the last character on the strip: "没有字了", the tip stays.
    ScreenDriver::tap(stripButton(2));
    ScreenDriver::tap(screen->liXiButton());
    // The buttons were hidden by the step before, so the test waits for them to come back before
    // confirming.
    ASSERT_TRUE(waitFor([&] { return screen->buttonView()->isVisible(); }));
    ScreenDriver::tap(ScreenDriver::findByName("confirmButton"));
    ScreenDriver::tap(screen->tipsView()->nextButton());
    EXPECT_TRUE(toasts().contains("没有字了"));
    EXPECT_TRUE(screen->tipsView()->isVisible());
    EXPECT_EQ(screen->lastSelectIndex(), 2);
}

// A traced line ends where the mouse was let go, even when the last movement the pad saw
// lies short of it; a press let go without moving stays an empty stroke.
TEST_F(LearnViewControllerTest, ATracedStrokeEndsWhereThePointerWasReleased)
{
    openWords(demoWords().mid(0, 1));
    ASSERT_TRUE(waitForWords(1));
    ScreenDriver::tap(screen->liXiButton());
    ASSERT_TRUE(waitFor([&] { return screen->drawView() && screen->drawView()->isVisible(); }));
    DrawerView *pad = screen->drawView();
    ScreenDriver::activateWindow();
    ScreenDriver::pressAt(pad, {60, 117});
    // Three movements after the press, the last at x = 170, which leaves a gap to the release at
    // 177 for the pad to close.
    for (const QPoint p : {QPoint(90, 117), QPoint(130, 118), QPoint(170, 118)})
        ScreenDriver::moveTo(pad, p);
    ScreenDriver::releaseAt(pad, {177, 118}); // 7 points on from the last movement
    ASSERT_EQ(pad->lineArray().size(), 1);
    const QStringList stroke = pad->lineArray().first();
    ASSERT_FALSE(stroke.isEmpty());
    // Points are kept as text of the form {x, y}, so the comparison is with a string and the space
    // after the comma matters.
    EXPECT_EQ(stroke.last(), "{177, 118}") << "the stroke stops short at " << qPrintable(stroke.last());
    // Three movements and the release make four; the place of the press, (60, 117), is not among
    // them.
    EXPECT_EQ(stroke.size(), 4);

    ScreenDriver::pressAt(pad, {100, 100});
    ScreenDriver::releaseAt(pad, {100, 100});
    // A press without movement still adds a stroke to the list, so the count goes up to two
    // although the new entry holds no points.
    ASSERT_EQ(pad->lineArray().size(), 2);
    EXPECT_TRUE(pad->lineArray().last().isEmpty());
}

TEST_F(LearnViewControllerTest, TheStrokeOrderTabAnimatesTheCharactersGif)
{
    openWords(demoWords().mid(0, 2));
    ASSERT_TRUE(waitForWords(2));
    ScreenDriver::tap(stripButton(1));
    ScreenDriver::tap(screen->biHuaButton());
    // The animation is created only after the GIF has been fetched, so it is null at first.
    ASSERT_TRUE(waitFor([&] { return screen->strokeAnimation() != nullptr; }));
    QMovie *movie = screen->strokeAnimation()->movie();
    ASSERT_NE(movie, nullptr);
    // More than one frame is needed for the check below, since a single picture could not change
    // its frame number.
    EXPECT_GT(movie->frameCount(), 1);
    const int first = movie->currentFrameNumber();
    // QMovie runs on Qt's own timers and not on the manual clock, so waiting in real time is
    // enough to see the next frame.
    EXPECT_TRUE(waitFor([&] { return movie->currentFrameNumber() != first; }));
    EXPECT_TRUE(QFileInfo::exists(cache("DataCaches", "LW02.gif")));
}

TEST_F(LearnViewControllerTest, APictureThatAnswersLateNeitherReplacesTheStrokeAnimationNorIsFetchedTwice)
{
    // The second character's picture answers only after the person has chosen its strokes.
    server().setHandler(kRole, "GET", "/qovd_cms/upload/images/word-02-300x300.png", [](const devserver::Request &) {
        // A proper picture, only late: it could be shown when it arrives, and the test makes sure
        // that it is not.
        return devserver::Reply::raw(devserver::DemoPng::gradient(300, 300, {46, 204, 113}, {255, 255, 255}), "image/png")
            .withDelay(1500);
    });
    openWords(demoWords().mid(0, 2));
    ASSERT_TRUE(waitForWords(2));
    ScreenDriver::tap(stripButton(1));
    ScreenDriver::tap(stripButton(1)); // asks for the same picture while it is on its way
    ScreenDriver::tap(screen->biHuaButton());
    ASSERT_TRUE(waitFor([&] { return screen->strokeAnimation() != nullptr; }));
    // The file in the cache is the sign that the late answer has come in. Checking earlier would
    // pass simply because there was nothing yet that could replace the animation.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(cache("DataCaches", "word-02-300x300.png")); }));
    ScreenDriver::settle();
    EXPECT_NE(screen->strokeAnimation(), nullptr);
    EXPECT_FALSE(pictureShown());
    // Two taps asked for the picture, yet one request is allowed: the second has to join the one
    // still under way.
    EXPECT_EQ(mediaRequests("word-02-300x300.png"), 1);
}

TEST_F(LearnViewControllerTest, BadMediaAndCoordinatesShowWhatTheyCan)
{
    // A copy of a good character is changed, so what goes wrong comes from the replaced entries
    // alone.
    QVariantMap odd = demoWords().first().toMap();
    QString many;
    // The remainders keep both coordinates between 0 and 599: i = 1 gives 1_7, and i = 600 starts
    // again at 0_0.
    for (int i = 0; i < 10000; ++i)
        many += QStringLiteral("%1_%2;").arg(i % 600).arg((i * 7) % 600);
    // Bad text in the first entry, a long list in the second and a number instead of text in the
    // third. The value 1e39 lies beyond the range of a 32-bit float, whose largest is about
    // 3.4e38.
    odd.insert("strokeOrderInfos", QVariantList{QVariantMap{{"COORDINATES", "x_y;1e39_5;;_"}},
                                                QVariantMap{{"COORDINATES", many}}, QVariantMap{{"COORDINATES", 5}}});
    odd.insert("imageInfos", QVariantList{QVariantMap{{"IMAGETYPE", "1"}, {"IMAGEURL", "upload/images/bad-600x600.png"}},
                                          QVariantMap{{"IMAGETYPE", "2"}, {"IMAGEURL", "upload/gif/bad.gif"}},
                                          QVariantMap{{"IMAGETYPE", "3"}, {"IMAGEURL", "upload/images/bad.png"}}});
    openWords({odd, demoWords().at(1)});
    ASSERT_TRUE(waitForWords(2));
    ScreenDriver::tap(screen->biHuaButton());
    // A broken GIF brings no animation to wait for, so the test only gives it time to arrive and
    // be turned down.
    testsupport::settle(300);
    ScreenDriver::tap(screen->liXiButton());
    // The template is not a picture: it is shown as nothing, and the pad takes 0.6.
    ASSERT_TRUE(waitFor([&] { return screen->drawView() != nullptr; }));
    EXPECT_DOUBLE_EQ(screen->drawView()->scale(), 0.6);
    // The first entry yields 3 targets, from x_y, 1e39_5 and _, while the empty piece between two
    // semicolons yields none. The 10,000 generated points follow, and the number 5 adds nothing:
    // 10,003 in all.
    EXPECT_EQ(screen->drawView()->allDotArray().size(), 3 + 10000);
    trace({10, 10}, {200, 200});
    // grab() renders the widget into a picture at once, so the painting code runs here and not at
    // some later repaint after the test has ended.
    screen->drawView()->grab(); // drawing with an endless coordinate among the targets
    // The broken character still counts as a character, and the good one after it is kept as well.
    EXPECT_EQ(screen->wordDetailModelArray().size(), 2);
}

} // namespace
