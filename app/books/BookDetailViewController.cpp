#include "books/BookDetailViewController.h"

#include "payment/BookOrderViewController.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <QPushButton>

BookDetailViewController::BookDetailViewController(QObject *parent) : BaseViewController(parent) {}

void BookDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("图书详情"));
    const int w = screenWidth();
    m_nameLabel = new platform::Label(view());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(platform::Fonts::bold(18));
    m_nameLabel->setWordWrap(true);
    m_nameLabel->setGeometry(20, 30, w - 40, 50);
    m_priceLabel = new platform::Label(view());
    m_priceLabel->setObjectName(QStringLiteral("priceLabel"));
    m_priceLabel->setStyleSheet(QStringLiteral("color: #e2493c;"));
    m_priceLabel->setGeometry(20, 90, w - 40, 30);
    if (m_bookModel) {
        m_nameLabel->setText(m_bookModel->commodityNameString());
        m_priceLabel->setText(QStringLiteral("折扣价：￥") + QString::asprintf("%.1f", double(m_bookModel->presentPrice())));
    }
    m_buyButton = new QPushButton(QStringLiteral("立即购买"), view());
    m_buyButton->setObjectName(QStringLiteral("buyButton"));
    m_buyButton->setGeometry(20, 140, w - 40, 40);
    m_buyButton->setStyleSheet(QStringLiteral("QPushButton { border-radius: 6px; background: #e8534a; color: white; }"));
    connect(m_buyButton, &QPushButton::clicked, this, [this] { buy(); });
}

void BookDetailViewController::buy()
{
    auto *order = new BookOrderViewController;
    order->setBookModel(m_bookModel);
    navigationController()->pushViewController(order, true);
}
