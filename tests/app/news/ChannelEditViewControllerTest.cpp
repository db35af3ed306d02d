// The channel editor with real taps and drags on its tags.
#include "NewsScreenFixture.h"

#include "data/DOVDataBase.h"
#include "model/JsonValue.h"
#include "model/SectionModel.h"
#include "news/ChannelEditViewController.h"
#include "news/TileGrid.h"
#include "news/TouchView.h"
#include "support/SlidingScheduler.h"

#include "platform/ui/LiftEffect.h"

#include <QImage>
#include <QTest>

using testsupport::ScreenDriver;

namespace {

class ChannelEditViewControllerTest : public NewsScreenFixture {
protected:
    // Stores n selected and m other channels of area 12, named S1.. and O1...
    ChannelEditViewController *openEditor(int selected, int others)
    {
        // Ids start at 100 for the selected channels and at 200 for the others, so the two groups
        // cannot collide for the small counts used here.
        DOVDataBase &db = *DOVDataBase::shareInstanceDB();
        for (int i = 0; i < selected; ++i)
            db.insertSectionModel(*channel(100 + i, QString("S%1").arg(i + 1)), "1", "12");
        for (int i = 0; i < others; ++i)
            db.insertSectionModel(*channel(200 + i, QString("O%1").arg(i + 1)), "0", "12");
        // A selected row of the same area but with status "N". The editor must not show it, and
        // storing the order must not remove it, so it counts in the table's total but not in the
        // tag lists.
        db.insertSectionModel(*BaseModel::create<SectionModel>(QVariantMap{{"SECTIONID", 999}, {"SECTIONNAME", "停用"},
                                                                           {"SECTIONSTATUS", "N"}}),
                              "1", "12");
        // A plain screen goes underneath first, so that the editor has something to return to when
        // it closes.
        open(new platform::ViewController);
        auto *editor = new ChannelEditViewController;
        // Set before the editor is opened, so that it loads the channels of this area.
        editor->setAreaId("12");
        return open(editor);
    }
    // Every channel gets the same ORDERBYNUM, so that number cannot be what tells them apart in
    // the starting order.
    static std::shared_ptr<SectionModel> channel(int id, const QString &name)
    {
        return BaseModel::create<SectionModel>(QVariantMap{{"SECTIONID", id}, {"SECTIONNAME", name},
                                                           {"SECTIONSTATUS", "S"}, {"ORDERBYNUM", 1}});
    }
    static QStringList names(const TouchView::List &list)
    {
        QStringList out;
        for (TouchView *t : list)
            out << t->label()->text();
        return out;
    }
    // Drags a tag so that its centre comes over the target's centre.
    void dragOnto(TouchView *tag, TouchView *target)
    {
        // In the tag's own coordinates; for a tag of 70 by 40 this is its middle.
        const QPoint grab(35, 20);
        ScreenDriver::pressAt(tag, grab);
        // Taken before the first move, because the tag's geometry changes as soon as it follows
        // the finger.
        const QPoint delta = target->geometry().center() - tag->geometry().center();
        // Points are relative to the tag, which moves along. After the first half of the way the
        // finger is at the grab point again, so the second move needs only the remainder.
        // Subtracting the half, and not halving twice, keeps odd distances whole: 71 becomes 35
        // and then 36.
        ScreenDriver::moveTo(tag, grab + QPoint(delta.x() / 2, delta.y() / 2));
        ScreenDriver::moveTo(tag, grab + delta - QPoint(delta.x() / 2, delta.y() / 2));
        ScreenDriver::settle();
        // The tag has caught up with the finger by now, so the release is at the grab point once
        // more.
        ScreenDriver::releaseAt(tag, grab);
        ScreenDriver::settle();
    }
};

TEST_F(ChannelEditViewControllerTest, FiveSelectedGiveFourFixedTagsAndATapMovesTheFifth)
{
    ChannelEditViewController *editor = openEditor(5, 2);
    EXPECT_EQ(editor->title(), "频道编辑");
    EXPECT_EQ(names(editor->viewArr1()), (QStringList{"S1", "S2", "S3", "S4", "S5"}));
    EXPECT_EQ(editor->titleLabel2()->y(), 140);
    // Only the first four tags are fixed, which leaves S5 as the one free tag of five.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(editor->viewArr1()[i]->isFixed(), i < 4) << i;
    // The second group begins 30 below its heading: 140 + 30 = 170.
    EXPECT_EQ(editor->viewArr2().first()->geometry(), QRect(20, 170, 70, 40));

    ScreenDriver::click(editor->viewArr1()[1]); // fixed: nothing
    ScreenDriver::settle();
    EXPECT_EQ(editor->viewArr1().size(), 5);
    // S5 moves to the end of the other group. The first group then fits in one row, so the heading
    // and everything under it move up by 40.
    ScreenDriver::click(editor->viewArr1()[4]);
    ScreenDriver::settle();
    EXPECT_EQ(names(editor->viewArr1()), (QStringList{"S1", "S2", "S3", "S4"}));
    EXPECT_EQ(names(editor->viewArr2()), (QStringList{"O1", "O2", "S5"}));
    EXPECT_EQ(editor->titleLabel2()->y(), 100);
    // Index 2 of the second group: 20 + 2 × 70 = 160 across, and 100 + 30 = 130 down.
    EXPECT_EQ(editor->viewArr2().last()->geometry(), QRect(160, 130, 70, 40));
}

TEST_F(ChannelEditViewControllerTest, DragsTradeWithFreeTagsOnlyAndDoneStoresTheShownOrder)
{
    ChannelEditViewController *editor = openEditor(8, 2);
    TouchView *sixth = editor->viewArr1()[5];
    // Kept before any drag, to compare with after the refused trade.
    const QRect home = sixth->geometry();
    dragOnto(sixth, editor->viewArr1()[1]); // fixed: no trade, back home
    EXPECT_EQ(names(editor->viewArr1()), (QStringList{"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"}));
    EXPECT_EQ(sixth->geometry(), home);
    // The target is looked up by index at this moment. As the refused drag left the order alone,
    // index 6 is S7, the neighbour S6 trades with.
    dragOnto(sixth, editor->viewArr1()[6]);
    EXPECT_EQ(names(editor->viewArr1()), (QStringList{"S1", "S2", "S3", "S4", "S5", "S7", "S6", "S8"}));
    // The other group has no fixed tags: even its first one gives way.
    dragOnto(editor->viewArr2()[1], editor->viewArr2()[0]);
    EXPECT_EQ(names(editor->viewArr2()), (QStringList{"O2", "O1"}));

    ASSERT_TRUE(ScreenDriver::tapText("完成"));
    ScreenDriver::settle();
    DOVDataBase &db = *DOVDataBase::shareInstanceDB();
    QStringList stored;
    // Read back from the table and not from the editor, so the comparison covers what was stored
    // as well as its order.
    for (const auto &s : db.selectSectionModelByIsselected("1", "12"))
        stored << JsonValue::text(s->SECTIONNAME());
    EXPECT_EQ(stored, (QStringList{"S1", "S2", "S3", "S4", "S5", "S7", "S6", "S8"}));
    QStringList others;
    for (const auto &s : db.selectSectionModelByIsselected("0", "12"))
        others << JsonValue::text(s->SECTIONNAME());
    EXPECT_EQ(others, (QStringList{"O2", "O1"}));
    // 8 selected, 2 others and the one row with status "N" make 11.
    EXPECT_EQ(db.selectAllSectionModelByAreaId("12").size(), 11) << "the row of another status stays";
    // Done closes the editor too, besides storing.
    EXPECT_NE(ScreenDriver::visibleScreen(), editor);
}

// Whether the tag's drawing shows red in the four columns left of where its label's border
// stands at rest (a lifted tag is drawn 1.1 times as large, so its red border lands there).
static bool redLeftOfRestingBorder(TouchView *tag)
{
    // Grabbed from the parent, so that the picture holds the tag as it is drawn on its
    // surroundings, with its effect. The strip starts at the tag's present position, which makes
    // the check work in the middle of a drag as well as at rest.
    const QImage shot = tag->parentWidget()->grab(QRect(tag->x(), tag->y(), 5, tag->height())).toImage();
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < shot.height(); ++y) {
            const QColor c = shot.pixelColor(x, y);
            // Red has to lead both other channels by more than 60. White and grey, with equal
            // channels, never pass, while a border paled by fading can: 255, 180, 180 leads by 75.
            if (c.red() - c.green() > 60 && c.red() - c.blue() > 60)
                return true;
        }
    return false;
}

