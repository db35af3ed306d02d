/*
 * Builds a dark menu row and ties its hand-drawn switch to push registration. The stored "isoff"
 * key decides everything: a tap calls switchChange(), which registers or unregisters, changes the
 * key and then has updateSwitch() redraw from it. Layout reads the key too, so a row laid out
 * again shows the current state.
 */
#include "shell/RightCell.h"

#include "platform/app/Application.h"
#include "platform/app/UserDefaults.h"
#include "platform/kits/PushKit.h"
#include "shell/AppDelegate.h"

#include <QPainter>

namespace {
// A switch drawn as the phone's: a pill, green while on, with its knob at the side it is
// switched to. It answers a tap anywhere on itself.
class SwitchView : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // QCheckBox by itself takes clicks only on its own indicator and text, which do not match the
    // pill painted below.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF pill = QRectF(0, 0, 44, 26).translated((width() - 44) / 2.0, (height() - 26) / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(isChecked() ? QColor(76, 217, 100) : QColor(120, 124, 130));
        p.drawRoundedRect(pill, 13, 13);
        p.setBrush(Qt::white);
        // The knob keeps 2 points from the pill's end: in the 45 wide switch the pill runs from
        // 0.5 to 44.5, so the knob starts at 20.5 when on and at 2.5 when off.
        const qreal knobX = isChecked() ? pill.right() - 24 : pill.left() + 2;
        p.drawEllipse(QRectF(knobX, pill.top() + 2, 22, 22));
    }
};
} // namespace

RightCell::RightCell(QWidget *parent)
    : platform::TableViewCell(QStringLiteral("RightCellID"), parent)
{
    setBackgroundColor(QColor(45, 48, 54));
    m_iconImageView = new QLabel(contentView());
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_titleLabel = new QLabel(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setStyleSheet(QStringLiteral("color:white;font-size:15px;"));
    m_switchView = new SwitchView(contentView());
    m_switchView->setObjectName(QStringLiteral("switchView"));
    // clicked comes from a tap, not from setChecked(), so redrawing the switch cannot start
    // another change.
    connect(m_switchView, &QCheckBox::clicked, this, [this] { switchChange(); });
}

void RightCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    m_iconImageView->setGeometry(15, 12, 20, 20);
    // The title ends where the switch begins, at w - 55: with w = 200 it covers 45 to 145.
    m_titleLabel->setGeometry(45, 0, w - 100, 44);
    m_switchView->setGeometry(w - 55, 7, 45, 30);
    updateSwitch();
}

void RightCell::updateSwitch()
{
    const QSignalBlocker block(m_switchView);
    m_switchView->setChecked(!platform::UserDefaults::standardUserDefaults().contains(QStringLiteral("isoff")));
}

void RightCell::switchChange()
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults.contains(QStringLiteral("isoff"))) {
        // Back on: register again; the device token goes to the push channel.
        AppDelegate::shared().didRegisterUserNotificationSettings();
        platform::Application::sharedApplication().registerUserNotificationSettings(
            {QStringLiteral("badge"), QStringLiteral("sound"), QStringLiteral("alert")});
        defaults.removeObjectForKey(QStringLiteral("isoff"));
    } else {
        platform::PushKit::unregisterForRemoteNotifications();
        defaults.setObject(QStringLiteral("1"), QStringLiteral("isoff"));
    }
    defaults.synchronize();
    // The check box already flipped itself on the tap; this sets it to what the key now says.
    updateSwitch();
}
