/*
 * Lays out a book's summary above its chapters and passes two button presses on. The constructor
 * builds the children and wires the buttons, setModel fills in a book, and resizeEvent gives the
 * children their places. Presses go through the two public click methods to the delegate, so
 * calling those methods directly has the same effect as a press.
 */
#include "books/ChapterHeaderView.h"

#include "books/BookBadge.h"
#include "books/BookImage.h"
#include "data/ServerConfig.h"
#include "model/BookReplies.h"

#include "platform/net/RequestAddress.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

#include <QPushButton>

ChapterHeaderView::ChapterHeaderView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("headerView"));
    m_bookImageView = new platform::ImageView(this);
    m_bookImageView->setObjectName(QStringLiteral("bookImageView"));
    m_bookImageView->setScaledContents(true);
    // A cover to show before setModel has been called.
    m_bookImageView->setPixmap(platform::Images::named(QStringLiteral("主图大1.png")));
    // Sets up what the three labels share; being children of this widget, they are deleted with
    // it.
    const auto label = [this](const char *name, const QFont &font) {
        auto *l = new platform::Label(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(font);
        return l;
    };
    m_bookTitleLabel = label("bookTitleLabel", platform::Fonts::bold(16));
    m_chapterCountLabel = label("chapterCountLabel", platform::Fonts::system(12));
    m_authorLabel = label("authorLabel", platform::Fonts::system(12));
    m_isEndImageView = new QLabel(this);
    m_isEndImageView->setObjectName(QStringLiteral("isEndImageView"));
    const auto button = [this](const char *name, const QString &image) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
        // The same size that resizeEvent gives the buttons, set here before the image is put on.
        b->resize(30, 30);
        BookImage::set(b, image);
        return b;
    };
    m_collectButton = button("collectButton", QStringLiteral("收藏wd.png"));
    // The second button starts the book's first chapter: the play mark of a chapter row.
    m_downloadButton = button("downloadButton", QStringLiteral("播放fl.png"));
    connect(m_collectButton, &QPushButton::clicked, this, [this] { clickCollcetButton(); });
    connect(m_downloadButton, &QPushButton::clicked, this, [this] { clickDownloadButton(); });
}

void ChapterHeaderView::setModel(const BookListenModel &model)
{
    m_bookImageView->setImageWithURL(platform::RequestAddress::fromText(BookReplies::coverAddress(ServerConfig::BookBaseURL(), model)),
                                     platform::Images::named(QStringLiteral("主图大1.png")));
    m_bookTitleLabel->setText(model.bookName());
    // The count comes from the book's own field, not from the number of chapters loaded, so it can
    // be shown before they are.
    m_chapterCountLabel->setText(QString::number(model.chapterCount()));
    m_authorLabel->setText(model.author());
    // The flag is read the other way round from the book list's rows, which use showOneFinished;
    // swapping the two calls would turn the badge's meaning over.
    BookBadge::showZeroFinished(m_isEndImageView, model.isSend());
}

void ChapterHeaderView::clickCollcetButton()
{
    // Without a delegate a press does nothing.
    if (m_delegate)
        m_delegate->clickCollectButton();
}

void ChapterHeaderView::clickDownloadButton()
{
    if (m_delegate)
        m_delegate->clickDownloadButton();
}

void ChapterHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    m_bookImageView->setGeometry(10, 10, 68, 90);
    // Keeps 90 free at the right for the badge and buttons. For a width of 375 the labels run from
    // 88 to 285, the collect button from 295 to 325 and the second button from 335 to 365.
    const int x = 88, tw = w - x - 90;
    m_bookTitleLabel->setGeometry(x, 12, tw, 22);
    m_chapterCountLabel->setGeometry(x, 40, tw, 18);
    m_authorLabel->setGeometry(x, 62, tw, 18);
    // Shares its left edge with the collect button and ends at 36, just above the buttons' top at
    // 40.
    m_isEndImageView->setGeometry(w - 80, 4, 32, 32);
    m_collectButton->setGeometry(w - 80, 40, 30, 30);
    m_downloadButton->setGeometry(w - 40, 40, 30, 30);
}