TEST_F(ChannelEditViewControllerTest, ADraggedTagOfMyChannelsIsDrawnLargerAndFadedUntilReleased)
{
    ChannelEditViewController *editor = openEditor(6, 2);
    // Index 5 lies beyond the four fixed tags, so this one can be dragged.
    TouchView *mine = editor->viewArr1()[5];
    const QPoint grab(35, 20);
    ScreenDriver::pressAt(mine, grab);
    ScreenDriver::moveTo(mine, grab + QPoint(0, 60)); // over no other tag
    ScreenDriver::settle();
    // Asserted and not just expected, since the next lines dereference the effect.
    ASSERT_NE(mine->liftEffect(), nullptr);
    EXPECT_DOUBLE_EQ(mine->liftEffect()->scale(), 1.1);
    EXPECT_DOUBLE_EQ(mine->liftEffect()->opacity(), 0.7);
    EXPECT_EQ(mine->geometry().size(), QSize(70, 40)) << "only the drawing grows, not the tag";
    // The scale above is only a setting; this looks at the painted pixels to show that the larger
    // drawing really appears.
    EXPECT_TRUE(redLeftOfRestingBorder(mine));
    ScreenDriver::releaseAt(mine, grab + QPoint(0, 60));
    ScreenDriver::settle();
    // The effect object remains after the release and goes back to full size and opacity.
    EXPECT_DOUBLE_EQ(mine->liftEffect()->scale(), 1.0);
    EXPECT_DOUBLE_EQ(mine->liftEffect()->opacity(), 1.0);
    EXPECT_FALSE(redLeftOfRestingBorder(mine));
    EXPECT_EQ(mine->geometry(), TileGrid::firstGroupFrame(5)) << "back home: it traded with nobody";

    TouchView *other = editor->viewArr2()[0];
    ScreenDriver::pressAt(other, grab);
    ScreenDriver::moveTo(other, grab + QPoint(0, 60));
    ScreenDriver::settle();
    // Either no effect was ever made or it is at rest; both count as not lifted.
    EXPECT_TRUE(other->liftEffect() == nullptr || other->liftEffect()->isResting())
        << "a tag of the other channels is not lifted";
    ScreenDriver::releaseAt(other, grab + QPoint(0, 60));
    ScreenDriver::settle();
}

