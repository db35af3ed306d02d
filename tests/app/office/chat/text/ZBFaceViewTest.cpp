#include "office/chat/text/FaceInput.h"
#include "office/chat/text/FaceTable.h"
#include "office/chat/text/ZBFaceView.h"
#include "office/chat/text/ZBFaceViewDelegate.h"

#include "support/HomeTest.h"
#include "support/ScreenDriver.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using ZBFaceViewTest = testsupport::HomeTest;

// The conversation's input, edited as the face keyboard reports.
class Input : public ZBFaceViewDelegate {
public:
    bool respondsToDidSelecteFace() const override { return true; }
    void didSelecteFace(const QString &code, bool isDelete) override
    {
        reports.append({code, isDelete});
        text = FaceInput::edited(text, code, isDelete);
    }
    QList<std::pair<QString, bool>> reports;
    QString text;
};

class Silent : public ZBFaceViewDelegate {};

TEST_F(ZBFaceViewTest, APageLaysOutFourRowsOfSevenAndEndsWithTheDeleteKey)
{
    const int w = 320;
    const int h = 170;
    for (const qint64 page : {0, 1, 3}) {
        SCOPED_TRACE(page);
        ZBFaceView view(QRect(0, 0, w, h), page);
        const QList<QPushButton *> buttons = view.buttons();
        ASSERT_EQ(buttons.size(), 28);
        for (int j = 0; j < 28; ++j) {
            const int r = j / 7;
            const int k = j % 7;
            const QRectF expected(k * 24 + 20 + k * (w - 168 - 40) / 6.0, r * 24 + 5 + r * (h - 10 - 96) / 3.0, 24, 24);
            EXPECT_EQ(buttons[j]->geometry(), expected.toRect()) << "button " << j;
            const int tag = ZBFaceView::tagOf(buttons[j]);
            EXPECT_EQ(tag, j == 27 ? 0 : int(27 * page + j + 999)) << "button " << j;
            EXPECT_FALSE(buttons[j]->icon().isNull()) << "button " << j;
        }
    }
    // Page 3 holds faces 81 to 107.
    ZBFaceView last(QRect(0, 0, w, h), 3);
    EXPECT_EQ(ZBFaceView::tagOf(last.buttons().first()) - 999, 81);
    EXPECT_EQ(ZBFaceView::tagOf(last.buttons()[26]) - 999, 107);
}

TEST_F(ZBFaceViewTest, TappingFacesAndTheDeleteKeyEditsTheInput)
{
    QWidget host;
    host.resize(320, 170);
    auto *page = new ZBFaceView(QRect(0, 0, 320, 170), 0, &host);
    Input input;
    page->setDelegate(&input);
    host.show();
    testsupport::ScreenDriver::settle();

    input.text = QStringLiteral("早");
    testsupport::ScreenDriver::tap(page->buttons()[1]);
    const QString smile = FaceTable::codeForFileName(FaceTable::load(), "f001.gif");
    ASSERT_EQ(smile, QStringLiteral("[微笑]"));
    EXPECT_EQ(input.text, QStringLiteral("早[微笑] "));
    testsupport::ScreenDriver::tap(page->buttons()[2]);
    EXPECT_EQ(input.text, QStringLiteral("早[微笑] [大笑] "));
    testsupport::ScreenDriver::tap(page->buttons()[27]);
    EXPECT_EQ(input.text, QStringLiteral("早[微笑] "));
    testsupport::ScreenDriver::tap(page->buttons()[27]);
    testsupport::ScreenDriver::tap(page->buttons()[27]);
    EXPECT_EQ(input.text, QString());
    ASSERT_EQ(input.reports.size(), 5);
    EXPECT_EQ(input.reports[2], std::make_pair(QString(), true));

    // A delegate that does not answer the operation is not asked.
    Silent silent;
    page->setDelegate(&silent);
    testsupport::ScreenDriver::tap(page->buttons()[1]);
    EXPECT_EQ(input.reports.size(), 5);
}

} // namespace
