/*
 * Drives the literacy screens with simulated taps, swipes and typing against a development server,
 * then checks both what the screens show and which requests the server recorded. The hub of paged
 * module tiles is the starting point: a tile leads to a column list and on to the learning screen,
 * while the search field leads to a result list that opens the same learning screen. The word
 * meaning page is tested by itself, without the hub. Tests either set their own replies or call
 * clearOverrides() to get the demo catalogue. Replies arrive asynchronously, so results are polled
 * with waitFor before they are checked, and recorded requests pile up until clearRequests() is
 * called.
 */
#include "LiteracyFixture.h"
#include "app/teaching/TilesOnScreen.h"

#include "core/DOVSliderSwitchView.h"
#include "devserver/services/TeachingEndpoints.h"
#include "payment/BuyTipsAlertView.h"
#include "teaching/ColumnListViewController.h"
#include "teaching/ModuleCell.h"
#include "teaching/ModuleCollectionView.h"
#include "teaching/literacy/LearnViewController.h"
#include "teaching/literacy/LearneedsViewController.h"
#include "teaching/literacy/WordDetailInfoCell.h"
#include "teaching/literacy/WordDetailInfoViewController.h"
#include "teaching/literacy/WordSearchCell.h"
#include "teaching/literacy/WordSearchViewController.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>

namespace {

using testsupport::ScreenDriver;
using testsupport::waitFor;

// The double slash is part of the path: the same constant both registers the reply and looks up
// the recorded requests, so it has to match what the screen asks for character by character.
constexpr char kTypes[] = "/qovd_cms//getModuleTypeListToInterface";
constexpr char kModules[] = "/qovd_cms//getPhecmsModuleListToInterface";

// Holds the hub under test and stubs the two lists it loads. Tests that need richer data drop
// these stubs with clearOverrides() before they present the hub.
class LearneedsViewControllerTest : public LiteracyFixture {
protected:
    void SetUp() override
    {
        LiteracyFixture::SetUp();
        // Two module types give two pages. Neither ID is "02", so a module request with
        // moduleType=02 shows that the literacy type is asked for whatever the page's own type is.
        server().setReply(kRole, "GET", kTypes,
                          devserver::Reply::json(QVariantList{QVariantMap{{"MODULETYPENAME", "小学"}, {"MODULETYPEID", "01"}},
                                                              QVariantMap{{"MODULETYPENAME", "初中"}, {"MODULETYPEID", "03"}}}));
        // The reply is registered by role, method and path, not by query, so each page that asks
        // for modules gets this same single tile.
        server().setReply(kRole, "GET", kModules,
                          devserver::Reply::json(QVariantList{QVariantMap{{"MODULENAME", "识字一年级"}, {"MODULECODE", "L1"},
                                                                          {"MODULETYPEID", "02"}, {"ICON", "upload/images/i.png"}}}));
    }
    // Presents the hub and returns once its first page has tiles. A caller may therefore count
    // requests straight away: one for the types, one for the modules of page 0.
    LearneedsViewController *openHub()
    {
        hub = presentScreen(new LearneedsViewController);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a timeout the test carries on with an empty first page.
        EXPECT_TRUE(waitFor([&] { return tilesOfPage(0) > 0; }));
        return hub;
    }
    // Gives 0 while the hub is gone, the page does not exist yet or its entry is null, so it can
    // be polled from the moment the hub is presented.
    int tilesOfPage(int page) const
    {
        return hub && page < hub->views().size() && hub->views().at(page) ? int(hub->views().at(page)->dataList().size()) : 0;
    }
    // Types into the search field as a person does and taps the magnifier.
    void search(const QString &text)
    {
        // Text left by an earlier search is removed first; otherwise a second call in the same
        // test would add to it.
        hub->textField()->clear();
        ScreenDriver::click(hub->textField());
        if (text.isEmpty())
            return tapSearch();
        // Decides by UTF-16 unit: "abc" is typed key by key, while "学习" and an emoji, whose two
        // surrogate units are both far above 0x7f, go in as one input method commit.
        const bool keyable = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x7f; });
        if (keyable) {
            ScreenDriver::typeKeys(text);
        } else {
            // Chinese arrives as an input method commits it.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            // sendEvent delivers the commit before it returns, so the text is in the field when
            // the magnifier is tapped.
            QCoreApplication::sendEvent(hub->textField(), &commit);
        }
        tapSearch();
    }
    void tapSearch()
    {
        // Without settling, the caller sees the state right after the tap. The search test depends
        // on this to catch the loading toast before the reply takes it away.
        ScreenDriver::tap(hub->searchButton(), ScreenDriver::AfterTap::DoNotSettle);
    }
    // A QPointer becomes null when the controller is destroyed, which tilesOfPage() checks for.
    QPointer<LearneedsViewController> hub;
};
using WordSearchViewControllerTest = LearneedsViewControllerTest;
using WordDetailInfoViewControllerTest = LiteracyFixture;

