/*
 * Shows one comment with its author, time and text, and three buttons with counts below. setModel
 * keeps the record and lays the row out; the height of the text decides where the buttons go. The
 * buttons change neither the record nor the row: they hand the comment's id and the cell to the
 * delegate, and a changed record shows at the next layout.
 */
#include "news/CommentCell.h"

#include "Tool/ToolClass.h"
#include "model/JsonValue.h"
#include "news/ButtomView.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>

namespace {

QFont systemFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

} // namespace

CommentCell::CommentCell(QWidget *parent) : platform::TableViewCell(reuseId(), parent)
{
    QWidget *content = contentView();
    // One-line texts end with an ellipsis when long; the review wraps in the height it needs.
    auto label = [content](const char *name, int size) {
        // The choice hangs on the object name: renaming "reviewLabel" here or at its call would
        // give the review a one-line label.
        QLabel *l = qstrcmp(name, "reviewLabel") == 0 ? new QLabel(content) : new platform::Label(content);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(systemFont(size));
        return l;
    };
    auto button = [this, content](const char *name, const char *image, void (CommentCell::*action)()) {
        auto *b = new QPushButton(content);
        b->setObjectName(QString::fromLatin1(name));
        b->setFlat(true);
        // Sized before setButtonImage, which copies the button's size to the icon.
        b->resize(20, 20);
        ButtomView::setButtonImage(b, QString::fromUtf8(image));
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    m_nameLabel = label("nameLabel", 12);
    m_timeLabel = label("timeLabel", 10);
    m_reviewLabel = label("reviewLabel", 12);
    m_reviewLabel->setWordWrap(true);
    m_reviewLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_zanLabel = label("zanLabel", 10);
    m_stepLabel = label("stepLabel", 10);
    m_reportLabel = label("reportLabel", 10);
    m_zanBtn = button("zanBtn", "unpraise.png", &CommentCell::zanAction);
    m_stepBtn = button("stepBtn", "unstep.png", &CommentCell::stepAction);
    m_reportBtn = button("reportBtn", "report.png", &CommentCell::reportAction);
}

void CommentCell::setModel(const std::shared_ptr<ReviewModel> &model)
{
    m_model = model;
    layoutSubviews();
}

QString CommentCell::timeText(const QVariant &milliseconds)
{
    return ToolClass::formateDateStringWithMInterval(JsonValue::intValue(milliseconds),
                                                     QStringLiteral("yyyy-MM-dd HH:mm"));
}

int CommentCell::reviewHeight(const QString &content)
{
    // Empty text gets a fixed height, so the buttons still sit clear of the name line.
    if (content.isEmpty())
        return 17;
    // Font size 12 and width 300 are those of the review label. If either changes in one place
    // alone, the measured height no longer fits the wrapped text.
    return platform::TextMetrics::size(content, systemFont(12), QSize(300, 1000), true).height() + 5;
}

void CommentCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // Nothing to show until setModel has been called; the labels would otherwise read from a null
    // record.
    if (!m_model)
        return;
    const int w = contentView()->width();
    const QString name = JsonValue::text(m_model->COMMENTARYUSERNAME());
    m_nameLabel->setText(name.isEmpty() ? QStringLiteral("匿名网友") : name);
    m_nameLabel->setGeometry(10, 5, 150, 20);
    m_timeLabel->setText(timeText(m_model->COMMENTARYTIME()));
    // Ends 10 before the right edge: in a row 320 wide it covers 210 to 310.
    m_timeLabel->setGeometry(w - 110, 5, 100, 20);
    const QString content = JsonValue::text(m_model->CONTENT());
    m_reviewLabel->setText(content);
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below it.
    // The name label has y 5 and height 20, so bottom() is 24 and the review starts at 24 + 1 + 5
    // = 30.
    m_reviewLabel->setGeometry(10, m_nameLabel->geometry().bottom() + 1 + 5, 300, reviewHeight(content));
    // For an empty comment the review is at 30 with height 17, so base is 47: the praise button
    // sits at 47 and its count at 52. Longer text moves the whole line of buttons down.
    const int base = m_reviewLabel->geometry().bottom() + 1;
    m_zanBtn->move(20, base); // under the review, not over its last points
    m_zanLabel->setGeometry(45, base + 5, 40, 15);
    m_stepBtn->move(110, base + 5);
    m_stepLabel->setGeometry(135, base + 5, 40, 15);
    m_reportBtn->move(200, base);
    m_reportLabel->setGeometry(225, base + 5, 40, 15);
    m_zanLabel->setText(JsonValue::text(m_model->PRAISECOUNT()));
    m_stepLabel->setText(JsonValue::text(m_model->TREADCOUNT()));
    m_reportLabel->setText(JsonValue::text(m_model->REPORTCOUNT()));
    // Any value but "Y", a missing one included, shows the unpressed picture; the tread button
    // below follows the same rule.
    ButtomView::setButtonImage(m_zanBtn, JsonValue::text(m_model->PRAISE()) == QLatin1String("Y")
                                             ? QStringLiteral("praise.png")
                                             : QStringLiteral("unpraise.png"));
    ButtomView::setButtonImage(m_stepBtn, JsonValue::text(m_model->TREAD()) == QLatin1String("Y")
                                              ? QStringLiteral("steped.png")
                                              : QStringLiteral("unstep.png"));
}

// Empty when there is no record, so a receiver of the actions below can be given an empty id.
QString CommentCell::commentId() const { return m_model ? JsonValue::text(m_model->COMMENTARYID()) : QString(); }

void CommentCell::zanAction()
{
    // Does nothing without a delegate. The cell goes along so that the receiver can tell which row
    // was pressed.
    if (m_delegate)
        m_delegate->zanReviewOfCommentID(commentId(), this);
}

void CommentCell::stepAction()
{
    if (m_delegate)
        m_delegate->stepReviewOfCommentID(commentId(), this);
}

void CommentCell::reportAction()
{
    if (m_delegate)
        m_delegate->repoprtReviewOfCommentID(commentId(), this);
}
