/*
 * A section header with two texts and a button that runs a stored callback. The callback stays
 * until it is replaced, so a header used again for another section needs a new one along with its
 * new title.
 */
#include "books/CollectionHeader.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

CollectionHeader::CollectionHeader(QWidget *parent) : platform::CollectionViewCell(parent)
{
    m_title = new platform::Label(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(platform::Fonts::bold(15));
    m_count = new platform::Label(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setFont(platform::Fonts::system(13));
    // The count in dark grey.
    m_count->setStyleSheet(QStringLiteral("color: rgb(51, 51, 51);"));
    m_button = new QPushButton(QStringLiteral("更多 >"), this);
    m_button->setObjectName(QStringLiteral("moreButton"));
    m_button->setFlat(true);
    m_button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #2ecc71; }"));
    connect(m_button, &QPushButton::clicked, this, [this] { buttonDidClick(); });
}

void CollectionHeader::setTitle(const QString &title, const QString &count)
{
    m_title->setText(title);
    m_count->setText(count);
}

void CollectionHeader::buttonDidClick()
{
    // Calling an empty std::function would throw, so a header without a callback ignores the
    // press.
    if (m_buttonDidClick)
        m_buttonDidClick();
}

void CollectionHeader::resizeEvent(QResizeEvent *event)
{
    platform::CollectionViewCell::resizeEvent(event);
    const int w = width(), h = height();
    // The title ends where the count begins, at the middle.
    m_title->setGeometry(10, 0, w / 2 - 10, h);
    // For a width of 375 the title ends at 187, the count runs from there to 294 and the button
    // from 301 to 365.
    m_count->setGeometry(w / 2, 0, w / 2 - 80, h);
    m_button->setGeometry(w - 74, (h - 30) / 2, 64, 30);
}
