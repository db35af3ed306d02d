/*
 * Builds the invoice choice from two pairs of a round mark and a caption button. All four buttons
 * lead to doNeed or dontNeed, which set both marks and then report to the delegate, so the marks
 * stay exclusive without a button group.
 */
#include "payment/OrderButtonTableViewCell.h"

#include "platform/ui/Images.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

OrderButtonTableViewCell::OrderButtonTableViewCell() : platform::TableViewCell(reuseIdentifier())
{
    setSelectionStyle(SelectionStyle::None);
    auto *caption = new QLabel(QStringLiteral("发票"), contentView());
    caption->setGeometry(15, 0, 80, 44);
    // Receives the mark of each addPair call in turn, so it is copied to its member before the
    // next call overwrites it.
    QPushButton *mark = nullptr;
    m_dontNeedButton = addPair(QStringLiteral("不需要"), QStringLiteral("dontNeed"), 100, &mark);
    m_dontNeedImageButton = mark;
    m_needButton = addPair(QStringLiteral("需要"), QStringLiteral("need"), 210, &mark);
    m_needImageButton = mark;
    m_dontNeedImageButton->setChecked(true);
    // Qt runs slots in the order they were connected, so the slot from addPair first undoes the
    // button's own toggle and dontNeed then sets the final state. Tapping a mark that is already
    // selected therefore leaves it selected, though the delegate is told again.
    for (QPushButton *b : {m_dontNeedButton.data(), m_dontNeedImageButton.data()})
        connect(b, &QPushButton::clicked, this, [this, b] { dontNeed(b); });
    for (QPushButton *b : {m_needButton.data(), m_needImageButton.data()})
        connect(b, &QPushButton::clicked, this, [this, b] { doNeed(b); });
}

QPushButton *OrderButtonTableViewCell::addPair(const QString &caption, const QString &name, int x, QPushButton **mark)
{
    QIcon icon;
    // The Off and On pictures follow the checked state, so setChecked alone changes the mark.
    icon.addPixmap(platform::Images::named(QStringLiteral("未选中.png")), QIcon::Normal, QIcon::Off);
    icon.addPixmap(platform::Images::named(QStringLiteral("选中.png")), QIcon::Normal, QIcon::On);
    auto *image = new QPushButton(contentView());
    image->setObjectName(name + QStringLiteral("ImageButton"));
    image->setCheckable(true);
    image->setFlat(true);
    // The mark is its picture alone: a checked button would draw a pressed panel behind it.
    image->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    image->setIcon(icon);
    image->setIconSize(QSize(20, 20));
    image->setGeometry(x, 10, 24, 24);
    // The mark follows the choice only; a tap reports and the action sets both marks.
    connect(image, &QPushButton::clicked, image, [image](bool on) { image->setChecked(!on); });
    *mark = image;
    auto *button = new QPushButton(caption, contentView());
    button->setObjectName(name + QStringLiteral("Button"));
    button->setFlat(true);
    // For x = 100 the mark covers 100 to 124 and the caption 126 to 196, clear of the second pair
    // at 210.
    button->setGeometry(x + 26, 7, 70, 30);
    return button;
}

OrderButtonTableViewCellDelegate *OrderButtonTableViewCell::delegate() const
{
    // The raw pointer is used only while the weak one shows that its object still lives.
    return m_delegateObject ? m_delegate : nullptr;
}

void OrderButtonTableViewCell::setDelegate(OrderButtonTableViewCellDelegate *delegate)
{
    // The interface is not a QObject itself, so the cast looks at the whole object; one that is no
    // QObject clears the delegate.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegate = m_delegateObject ? delegate : nullptr;
}

void OrderButtonTableViewCell::doNeed(QPushButton *sender)
{
    // The marks change before the report, so the delegate already sees the new choice. setChecked
    // emits no clicked signal, so this does not call itself again.
    m_needImageButton->setChecked(true);
    m_dontNeedImageButton->setChecked(false);
    if (OrderButtonTableViewCellDelegate *d = delegate())
        d->clickNeed(sender);
}

void OrderButtonTableViewCell::dontNeed(QPushButton *sender)
{
    m_dontNeedImageButton->setChecked(true);
    m_needImageButton->setChecked(false);
    if (OrderButtonTableViewCellDelegate *d = delegate())
        d->clickDontNeed(sender);
}