// Runs the editor on sliding animations, so that tags are still on their way when the finger
// passes them or lets go. The helpers drag in real time and then compare the tags with the grid.
class ChannelEditDropTest : public ChannelEditViewControllerTest {
protected:
    void SetUp() override
    {
        ChannelEditViewControllerTest::SetUp();
        // Comes after the base SetUp, so that this scheduler is the one in force when the editor
        // opens.
        platform::Scheduler::setInstance(std::make_shared<testsupport::SlidingScheduler>());
    }
    // Eight selected channels (the first four fixed) and three others, named as in the home.
    ChannelEditViewController *openNamedEditor()
    {
        DOVDataBase &db = *DOVDataBase::shareInstanceDB();
        const QStringList mine{"推荐", "本地", "教育", "安全", "家长", "要闻", "文体", "健康"};
        const QStringList more{"科技", "旅游", "美食"};
        for (int i = 0; i < mine.size(); ++i)
            db.insertSectionModel(*channel(100 + i, mine[i]), "1", "12");
        for (int i = 0; i < more.size(); ++i)
            db.insertSectionModel(*channel(200 + i, more[i]), "0", "12");
        open(new platform::ViewController);
        auto *editor = new ChannelEditViewController;
        editor->setAreaId("12");
        return open(editor);
    }
    // Searches the first group and then the second. The test's names are unique across both, so
    // the first match is the only one.
    static TouchView *tagNamed(ChannelEditViewController *editor, const QString &name)
    {
        for (TouchView *t : editor->viewArr1() + editor->viewArr2())
            if (t->label()->text() == name)
                return t;
        return nullptr;
    }
    // Presses the tag at its centre and moves the finger in steps of about 10 points through
    // the points (in the grid's coordinates), a real moment between moves so that slides run
    // meanwhile, and releases at the last point without waiting.
    static void dragThrough(TouchView *tag, const QList<QPoint> &points)
    {
        // The parent does not move during the drag, so the points keep their meaning while the tag
        // travels.
        QWidget *grid = tag->parentWidget();
        QPoint at = tag->geometry().center();
        ScreenDriver::pressAt(grid, at);
        for (const QPoint &to : points) {
            const QPoint way = to - at;
            // A leg of 70 points gives 7 steps of 10. The minimum of 1 keeps a very short leg from
            // having no step at all, which would leave its end point unvisited.
            const int steps = qMax(1, way.manhattanLength() / 10);
            for (int i = 1; i <= steps; ++i) {
                // Measured from the start of the leg, so the last step falls exactly on its end.
                ScreenDriver::moveTo(grid, at + way * i / steps);
                QTest::qWait(15);
            }
            // The next leg starts where this one ended.
            at = to;
        }
        // Nothing is awaited here, so slides may still be running; the caller has to wait before
        // comparing places.
        ScreenDriver::releaseAt(grid, at);
    }
    // Each tag of both lists that is not at the grid place of its index, and the heading.
    static QStringList offGrid(ChannelEditViewController *editor)
    {
        // Collects names and not a yes or no, so that a failure says which tags are astray. An
        // empty list means all is in place.
        QStringList off;
        // The first group's size also decides where the second group and its heading belong, so
        // one count serves all three checks.
        const int n = int(editor->viewArr1().size());
        for (int i = 0; i < n; ++i)
            if (editor->viewArr1()[i]->geometry() != TileGrid::firstGroupFrame(i))
                off << editor->viewArr1()[i]->label()->text();
        for (int i = 0; i < editor->viewArr2().size(); ++i)
            if (editor->viewArr2()[i]->geometry() != TileGrid::secondGroupFrame(i, n))
                off << editor->viewArr2()[i]->label()->text();
        // The heading has no tag, so it is reported by its caption.
        if (editor->titleLabel2()->y() != TileGrid::secondHeadingY(n))
            off << "更多频道";
        return off;
    }
};