TEST_F(LearneedsViewControllerTest, EveryPageShowsTheLiteracyModulesWithTheStripHidden)
{
    openHub();
    ASSERT_EQ(requestsTo(kRole, kTypes).size(), 1);
    // One module request for two pages: the second page has not been asked for until it is swiped
    // to.
    ASSERT_EQ(requestsTo(kRole, kModules).size(), 1);
    EXPECT_EQ(requestsTo(kRole, kModules).first().rawQuery, "moduleType=02");
    EXPECT_EQ(hub->sliderSwitchView()->jumpType(), 2);
    EXPECT_FALSE(hub->sliderSwitchView()->topScrollView()->isVisible());
    EXPECT_EQ(hub->views().size(), 2);
    // The server sends a relative icon path; the record hands it out with the education base URL
    // in front.
    EXPECT_EQ(hub->views().at(0)->dataList().first()->ICON(), ServerConfig::EducationBaseURL() + "upload/images/i.png");
    EXPECT_EQ(hub->views().at(0)->jumpType(), 2);
    EXPECT_TRUE(hub->containerView()->isVisible());
    // The bar, taller than the strip it replaces, lies on the pages' top edge, not over them.
    EXPECT_EQ(hub->containerView()->geometry(), QRect(0, 0, hub->view()->width(), 44));
    EXPECT_EQ(hub->sliderSwitchView()->rootScrollView()->y(), 44);
    EXPECT_EQ(hub->textField()->placeholderText(), "请输入要查询的汉字");
    EXPECT_TRUE(hub->title().isEmpty());

    // A swipe to the second page loads it, with module type "02" again.
    auto *pages = hub->sliderSwitchView()->rootScrollView();
    // Dragging from x 280 to x 20 moves the content left and so brings in the next page.
    ScreenDriver::swipe(pages, {280, 200}, {20, 200});
    ASSERT_TRUE(waitFor([&] { return tilesOfPage(1) == 1; }));
    EXPECT_EQ(requestsTo(kRole, kModules).size(), 2);
    EXPECT_EQ(requestsTo(kRole, kModules).last().rawQuery, "moduleType=02");
}

// With the demo catalogue's four module types, every page up to the last shows the literacy
// tiles once a swipe brings it on screen, each asked for as it is first reached.
TEST_F(LearneedsViewControllerTest, EveryPageUpToTheLastShowsItsTiles)
{
    // Drops the two replies from SetUp, so the demo catalogue with its four types answers instead.
    server().clearOverrides();
    hub = presentScreen(new LearneedsViewController);
    ASSERT_TRUE(waitFor([&] { return TilesOnScreen::names(hub->sliderSwitchView()) == QStringList{"识字启蒙"}; }));
    ASSERT_EQ(hub->views().size(), 4);
    // Page 0 was checked above. The pages all show the same tile name, so the selected tab and the
    // request count are what tell them apart: after the swipe to page 3 there must be 4 module
    // requests.
    for (int page = 1; page < 4; ++page) {
        SCOPED_TRACE(page);
        ScreenDriver::swipe(hub->sliderSwitchView()->rootScrollView(), {280, 200}, {20, 200});
        EXPECT_TRUE(hub->sliderSwitchView()->isTabSelected(page));
        EXPECT_TRUE(waitFor([&] { return TilesOnScreen::names(hub->sliderSwitchView()) == QStringList{"识字启蒙"}; }))
            << "shown: " << qPrintable(TilesOnScreen::names(hub->sliderSwitchView()).join(","));
        EXPECT_EQ(requestsTo(kRole, kModules).size(), page + 1);
    }
}

