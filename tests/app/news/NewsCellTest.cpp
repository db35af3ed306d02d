// The code-built comment row, which no screen uses.
#include "NewsScreenFixture.h"

#include "news/NewsCell.h"

#include "support/ScreenDriver.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Turns each delegate call into a line of text made of the action, the comment id and the row. One
// list for all three actions keeps their order and shows a call that came twice.
class CellRecorder : public ReviewCellDelegate {
public:
    void zanReview(const QString &id, platform::IndexPath ip) override { calls << QStringLiteral("zan %1 %2").arg(id).arg(ip.row); }
    void stepReview(const QString &id, platform::IndexPath ip) override { calls << QStringLiteral("step %1 %2").arg(id).arg(ip.row); }
    void repoprtReview(const QString &id, platform::IndexPath ip) override { calls << QStringLiteral("report %1 %2").arg(id).arg(ip.row); }
    QStringList calls;
};

using NewsCellTest = NewsScreenFixture;

TEST_F(NewsCellTest, LaysOutForItsHeightShowsNoTextAndReportsItsRow)
{
    // The row is given at construction, as the 4 in the index path, and comes back in each report
    // below.
    NewsCell cell("r", "张明", "2026-12-12", "评论", 100, platform::IndexPath{0, 4});
    cell.resize(320, 100);
    cell.uiconfig("张明", "2026-12-12", "评论", 100);
    EXPECT_EQ(cell.reviewLabel()->geometry(), QRect(10, 20, 300, 40));
    // The three buttons stand at different heights, 63, 71 and 68. These are the expected values,
    // not to be evened out.
    EXPECT_EQ(cell.zanBtn()->geometry(), QRect(20, 63, 20, 20));
    EXPECT_EQ(cell.stepBtn()->geometry(), QRect(120, 71, 20, 20));
    EXPECT_EQ(cell.reportBtn()->geometry(), QRect(210, 68, 20, 20));
    EXPECT_EQ(cell.timeLabel()->geometry(), QRect(200, 0, 100, 20));
    // Each count label starts 35 to the right of its button's left edge: 20 + 35 = 55, 120 + 35 =
    // 155 and 210 + 35 = 245.
    EXPECT_EQ(cell.zanLabel()->geometry().x(), 55);
    EXPECT_EQ(cell.steplabel()->geometry().x(), 155);
    EXPECT_EQ(cell.reportlabel()->geometry().x(), 245);
    // Both labels stay empty although a name and a comment were passed twice, to the constructor
    // and to uiconfig.
    EXPECT_TRUE(cell.nameLabel()->text().isEmpty());
    EXPECT_TRUE(cell.reviewLabel()->text().isEmpty());

    CellRecorder recorder;
    // The reported id is the one set here, separate from the constructor's arguments.
    cell.setCommentID("c9");
    cell.setMyDelegate(&recorder);
    cell.zanBtn()->click();
    cell.stepBtn()->click();
    cell.reportBtn()->click();
    EXPECT_EQ(recorder.calls, (QStringList{"zan c9 4", "step c9 4", "report c9 4"}));
    // The recorder is declared after the cell and so is destroyed first; clearing the delegate
    // also leaves the cell with no pointer to it.
    cell.setMyDelegate(nullptr);
    cell.zanBtn()->click(); // no delegate: nothing
    EXPECT_EQ(recorder.calls.size(), 3);
}

} // namespace