TEST_F(ChannelEditDropTest, AfterEveryKindOfDropEachTagRestsInItsGridPlace)
{
    // One drag and the order it must leave in both groups.
    struct Case {
        const char *name;
        const char *tag;
        // Where the finger goes, as grid places: {list 1 or 2, index}, or a point below all.
        QList<QPair<int, int>> through;
        QStringList mine;
        QStringList more;
    };
    const QStringList start{"推荐", "本地", "教育", "安全", "家长", "要闻", "文体", "健康"};
    // Tags are inserted, not swapped: 家长 taken from index 4 to 7 moves 要闻, 文体 and 健康 forward by
    // one, and taking it back restores the start. A trade made on the way stands even when the
    // finger lets go over nothing: 健康 stays at index 4 after a release below all tags. Dropping on
    // a fixed tag, or dragging one, changes nothing.
    const QList<Case> cases{
        {"家长 dragged over 要闻 and 文体 onto 健康", "家长", {{1, 5}, {1, 6}, {1, 7}},
         {"推荐", "本地", "教育", "安全", "要闻", "文体", "健康", "家长"}, {"科技", "旅游", "美食"}},
        {"家长 onto 健康 and straight back to its first place", "家长", {{1, 7}, {1, 4}},
         {"推荐", "本地", "教育", "安全", "家长", "要闻", "文体", "健康"}, {"科技", "旅游", "美食"}},
        {"要闻 onto 文体, let go at once", "要闻", {{1, 6}},
         {"推荐", "本地", "教育", "安全", "家长", "文体", "要闻", "健康"}, {"科技", "旅游", "美食"}},
        {"健康 onto 家长 and on, let go below every tag", "健康", {{1, 4}, {0, 0}},
         {"推荐", "本地", "教育", "安全", "健康", "家长", "要闻", "文体"}, {"科技", "旅游", "美食"}},
        {"文体 let go over a fixed tag", "文体", {{1, 1}},
         start, {"科技", "旅游", "美食"}},
        {"a fixed tag dragged onto another does nothing", "本地", {{1, 2}, {1, 5}},
         start, {"科技", "旅游", "美食"}},
        {"美食 of 更多频道 onto 科技", "美食", {{2, 1}, {2, 0}},
         start, {"美食", "科技", "旅游"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChannelEditViewController *editor = openNamedEditor();
        TouchView *tag = tagNamed(editor, c.tag);
        ASSERT_NE(tag, nullptr);
        // Read before the drag. Each case stays within one group, so the count is still right when
        // the targets are worked out and afterwards.
        const int n = int(editor->viewArr1().size());
        QList<QPoint> points;
        // List 0 stands for the point below all tags and its index is ignored. For the others the
        // target is the centre of the resting place, not of a tag that may be sliding.
        for (const auto &[list, index] : c.through)
            points << (list == 0 ? QPoint(150, 400)
                                 : TileGrid::restingFrame(list == 1, index, n).center());
        dragThrough(tag, points);
        // The release did not wait, so the slides have to end before places mean anything.
        ASSERT_TRUE(testsupport::waitFor([] { return platform::Animation::running() == 0; }));
        EXPECT_EQ(names(editor->viewArr1()), c.mine);
        EXPECT_EQ(names(editor->viewArr2()), c.more);
        EXPECT_EQ(offGrid(editor), QStringList()) << "tags away from their places";
        // The tags fill their places, each its own: no two overlap.
        const auto all = editor->viewArr1() + editor->viewArr2();
        // Starting at i + 1 takes each pair once: 11 tags make 55 pairs.
        for (int i = 0; i < all.size(); ++i)
            for (int j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(all[i]->geometry().intersects(all[j]->geometry()))
                    << all[i]->label()->text().toStdString() << " over " << all[j]->label()->text().toStdString();
        nav->popViewControllerAnimated(false);
        ScreenDriver::settle();
        // The rows go before the next case inserts the same ids again, so that it begins with the
        // original order.
        DOVDataBase::shareInstanceDB()->deleteAllSectionModelByAreaId("12");
    }
}

} // namespace
