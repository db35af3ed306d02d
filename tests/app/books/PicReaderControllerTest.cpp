/*
 * Shows the picture catalogue screen on a navigation stack against the test server, then checks
 * its sections, its thumbnails and the screens its taps open. The fixture's open() sends the
 * screen through its catalogue request and waits for the overlays to go, so the tests read a grid
 * that has had its answer. A reply of another shape has to be set on the server before open(),
 * because the request is made within that call. Taps are judged by the screen that is visible
 * afterwards.
 */
#include "CardScreenTest.h"

#include "books/CardCatagoryController.h"
#include "books/CatagoryCell.h"
#include "books/CollectionHeader.h"
#include "books/PeopleCell.h"
#include "books/PicReaderController.h"

#include "platform/ui/NavigationController.h"

namespace {

namespace CardStoreEndpoints = devserver::CardStoreEndpoints;
using testsupport::ScreenDriver;

class PicReaderControllerTest : public CardScreenTest {
protected:
    // A cellType of 1 gives the sectioned catalogue and 0 the people grid; the catalogue request
    // is expected in both modes.
    PicReaderController *open(int cellType = 1)
    {
        auto *screen = new PicReaderController;
        screen->setCellType(cellType);
        showOnStack(screen);
        // Requests are counted since the last clearRequests(), so a test that opens several
        // screens must clear them first, or an earlier request would satisfy this wait.
        EXPECT_TRUE(waitForRequests(CardStoreEndpoints::kCatalogue, 1));
        testsupport::waitFor([&] { return ScreenDriver::overlays().isEmpty(); });
        ScreenDriver::settle();
        return screen;
    }
    static CollectionHeader *header(PicReaderController *s, int section)
    {
        // The cast gives null when the section has no header view or one of another type, so
        // callers that dereference the result need a section that exists.
        return dynamic_cast<CollectionHeader *>(s->collectionView()->supplementaryView(platform::SupplementaryKind::Header, section));
    }
};

TEST_F(PicReaderControllerTest, SectionsShowTheirNameCountAndThumbnailsAndOpenTheirCardList)
{
    auto *screen = open();
    EXPECT_EQ(screen->title(), "看图识物");
    const auto asked = requestsTo(CardStoreEndpoints::kCatalogue);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().query.isEmpty());
    // Guards the indexing below, which reads sections 0 and 1 and clicks in section 1.
    ASSERT_GE(screen->dataList().size(), 3);
    // The demo data sends the first count as text and the second as a number.
    for (int s = 0; s < 2; ++s) {
        auto *h = header(screen, s);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->title()->text(), screen->dataList()[s]->categoryNameText());
    }
    EXPECT_EQ(header(screen, 0)->count()->text(), "12");
    EXPECT_EQ(header(screen, 1)->count()->text(), "8");
    auto *grid = screen->collectionView();
    auto *first = dynamic_cast<CatagoryCell *>(grid->cellForItemAtIndexPath({0, 0}));
    auto *second = dynamic_cast<CatagoryCell *>(grid->cellForItemAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    const QString base = ServerConfig::CardBaseURL();
    // The path is appended straight to the base, which therefore brings the slash between them.
    EXPECT_EQ(first->itemImg()->imageURL().toString(), base + "upload/images/fruit-01-thumb-190x266.png");
    EXPECT_TRUE(second->itemImg()->imageURL().toString().startsWith(base + "/upload/")) << "a path with its own slash keeps the //";

    // A thumbnail opens its entry's category, titled with the section's name.
    ScreenDriver::click(grid, grid->frameForItemAtIndexPath({1, 2}).center() - grid->contentOffset());
    // The click was on section 1, item 2, with the scroll offset taken off to turn content
    // coordinates into view ones.
    auto *list = dynamic_cast<CardCatagoryController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->catagoryCode(), "animal");
    EXPECT_EQ(list->title(), "动物");
    // Back to the catalogue, so that the header button can be tapped and the next visible screen
    // is the result of that tap.
    list->navigationController()->popViewControllerAnimated(false);
    ScreenDriver::settle();
    // The header's button opens the section's first entry.
    ScreenDriver::tap(header(screen, 0)->button());
    list = dynamic_cast<CardCatagoryController *>(ScreenDriver::visibleScreen());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->catagoryCode(), "fruit");
    EXPECT_EQ(list->title(), "水果");
}

TEST_F(PicReaderControllerTest, RepliesOfOtherShapesLeaveAnEmptyGridOrEmptySections)
{
    struct Case {
        const char *name;
        devserver::Reply reply;
        int sections;
    };
    // Only the last reply is a list with an entry, hence its one section; its empty cardList
    // leaves the header button no entry to open.
    const QList<Case> cases{
        {"an object", devserver::Reply::json(QVariantMap{{"result", "0"}}), 0},
        {"an empty list", devserver::Reply::json(QVariantList{}), 0},
        {"no reply", devserver::Reply::drop(), 0},
        {"an empty category", devserver::Reply::json(QVariantList{QVariantMap{{"categoryName", "空"}, {"cardCount", 0}, {"cardList", QVariantList{}}}}), 1},
    };
    for (const Case &c : cases) {
        server().clearRequests();
        server().setReply("card", "GET", CardStoreEndpoints::kCatalogue, c.reply);
        auto *screen = open();
        EXPECT_EQ(screen->numberOfSectionsInCollectionView(screen->collectionView()), c.sections) << c.name;
        EXPECT_TRUE(ScreenDriver::overlays().isEmpty()) << c.name;
        // Without a section there is no header to take the button from.
        if (c.sections) {
            ScreenDriver::tap(header(screen, 0)->button());
            EXPECT_EQ(ScreenDriver::visibleScreen(), screen) << c.name << ": the button of an empty section does nothing";
        }
    }
}

TEST_F(PicReaderControllerTest, ThePeopleModeShowsAHundredPlaceholders)
{
    auto *screen = open(0);
    EXPECT_EQ(screen->title(), "人物");
    EXPECT_EQ(screen->numberOfItemsInSection(screen->collectionView(), 0), 100);
    EXPECT_NE(dynamic_cast<PeopleCell *>(screen->collectionView()->cellForItemAtIndexPath({0, 0})), nullptr);
    EXPECT_EQ(PeopleCell::cellSize(), QSize(95, 95));
    // Clicking in the grid must leave this screen visible, as placeholders open nothing.
    ScreenDriver::click(screen->collectionView(), QPoint(40, 40));
    EXPECT_EQ(ScreenDriver::visibleScreen(), screen);
}

} // namespace
