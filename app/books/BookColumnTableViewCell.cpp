/*
 * Builds one row with a title, three covers and a more button, and turns taps into delegate calls.
 * setTitleText picks the look and also stores the text that clickMore later tests; setModelArray
 * stores the books that clickIV later indexes. The index of a cover in m_ivs is the index of its
 * book in m_modelArray, so the two must stay in the same order. Without a delegate both clicks do
 * nothing.
 */
#include "books/BookColumnTableViewCell.h"

#include "data/ServerConfig.h"
#include "model/BookReplies.h"

#include "platform/net/RequestAddress.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QPushButton>

namespace {
const QColor kGreen(71, 188, 99);
const QColor kLayoutColour(255, 153, 0);
} // namespace

BookColumnTableViewCell::BookColumnTableViewCell(QWidget *parent) : platform::TableViewCell(reuseIdentifier(), parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_rectImageView = new QLabel(contentView());
    m_rectImageView->setObjectName(QStringLiteral("rectImageView"));
    m_rectImageView->setAutoFillBackground(true);
    m_rectImageView->setStyleSheet(QStringLiteral("background-color: %1;").arg(kLayoutColour.name()));
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Fonts::bold(15));
    m_titleLabel->setText(layoutTitle());
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(kLayoutColour.name()));
    for (int i = 0; i < 3; ++i) {
        auto *iv = new platform::ImageView(contentView());
        iv->setObjectName(QStringLiteral("iv%1").arg(i + 1));
        iv->setScaledContents(true);
        iv->setPixmap(platform::Images::named(QStringLiteral("主图大1.png")));
        // The lambda takes i by value, since the loop variable is gone when a tap comes.
        // m_tappable is read at tap time, so covers built here start to respond once setModelArray
        // brings books.
        new platform::TapGestureRecognizer(iv, [this, i](QWidget *) {
            if (m_tappable)
                clickIV(i);
        });
        m_ivs.append(iv);
    }
    m_moreButton = new QPushButton(QStringLiteral("更多 >"), contentView());
    m_moreButton->setObjectName(QStringLiteral("moreButton"));
    m_moreButton->setFlat(true);
    m_moreButton->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #888888; }"));
    connect(m_moreButton, &QPushButton::clicked, this, [this] { clickMore(); });
}

void BookColumnTableViewCell::setTitleText(const QString &text)
{
    // Kept before the look is chosen, because clickMore compares this raw text: any title but the
    // best-seller one, even an empty one, counts as newPublisher.
    m_titleText = text;
    if (text != bestSellerTitle()) {
        // A reused cell shows the layout's title and colours again, not the row it showed.
        m_titleLabel->setText(layoutTitle());
        m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(kLayoutColour.name()));
        m_rectImageView->setStyleSheet(QStringLiteral("background-color: %1;").arg(kLayoutColour.name()));
        return;
    }
    m_titleLabel->setText(text);
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(kGreen.name()));
    m_rectImageView->setStyleSheet(QStringLiteral("background-color: %1;").arg(kGreen.name()));
}

void BookColumnTableViewCell::setModelArray(const QList<std::shared_ptr<BookListenModel>> &books)
{
    m_modelArray = books;
    // A reused cell shows the layout's picture where its list has no book, not the covers of
    // the row it showed before.
    const QPixmap placeholder = platform::Images::named(QStringLiteral("主图大1.png"));
    // With two books this resets just the third cover, index 2; the loop below then loads indexes
    // 0 and 1. With five books this loop does not run and the last two have no cover.
    for (int i = int(books.size()); i < m_ivs.size(); ++i)
        m_ivs[i]->setImage(placeholder);
    m_tappable = !books.isEmpty();
    for (int i = 0; i < m_ivs.size() && i < books.size(); ++i)
        m_ivs[i]->setImageWithURL(platform::RequestAddress::fromText(BookReplies::coverAddress(ServerConfig::BookBaseURL(), *books[i])),
                                  placeholder);
}

void BookColumnTableViewCell::clickIV(int i)
{
    // A cover without a book (a list of fewer than three) does nothing.
    if (m_modelArray.isEmpty() || i >= m_modelArray.size() || !m_delegate)
        return;
    m_delegate->clickIVWithBookCode(m_modelArray[i]->bookCode());
}

void BookColumnTableViewCell::clickMore()
{
    if (m_delegate)
        m_delegate->clickMoreButtonWithBookCate(m_titleText == bestSellerTitle() ? QStringLiteral("bestSeller")
                                                                                : QStringLiteral("newPublisher"));
}

void BookColumnTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = width();
    m_rectImageView->setGeometry(10, 12, 4, 18);
    m_titleLabel->setGeometry(20, 8, w - 110, 26);
    m_moreButton->setGeometry(w - 74, 6, 64, 30);
    // Four gaps of 10 surround three covers. At a width of 375 that gives (375 - 40) / 3 = 111,
    // rounded down, so the covers start at 10, 131 and 252, and the last ends at 363.
    const int gap = 10, coverW = (w - 4 * gap) / 3;
    for (int i = 0; i < m_ivs.size(); ++i)
        m_ivs[i]->setGeometry(gap + i * (coverW + gap), 42, coverW, 118);
}
