/*
 * Creates the labels and buttons of a comment row in its content view and places them by fixed
 * offsets and the row height. Both constructors create the widgets through build, but only the
 * longer one goes on to uiconfig, which sets their positions. A button click runs the cell's own
 * handler, which passes the comment id and row position to the delegate if one is set.
 */
#include "news/NewsCell.h"

#include "news/ButtomView.h"

#include <QLabel>
#include <QPushButton>

NewsCell::NewsCell(const QString &reuseIdentifier, QWidget *parent) : platform::TableViewCell(reuseIdentifier, parent)
{
    build();
}

NewsCell::NewsCell(const QString &reuseIdentifier, const QString &name, const QString &time, const QString &review,
                   int heiht, platform::IndexPath indexpath, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent), m_myIndexPath(indexpath)
{
    // Must come first: uiconfig uses the label and button pointers, which are null until build has
    // run.
    build();
    resize(width(), heiht);
    uiconfig(name, time, review, heiht);
}

void NewsCell::build()
{
    QWidget *content = contentView();
    auto label = [content](const char *name, int size) {
        auto *l = new QLabel(content);
        l->setObjectName(QString::fromLatin1(name));
        QFont font;
        font.setPixelSize(size);
        l->setFont(font);
        return l;
    };
    m_nameLabel = label("nameLabel", 10);
    m_timeLabel = label("timeLabel", 10);
    m_reviewLabel = label("reviewLabel", 12);
    m_reviewLabel->setWordWrap(true);
    m_zanLabel = label("zanLabel", 10);
    m_steplabel = label("steplabel", 10);
    m_reportlabel = label("reportlabel", 10);
    for (QLabel *l : {m_zanLabel, m_steplabel, m_reportlabel})
        l->setAlignment(Qt::AlignCenter);
    auto button = [this, content](const char *name, const char *image, void (NewsCell::*action)()) {
        auto *b = new QPushButton(content);
        b->setObjectName(QString::fromLatin1(name));
        b->setFlat(true);
        b->resize(20, 20);
        ButtomView::setButtonImage(b, QString::fromUtf8(image));
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    m_zanBtn = button("zanBtn", "unpraise.png", &NewsCell::zanClick);
    m_stepBtn = button("stepBtn", "unstep.png", &NewsCell::stepClick);
    m_reportBtn = button("reportBtn", "report.png", &NewsCell::reportClick);
}

void NewsCell::uiconfig(const QString &, const QString &, const QString &, int height)
{
    // The texts are not shown: the row is laid out for them only.
    const int cw = width();
    // The time label hangs from the right edge: at a width of 320 it spans 200 to 300.
    m_nameLabel->setGeometry(10, 0, 100, 20);
    m_timeLabel->setGeometry(cw - 120, 0, 100, 20);
    // The 60 taken off leaves 20 above the text and 40 below it; a height under 60 gives an empty
    // label, not a negative one.
    m_reviewLabel->setGeometry(10, 20, 300, qMax(0, height - 60));
    // QRect::bottom is one less than the real edge, hence the 1. For a height of 100 the text is
    // 40 high from 20, bottom is 59, and the buttons start from 63.
    const int zanTop = m_reviewLabel->geometry().bottom() + 1 + 3;
    m_zanBtn->setGeometry(20, zanTop, 20, 20);
    m_stepBtn->setGeometry(120, zanTop + 8, 20, 20);
    m_reportBtn->setGeometry(210, zanTop + 5, 20, 20);
    m_zanLabel->setGeometry(55, zanTop + 5, 20, 20);
    m_steplabel->setGeometry(155, zanTop + 5, 20, 20);
    m_reportlabel->setGeometry(245, zanTop + 5, 20, 20);
}

void NewsCell::zanClick()
{
    // The delegate is a plain pointer the cell does not own, so it has to outlive the cell or be
    // reset to null.
    if (m_myDelegate)
        m_myDelegate->zanReview(m_commentID, m_myIndexPath);
}

void NewsCell::stepClick()
{
    if (m_myDelegate)
        m_myDelegate->stepReview(m_commentID, m_myIndexPath);
}

void NewsCell::reportClick()
{
    if (m_myDelegate)
        m_myDelegate->repoprtReview(m_commentID, m_myIndexPath);
}