// Follows the whole path from hub to learning screen twice, once through a free column and once
// through a priced one that has to be bought.
TEST_F(LearneedsViewControllerTest, APageTileAndColumnLeadToTheLearningScreenAfterThePointsCheck)
{
    using namespace devserver::TeachingEndpoints;
    // The demo catalogue: four module types, and the literacy module 识字启蒙 with a free
    // column and two priced ones.
    server().clearOverrides();
    // This user's code is expected again below as operationUserCode in the word list request.
    logIn("U0004");
    hub = presentScreen(new LearneedsViewController);
    ASSERT_TRUE(waitFor([&] { return tilesOfPage(0) == 1; }));
    ASSERT_EQ(hub->views().size(), 4);

    // A swipe to the second page, then a tap on its tile.
    ScreenDriver::swipe(hub->sliderSwitchView()->rootScrollView(), {280, 200}, {20, 200});
    ASSERT_TRUE(waitFor([&] { return tilesOfPage(1) == 1; }));
    ModuleCollectionView *grid = hub->views().at(1);
    auto *tile = qobject_cast<ModuleCell *>(grid->cellForItemAtIndexPath({0, 0}));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->nameLabel()->text(), "识字启蒙");
    ScreenDriver::tap(tile);
    auto *columns = qobject_cast<ColumnListViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(columns, nullptr) << "the tile of the page on screen opens its column list";
    EXPECT_EQ(columns->jumpType(), 2);
    EXPECT_EQ(columns->moduleModel(), grid->dataList().first()) << "the tile's own record";
    ASSERT_TRUE(waitFor([&] { return columns->tableView()->numberOfRowsInSection(0) == 3; }));

    // A free column: the learning screen at once, with the column's and the module's records,
    // which give the word list request its codes.
    ScreenDriver::tapRow(columns->tableView(), {0, 0});
    auto *learn = qobject_cast<LearnViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(learn, nullptr);
    EXPECT_EQ(learn->columnModel(), columns->columnmodelArr().at(0));
    EXPECT_EQ(learn->moduleModel(), columns->moduleModel());
    EXPECT_TRUE(requestsTo(kColumnPointsRole, kColumnCheck).isEmpty()) << "a free column is not checked";
    // The fixture's clock is moved on before the word list is waited for; the same step comes
    // before the wait for words on every learning screen opened in these tests.
    clock->advance(100);
    ASSERT_TRUE(waitFor([&] { return !requestsTo(kRole, kList).isEmpty(); }));
    // Parsed into items, so the check does not depend on the order of the parameters.
    const QUrlQuery list(requestsTo(kRole, kList).first().rawQuery);
    EXPECT_EQ(list.queryItemValue("columnId"), "C0201");
    EXPECT_EQ(list.queryItemValue("moduleCode"), "M02");
    EXPECT_EQ(list.queryItemValue("moduleTypeCode"), "02");
    EXPECT_EQ(list.queryItemValue("operationUserCode"), "U0004");
    ASSERT_TRUE(waitFor([&] { return !learn->wordDetailModelArray().isEmpty(); }));

    // Back by the bar's back button; a priced column is checked, bought with points from
    // the prompt, and then opens.
    QWidget *back = ScreenDriver::findByName("backButton", learn->navigationController()->view());
    ASSERT_NE(back, nullptr);
    ScreenDriver::tap(back);
    ASSERT_TRUE(waitFor([&] { return ScreenDriver::visibleScreen() == columns; }));
    // Needed for the checks that follow: the free column's list request would otherwise satisfy
    // the later wait at once, and first() would give C0201 instead of C0202.
    server().clearRequests();
    ScreenDriver::tapRow(columns->tableView(), {0, 1});
    // The prompt appears only after the points check has been answered, so it is polled for rather
    // than read right after the tap.
    ASSERT_TRUE(waitFor([&] { return columns->prompt() != nullptr; }));
    ASSERT_EQ(requestsTo(kColumnPointsRole, kColumnCheck).size(), 1);
    EXPECT_EQ(columns->prompt()->buyItemName()->text(), "识字启蒙");
    ScreenDriver::tap(ScreenDriver::findByName("buyButton", columns->prompt()));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<LearnViewController *>(ScreenDriver::visibleScreen()) != nullptr; }));
    EXPECT_EQ(requestsTo(kColumnPointsRole, kColumnCharge).size(), 1);
    auto *bought = qobject_cast<LearnViewController *>(ScreenDriver::visibleScreen());
    EXPECT_EQ(bought->columnModel(), columns->columnmodelArr().at(1));
    clock->advance(100);
    ASSERT_TRUE(waitFor([&] { return !requestsTo(kRole, kList).isEmpty(); }));
    EXPECT_EQ(QUrlQuery(requestsTo(kRole, kList).first().rawQuery).queryItemValue("columnId"), "C0202");
}

