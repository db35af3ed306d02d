/*
 * Builds a panel inside a screen's view and animates it between two heights. Both follow from the
 * phone's screen height, not the parent's: 568 points give a resting top of 504, and slideUp moves
 * the top to 304, so all 200 points show. Only y changes.
 */
#include "core/SlideUpPanel.h"

#include "platform/app/Application.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Fonts.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kSlideMs = 350;
constexpr int kPanelBarHeight = 64;
} // namespace

SlideUpPanel::SlideUpPanel(const QString &title, const QString &objectName, QWidget *screenView,
                           std::function<void()> done)
    : QWidget(screenView)
{
    const int w = platform::Application::sharedApplication().screenSize().width();
    setObjectName(objectName);
    setGeometry(0, restingTop(), w, kHeight);
    setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the grey off the title and button, so the name must be one
    // a style sheet can use.
    setStyleSheet(QStringLiteral("#%1{background:#d3d3d3;}").arg(objectName));

    m_title = new QLabel(title, this);
    m_title->setGeometry(100, 0, w - 200, contentTop());
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(platform::Fonts::bold(20));

    m_done = new QPushButton(QStringLiteral("完成"), this);
    m_done->setGeometry(250, 0, 60, contentTop());
    m_done->setStyleSheet(QStringLiteral("QPushButton{border:none;color:black;font-size:16px;}"));
    // With an empty handler the button is shown but does nothing.
    if (done)
        connect(m_done, &QPushButton::clicked, this, std::move(done));
    show();
}

int SlideUpPanel::restingTop() const
{
    return platform::Application::sharedApplication().screenSize().height() - kPanelBarHeight;
}

void SlideUpPanel::slideUp()
{
    // Siblings added since would otherwise cover the panel.
    raise();
    platform::Animation::move(this, QPoint(x(), restingTop() - kHeight), kSlideMs);
}

void SlideUpPanel::slideDown() { platform::Animation::move(this, QPoint(x(), restingTop()), kSlideMs); }
