/*
 * Lays out a strip with an arrow at each end and a scrolling window of character buttons between
 * them, and passes on their taps. The constructor places the arrows, the window and two
 * transparent buttons beside it; setWordArray then adds character buttons one per call. All taps
 * go through send, which calls the delegate or hands the action to the chain of views.
 */
#include "teaching/literacy/BottomMenuView.h"

#include "model/JsonValue.h"
#include "teaching/literacy/BottomMenuDelegate.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewTag.h"

#include <QPointer>
#include <QPushButton>
#include <cmath>

namespace {

// Each value is rounded by itself: with a strip height of 50 an arrow gets y 16.15 as 16 and
// height 17.7 as 18.
QRect rounded(double x, double y, double w, double h)
{
    return QRect(int(std::lround(x)), int(std::lround(y)), int(std::lround(w)), int(std::lround(h)));
}

} // namespace

BottomMenuView::BottomMenuView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    const double W = frame.width();
    const double H = frame.height();

    m_previousButton = new platform::ImageButton(this);
    m_previousButton->setObjectName(QStringLiteral("previousButton"));
    m_previousButton->setBackgroundImage(QStringLiteral("图层-3.png"));
    m_previousButton->setGeometry(rounded(5, (H - 17.7) / 2, 8, 17.7));
    // target is copied when the connection is made. m_delegate is still null in the constructor,
    // so the arrows and their areas go up the chain of views.
    connect(m_previousButton, &QAbstractButton::clicked, this,
            [this, target = m_delegate] { send(target, m_previousButton, "previousAction"); });

    m_nextButton = new platform::ImageButton(this);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setBackgroundImage(QStringLiteral("图层-3-拷贝.png"));
    m_nextButton->setGeometry(rounded(W - 13, (H - 17.7) / 2, 8, 17.7));
    connect(m_nextButton, &QAbstractButton::clicked, this,
            [this, target = m_delegate] { send(target, m_nextButton, "nextAction"); });

    const double s = H - 8;
    m_menuScrollView = new platform::ScrollView(this);
    // For a 320 by 50 strip s is 42, the window is 5 * 42 + 24 = 234 wide and its x of 43.5 rounds
    // to 44, so it ends at 278.
    m_menuScrollView->setGeometry(rounded((W - 5 * s - 13) / 2 - 5, (H - s) / 2, windowWidth(H), s));
    m_menuScrollView->setScrollEnabled(false);

    const QRect window = m_menuScrollView->geometry();
    auto area = [this](const QRect &r, const char *name) {
        auto *control = new QPushButton(this);
        control->setObjectName(QString::fromLatin1(name));
        control->setFlat(true);
        control->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        control->setGeometry(r);
        return control;
    };
    m_previousArea = area(QRect(0, 0, window.left(), window.height()), "previousArea");
    // QRect::right() is the last column inside the window, hence the + 1; in the 320 wide strip
    // this area covers 278 to 320.
    m_nextArea = area(QRect(window.right() + 1, 0, width() - window.right() - 1, window.height()), "nextArea");
    connect(m_previousArea, &QAbstractButton::clicked, this,
            [this, target = m_delegate] { send(target, m_previousArea, "previousAction"); });
    connect(m_nextArea, &QAbstractButton::clicked, this,
            [this, target = m_delegate] { send(target, m_nextArea, "nextAction"); });
    // The arrows stay above their areas.
    m_previousButton->raise();
    m_nextButton->raise();
}

void BottomMenuView::send(BottomMenuDelegate *target, QWidget *control, const char *action, QWidget *sender)
{
    if (target) {
        // The QByteArray compares the text and not the pointers. Any name other than the two arrow
        // actions counts as a character tap and needs sender.
        const QByteArray name(action);
        if (name == "previousAction")
            target->previousAction();
        else if (name == "nextAction")
            target->nextAction();
        else
            target->selectActionWithButton(sender);
        return;
    }
    if (sender)
        platform::ViewTag::sendAction(control, action, sender);
    else
        platform::ViewTag::sendAction(control, action);
}

platform::ImageButton *BottomMenuView::wordButton(int tag) const
{
    return qobject_cast<platform::ImageButton *>(platform::ViewTag::viewWithTag(m_menuScrollView->contentView(), tag));
}

void BottomMenuView::setWordArray(const QList<std::shared_ptr<WordDetailModel>> &words)
{
    m_wordArray = words;
    const int s = m_menuScrollView->height();
    // Only the last character gets a button, so the owner must call this once for each one added,
    // with the list one longer each time. Five characters given in a single first call would show
    // just the fifth.
    if (!words.isEmpty()) {
        const int i = int(words.size()) - 1;
        auto *button = new platform::ImageButton(m_menuScrollView->contentView());
        button->setObjectName(QStringLiteral("word%1").arg(i));
        // Buttons sit s + 6 apart: with s = 42, index 2 starts at 96.
        button->setGeometry((s + 6) * i, 0, s, s);
        button->setText(JsonValue::text(words.last()->word()));
        button->setFont(platform::Fonts::system(25));
        button->setTitleColor(Qt::black, Qt::red);
        button->setBackgroundImage(QStringLiteral("识字-灰色-未选中状态.png"));
        button->setSelectedBackgroundImage(QStringLiteral("识字-红边-选中状态.png"));
        platform::ViewTag::setTag(button, 2000 + i);
        // The QPointer turns null if the button is deleted, so the handler never passes on a
        // dangling one.
        QPointer<platform::ImageButton> tapped(button);
        connect(button, &QAbstractButton::clicked, this, [this, tapped, target = m_delegate] {
            if (tapped)
                send(target, tapped, "selectActionWithButton", tapped);
        });
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
    }
    m_menuScrollView->setContentSize(QSize((s + 6) * int(words.size()), height()));
}