// An accepted character takes three bytes in UTF-8 and stands alone. The refused inputs take 0, 6,
// 1, 4 and 3 bytes; "abc" has the right byte count but three characters, and so gets a different
// message from the others. "大", three bytes and one character, passes in the search test.
TEST_F(LearneedsViewControllerTest, TheInputCheckAllowsOneCharacterOfThreeBytes)
{
    openHub();
    const struct { const char *name; QString text; QString alert; } refused[] = {
        {"empty", "", "输入要查询的汉字"},
        {"two characters", "学习", "只能输入汉字"},
        {"a Latin letter", "a", "只能输入汉字"},
        {"an emoji", QString::fromUtf8("😀"), "只能输入汉字"},
        {"three letters of one byte", "abc", "你不能超过两个汉字"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        search(c.text);
        platform::AlertView *alert = alertTitled("错误");
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), c.alert);
        EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
        // Closes the alert before the next round, so that each round looks up its own.
        alert->pressButton(0);
        ScreenDriver::settle();
        EXPECT_EQ(ScreenDriver::visibleScreen(), hub);
    }
    // Checked once after the loop: none of the refused inputs may have reached the server.
    EXPECT_TRUE(requestsTo(kRole, kSearch).isEmpty());
}

// Covers a search from the hub to the learning screen, then a failing search on a screen created
// directly.
TEST_F(WordSearchViewControllerTest, OneCharacterListsItsResultsAndAnyRowOpensThemAll)
{
    openHub();
    search("大");
    auto *results = hub->searchController();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->title(), "单元练习");
    EXPECT_TRUE(toasts().contains("加载中..."));
    ASSERT_TRUE(waitFor([&] { return results->tableView()->numberOfRowsInSection(0) == 1; }));
    EXPECT_FALSE(toasts().contains("加载中..."));
    // The character goes out as percent-encoded UTF-8: 大 is the three bytes E5 A4 A7.
    EXPECT_EQ(requestsTo(kRole, kSearch).first().rawQuery, "word=%E5%A4%A7");
    auto *cell = qobject_cast<WordSearchCell *>(results->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->word()->text(), "大");
    EXPECT_EQ(cell->grade()->text(), "识字一年级");
    // QVariantMap keeps its keys sorted, so the expected list has to be in alphabetical order.
    EXPECT_EQ(results->wordList().first().toMap().keys(), (QStringList{"columnsCode", "moduleName", "word", "wordCode"}));

    ScreenDriver::tapRow(results->tableView(), {0, 0});
    auto *learn = qobject_cast<LearnViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(learn, nullptr);
    clock->advance(100);
    ASSERT_TRUE(waitFor([&] { return learn->wordDetailModelArray().size() == 1; }));
    EXPECT_EQ(learn->otherPageArray(), results->wordDetailArray()) << "every result, whichever row";
    // The learning screen works from the results handed to it, so neither the word list nor a
    // word's detail is requested.
    EXPECT_TRUE(requestsTo(kRole, kList).isEmpty());
    EXPECT_TRUE(requestsTo(kRole, kDetail).isEmpty());

    // A failed search: the toast, an empty table.
    server().setReply(kRole, "GET", kSearch, devserver::Reply::json(QVariantMap{}, 500));
    host->dismissViewControllerAnimated(false);
    ScreenDriver::settle();
    // Built with the word directly, which bypasses the hub and its input check.
    auto *failed = presentScreen(new WordSearchViewController("小"));
    ASSERT_TRUE(waitForToast("网络不给力"));
    EXPECT_EQ(failed->tableView()->numberOfRowsInSection(0), 0);
}

// Uses three results, since with a single one the tapped row and the first row could not be told
// apart.
TEST_F(WordSearchViewControllerTest, TheThirdResultOpensTheLearningScreenOverEveryResult)
{
    QVariantList found;
    // Each result is a full demo word record plus the module name, and the whole list must reach
    // the learning screen unchanged.
    for (const QVariant &w : demoWords().mid(0, 3)) {
        QVariantMap result = w.toMap();
        result.insert("moduleName", "识字一年级");
        found.append(result);
    }
    server().setReply(kRole, "GET", kSearch, devserver::Reply::json(found));
    openHub();
    search("大");
    auto *results = hub->searchController();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(waitFor([&] { return results->tableView()->numberOfRowsInSection(0) == 3; }));
    ScreenDriver::tapRow(results->tableView(), {0, 2});
    auto *learn = qobject_cast<LearnViewController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(learn, nullptr);
    EXPECT_EQ(learn->otherPageArray(), found);
    clock->advance(100);
    ASSERT_TRUE(waitFor([&] { return learn->wordDetailModelArray().size() == 3; }));
    EXPECT_EQ(learn->wordDetailModelArray().first()->word(), found.first().toMap().value("word"))
        << "the first result is shown, whichever row was tapped";
    EXPECT_EQ(learn->lastSelectIndex(), 0);
}

