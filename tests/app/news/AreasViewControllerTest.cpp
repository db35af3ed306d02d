// The local-area chooser against the news server's area list.
#include "NewsScreenFixture.h"

#include "data/DOVDataBase.h"
#include "model/AreasModel.h"
#include "news/AreasViewController.h"
#include "news/TileGrid.h"

#include "support/SlidingScheduler.h"

#include "platform/ui/Animation.h"

#include <QTest>

using devserver::Reply;
using testsupport::ScreenDriver;
using testsupport::waitFor;
namespace E = devserver::NewsEndpoints;

namespace {

class AreasViewControllerTest : public NewsScreenFixture {
protected:
    // Returns without waiting for the area list, because callers wait for different things: the
    // built tiles when the server answers, a toast when it does not.
    AreasViewController *openChooser()
    {
        auto *chooser = new AreasViewController;
        open(chooser);
        return chooser;
    }
    static QStringList names(const AreaView::List &list)
    {
        QStringList out;
        for (AreaView *t : list)
            out << t->label()->text();
        return out;
    }
    // Puts a row in the local table, flag "1" for a selected area and "0" for the rest. Call it
    // before openChooser, so that the row is there when the server's list is merged in.
    void storeArea(const QString &id, const QString &name, const QString &flag)
    {
        AreasModel area;
        area.setAREAID(id);
        area.setAREANAME(name);
        area.setAREALEAVE("3");
        DOVDataBase::shareInstanceDB()->insertAreasModel(area, flag);
    }
};

// The prefix 旧 marks names that came from the local table. Seeing 旧12 after the merge therefore
// shows that a stored row keeps its name as well as its flag, while areas the table lacked join
// the second group.
TEST_F(AreasViewControllerTest, TheListMergesKeepingFlagsAndATapMovesAnArea)
{
    for (const char *id : {"12", "13", "14", "15", "16"})
        storeArea(id, QString("旧%1").arg(id), "1");
    storeArea("99", "已撤销", "0");
    AreasViewController *chooser = openChooser();
    ASSERT_TRUE(waitFor([&] { return chooser->isBuilt(); }));
    EXPECT_EQ(chooser->title(), "地方频道");
    EXPECT_EQ(names(chooser->viewArr1()), (QStringList{"旧12", "旧13", "旧14", "旧15", "旧16"}));
    EXPECT_EQ(names(chooser->viewArr2()), (QStringList{"余杭区", "临平区", "钱塘区", "已撤销"}));
    // Five tiles take two rows and put the second heading at 140; with four tiles, after the tap
    // below, one row is enough and it rises by 40 to 100. The second group starts 30 under the
    // heading, here at 170.
    EXPECT_EQ(chooser->titleLabel2()->y(), 140);
    EXPECT_EQ(chooser->viewArr2().first()->geometry().y(), 170);

    // Index 2 is 旧14. It leaves the first group, the tiles after it close up, and it joins the end
    // of the second.
    ScreenDriver::click(chooser->viewArr1()[2]);
    ScreenDriver::settle();
    EXPECT_EQ(names(chooser->viewArr1()), (QStringList{"旧12", "旧13", "旧15", "旧16"}));
    EXPECT_EQ(chooser->viewArr2().last()->label()->text(), "旧14");
    EXPECT_EQ(chooser->titleLabel2()->y(), 100);

    // Leaving stores the split; the next visit reads it back in area-id order.
    chooser->leftDrawerButtonPress();
    DOVDataBase &db = *DOVDataBase::shareInstanceDB();
    QStringList selected;
    for (const auto &a : db.selectAreasModelByIsselected("1"))
        selected << a->AREAID();
    EXPECT_EQ(selected, (QStringList{"12", "13", "15", "16"}));
    // Five are left unselected: the three areas new from the server, the stored 99, and 14, which
    // was tapped away.
    EXPECT_EQ(db.selectAreasModelByIsselected("0").size(), 5);
}

TEST_F(AreasViewControllerTest, WithoutAReplyNothingIsBuiltAndTheTableStays)
{
    storeArea("12", "西湖区", "1");
    // Set before the chooser opens, since opening it is what sends the request.
    server().setReply(E::kRole, "GET", E::kAreas, Reply::drop());
    AreasViewController *chooser = openChooser();
    ASSERT_TRUE(waitFor([&] { return toastShown("网络不给力", chooser->view()); }));
    EXPECT_FALSE(chooser->isBuilt());
    chooser->leftDrawerButtonPress();
    // Leaving normally stores the two groups. Here they were never built, so storing them would
    // wipe the selection; the one row must still be there.
    EXPECT_EQ(DOVDataBase::shareInstanceDB()->selectAreasModelByIsselected("1").size(), 1);
}

TEST_F(AreasViewControllerTest, ADraggedTileAndTheTilesItPassedRestInTheirPlaces)
{
    for (const char *id : {"12", "13", "14", "15", "16"})
        storeArea(id, QString("旧%1").arg(id), "1");
    // Installed before the chooser is made, so that its tiles slide over real time and the drag
    // meets them in motion.
    platform::Scheduler::setInstance(std::make_shared<testsupport::SlidingScheduler>());
    AreasViewController *chooser = openChooser();
    ASSERT_TRUE(waitFor([&] { return chooser->isBuilt(); }));
    ASSERT_TRUE(waitFor([] { return platform::Animation::running() == 0; }));
    // 旧12 across 旧13 and 旧14 to the place of 旧15, a finger's pace, let go there.
    AreaView *tile = chooser->viewArr1()[0];
    // The finger's events go to the parent, which stays put while the tile moves, so all points
    // share one coordinate system.
    QWidget *grid = tile->parentWidget();
    const QPoint from = TileGrid::firstGroupFrame(0).center();
    const QPoint to = TileGrid::firstGroupFrame(3).center();
    ScreenDriver::pressAt(grid, from);
    // Each point is worked out from the start and not from the previous point, so rounding does
    // not add up and step 21 lands exactly on the target. At 15 ms a step the drag lasts at least
    // 315 ms.
    for (int i = 1; i <= 21; ++i) {
        ScreenDriver::moveTo(grid, from + (to - from) * i / 21);
        QTest::qWait(15);
    }
    ScreenDriver::releaseAt(grid, to);
    ASSERT_TRUE(waitFor([] { return platform::Animation::running() == 0; }));
    // The drag inserts and does not swap: 旧12 goes from index 0 to 3, and the three tiles it
    // passed each move one place forward.
    EXPECT_EQ(names(chooser->viewArr1()), (QStringList{"旧13", "旧14", "旧15", "旧12", "旧16"}));
    const int n = int(chooser->viewArr1().size());
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(chooser->viewArr1()[i]->geometry(), TileGrid::firstGroupFrame(i)) << i;
    // Places in the second group depend on the size of the first, hence the extra argument.
    for (int i = 0; i < chooser->viewArr2().size(); ++i)
        EXPECT_EQ(chooser->viewArr2()[i]->geometry(), TileGrid::secondGroupFrame(i, n)) << i;
}

} // namespace
