/*
 * A row with a title and one button, whose press is handed to the delegate together with the
 * button itself. The row doesn't know its own position: whoever fills it must set the button's tag
 * again on each reuse.
 */
#include "books/ChapterTableViewCell.h"

#include "books/BookImage.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <QPushButton>

ChapterTableViewCell::ChapterTableViewCell(QWidget *parent) : platform::TableViewCell(reuseIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Fonts::system(14));
    m_downloadButton = new QPushButton(contentView());
    m_downloadButton->setObjectName(QStringLiteral("downloadButton"));
    m_downloadButton->setFlat(true);
    m_downloadButton->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    m_downloadButton->resize(30, 30);
    // The starting image; the row's owner changes it through downloadButton().
    BookImage::set(m_downloadButton, QStringLiteral("下载—点击.png"));
    connect(m_downloadButton, &QPushButton::clicked, this, [this] { clickDownOrReadButton(); });
}

void ChapterTableViewCell::clickDownOrReadButton()
{
    if (m_delegate)
        m_delegate->cellClickDownloadWithButton(m_downloadButton);
}

void ChapterTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // For a width of 375 the title runs from 15 to 320 and the button from 330 to 360, centred in
    // the height.
    m_titleLabel->setGeometry(15, 0, width() - 70, height());
    m_downloadButton->setGeometry(width() - 45, (height() - 30) / 2, 30, 30);
}