// Runs on the plain literacy fixture, without a hub. Meaning n is paired with reading n: 行 gives
// one card with xíng and one with háng. An empty or null meaning makes no card, a missing reading
// leaves empty brackets, and a reading without a meaning or a reply that is an array shows
// nothing.
TEST_F(WordDetailInfoViewControllerTest, OneCardPerMeaningWithItsPronunciation)
{
    const struct { const char *name; QVariant reply; QStringList cards; } cases[] = {
        {"two meanings, two readings",
         QVariantMap{{"word", "行"}, {"interpretation1", "走"}, {"interpretation2", "行列"}, {"interpretation3", ""},
                     {"interpretation4", QVariant::fromValue(nullptr)}, {"pronunciation1", "xíng"}, {"pronunciation2", "háng"}},
         {"行[xíng]\n走", "行[háng]\n行列"}},
        {"fewer readings than meanings", QVariantMap{{"word", "山"}, {"interpretation1", "高"}, {"interpretation2", "岭"},
                                                      {"pronunciation1", "shān"}},
         {"山[shān]\n高", "山[]\n岭"}},
        {"no meanings", QVariantMap{{"word", "口"}, {"pronunciation1", "kǒu"}}, {}},
        {"an array", QVariantList{QVariantMap{{"interpretation1", "x"}}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(kRole, "GET", kDetail, devserver::Reply::json(c.reply));
        auto *page = presentScreen(new WordDetailInfoViewController("g", "j"));
        page->setWordCode("LW09");
        ASSERT_TRUE(waitForRequests(1));
        // A fixed pause instead of a poll, because two of the cases expect no cards and so offer
        // nothing to wait for.
        testsupport::settle(200);
        QStringList shown;
        // Walks item indexes up to the number of visible cells, which works because the cases have
        // at most two cards and these fit on screen together.
        for (int i = 0; i < page->collectionView()->visibleCells().size(); ++i)
            if (auto *cell = qobject_cast<WordDetailInfoCell *>(page->collectionView()->cellForItemAtIndexPath({0, i})))
                shown.append(cell->label()->text());
        EXPECT_EQ(shown, c.cards);
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
        // Resets the count, so that waitForRequests(1) in the next round waits for that round's
        // own request.
        server().clearRequests();
    }
    // The code set last before the page loads is the one asked for.
    server().clearOverrides();
    auto *page = new WordDetailInfoViewController("g", "j");
    page->setWordCode("LW01");
    presentScreen(page);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server().requests().first().rawQuery, "wordCode=LW01");
    ASSERT_TRUE(waitFor([&] { return page->dataList().size() == 3; }));
    EXPECT_EQ(page->title(), "释义");

    // A card is the screen's width less 20 wide; three lines of text plus 50 high.
    const QSize one = WordDetailInfoCell::cellSize("一");
    // Characters that fit on one line of a card, whose text is 30 narrower than the screen. With
    // an advance of 14, for example, 290 / 14 gives 20, and 2 * 20 + 1 = 41 characters just spill
    // onto a third line. The font has to be the one cellSize() measures with, or the line count
    // would differ.
    const int perLine = (320 - 30) / QFontMetrics(platform::Fonts::system(14)).horizontalAdvance(QChar(u'字'));
    const QSize three = WordDetailInfoCell::cellSize(QString(2 * perLine + 1, QChar(u'字')));
    EXPECT_EQ(one.width(), 320 - 20);
    EXPECT_GT(three.height(), one.height());
    // Takes off the fixed 50 and compares pure text heights. If one line were 20 high, the cards
    // would be 70 and 110 high, and 60 / 20 is exactly 3 with no remainder.
    EXPECT_EQ((three.height() - 50) % (one.height() - 50), 0);
    EXPECT_EQ((three.height() - 50) / (one.height() - 50), 3);
}

} // namespace
