/*
 * Builds a book row once and refills it for each book. The constructor makes the child views
 * without places or texts, setBook puts a book's data into them, and layoutSubviews places them
 * from the row's current width. Filling and placing don't depend on each other, so either may come
 * first.
 */
#include "books/CateBookTableViewCell.h"

#include "books/BookBadge.h"
#include "data/ServerConfig.h"
#include "model/BookReplies.h"

#include "platform/net/RequestAddress.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

CateBookTableViewCell::CateBookTableViewCell(QWidget *parent) : platform::TableViewCell(reuseIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_bookImageView = new platform::ImageView(contentView());
    m_bookImageView->setObjectName(QStringLiteral("bookImageView"));
    m_bookImageView->setScaledContents(true);
    m_bookName = platform::Label::make(contentView(), "bookName", platform::Fonts::bold(15), "#222222");
    m_authorLabel = platform::Label::make(contentView(), "authorLabel", platform::Fonts::system(12), "#666666");
    m_publisherLabel = platform::Label::make(contentView(), "publisherLabel", platform::Fonts::system(12), "#666666");
    m_introduceLabel = platform::Label::make(contentView(), "introduceLabel", platform::Fonts::system(12), "#888888");
    m_introduceLabel->setWordWrap(true);
    m_introduceLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_isEndImageView = new QLabel(contentView());
    m_isEndImageView->setObjectName(QStringLiteral("isEndImageView"));
}

void CateBookTableViewCell::setBook(const BookListenModel &book)
{
    m_bookName->setText(book.bookName());
    m_authorLabel->setText(book.author());
    m_publisherLabel->setText(book.publisher());
    m_introduceLabel->setText(book.introduction());
    // The second argument is a bundled cover picture, handed over along with the address built
    // from the server's base URL.
    m_bookImageView->setImageWithURL(platform::RequestAddress::fromText(BookReplies::coverAddress(ServerConfig::BookBaseURL(), book)),
                                     platform::Images::named(QStringLiteral("主图大1.png")));
    BookBadge::showOneFinished(m_isEndImageView, book.isSend());
}

void CateBookTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = width();
    m_bookImageView->setGeometry(10, 10, 75, 100);
    // The badge at the row's right, beside the name, author and publisher.
    m_isEndImageView->setGeometry(w - 46, 10, 36, 36);
    // For a row 375 wide, tw is 270 and beside is 230: the three short labels end at 325, just
    // before the badge at 329.
    const int x = 95, tw = w - x - 10, beside = w - x - 50;
    m_bookName->setGeometry(x, 10, beside, 20);
    m_authorLabel->setGeometry(x, 34, beside, 16);
    m_publisherLabel->setGeometry(x, 52, beside, 16);
    // Below the badge, which ends at 46, the text may use the wider tw. It ends at 110, level with
    // the cover's lower edge.
    m_introduceLabel->setGeometry(x, 72, tw, 38);
}
