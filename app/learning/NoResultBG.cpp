/*
 * Draws an empty-state page as a fixed stack of picture, shadow, message, rule and caption.
 * Positions are worked out from the width at construction, each part starting where the one above
 * ends.
 */
#include "learning/NoResultBG.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"

#include <QLabel>

NoResultBG::NoResultBG(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    setObjectName(QStringLiteral("noResultBG"));
    setAutoFillBackground(true);
    // The selector limits the white background to this widget, so the labels inside do not inherit
    // it. It must match the object name.
    setStyleSheet(QStringLiteral("#noResultBG{background:white;}"));
    // Must follow setGeometry, because the layout reads the width.
    addViews();
}

void NoResultBG::addViews()
{
    const int w = width();
    auto *person = new QLabel(this);
    person->setGeometry((w - 153) / 2 + 30, 58, 153, 218);
    person->setPixmap(platform::Images::named(QStringLiteral("personBG")));
    person->setScaledContents(true);
    auto *shadow = new QLabel(this);
    // bottom() is the last row inside a rectangle, hence the + 1: the person ends at 275, so the
    // shadow starts at 311.
    shadow->setGeometry(0, person->geometry().bottom() + 1 + 35, w, 35);
    shadow->setPixmap(platform::Images::named(QStringLiteral("shadowBG")));
    shadow->setScaledContents(true);

    // Left without text here.
    m_construction = new QLabel(this);
    m_construction->setObjectName(QStringLiteral("construction"));
    m_construction->setGeometry(0, shadow->geometry().bottom() + 1, w, 46);
    m_construction->setFont(platform::Fonts::system(18));
    m_construction->setStyleSheet(QStringLiteral("color:rgb(79,79,79);"));
    m_construction->setAlignment(Qt::AlignCenter);

    auto *line = new QWidget(this);
    line->setGeometry(0, m_construction->geometry().bottom() + 1, w, 1);
    line->setStyleSheet(QStringLiteral("background:rgb(223,223,223);"));

    auto *under = new QLabel(QStringLiteral("UNDER CONSTRUCTION"), this);
    under->setGeometry(0, line->geometry().bottom() + 1, w, 46);
    under->setFont(platform::Fonts::system(18));
    under->setStyleSheet(QStringLiteral("color:rgb(205,205,205);"));
    under->setAlignment(Qt::AlignCenter);
}
