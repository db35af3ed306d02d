/*
 * Builds and lays out a book row with cover, title, detail line and a round select button for edit
 * mode. Subclasses supply sendClick, which is how a tap on the button leaves the row. The mark
 * lives only in the button's checked state, so setEditing, which clears it, also forgets the
 * choice made in this row.
 */
#include "books/MyBookCell.h"

#include "books/BookImage.h"
#include "data/ServerConfig.h"
#include "model/BookReplies.h"

#include "platform/net/RequestAddress.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

#include <QPushButton>

MyBookCell::MyBookCell(const QString &reuseIdentifier, QWidget *parent) : platform::TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_myImageView = new platform::ImageView(contentView());
    m_myImageView->setObjectName(QStringLiteral("myImageView"));
    m_myImageView->setScaledContents(true);
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Fonts::bold(15));
    m_detailLabel = new platform::Label(contentView());
    m_detailLabel->setFont(platform::Fonts::system(13));
    m_detailLabel->setStyleSheet(QStringLiteral("color: #666666;"));
    m_selectButton = new QPushButton(contentView());
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    m_selectButton->setCheckable(true);
    m_selectButton->setFlat(true);
    // The radius of 11 is half the button's side of 22, which makes it a circle.
    m_selectButton->setStyleSheet(QStringLiteral("QPushButton { border: 2px solid #bbbbbb; border-radius: 11px; }"
                                                 "QPushButton:checked { background: rgb(71, 188, 99); border-color: rgb(71, 188, 99); }"));
    m_selectButton->hide();
    // The button flips itself (checkable) before the click reaches us.
    connect(m_selectButton, &QPushButton::clicked, this, [this] { clickSelectButton(); });
}

bool MyBookCell::isMarked() const
{
    return m_selectButton->isChecked();
}

// Leaves the detail line alone; subclasses reach it through detailLabel().
void MyBookCell::setBook(const BookListenModel &book)
{
    m_myImageView->setImageWithURL(platform::RequestAddress::fromText(BookReplies::coverAddress(ServerConfig::BookBaseURL(), book)),
                                   platform::Images::named(QStringLiteral("主图大1.png")));
    m_titleLabel->setText(book.bookName());
}

void MyBookCell::setEditing(bool editing)
{
    m_selectButton->setVisible(editing);
    // setChecked does not emit clicked, so clearing the mark sends nothing to the delegate.
    m_selectButton->setChecked(false);
}

void MyBookCell::clickSelectButton()
{
    // After a real tap isMarked() already gives the new state here; calling clickSelectButton
    // directly reports without flipping the mark.
    sendClick();
}

void MyBookCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = width();
    m_myImageView->setGeometry(10, 10, 60, 80);
    // On a 320 wide row the title runs from 80 to 270 and the button starts at 280, so long titles
    // stop 10 short of it.
    m_titleLabel->setGeometry(80, 20, w - 130, 22);
    m_detailLabel->setGeometry(80, 52, w - 130, 20);
    // A top of 39 centres the 22 high button in a row of kHeight: (100 - 22) / 2.
    m_selectButton->setGeometry(w - 40, 39, 22, 22);
}
