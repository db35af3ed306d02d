#pragma once

#include "payment/OrderButtonTableViewCellDelegate.h"

#include "platform/ui/TableViewCell.h"

#include <QPushButton>
#include <QPointer>


// The invoice choice: "不需要" and "需要", each a caption button beside a round mark. The
// mark of "不需要" starts selected. Either button of a pair selects its mark, clears the
// other and tells the delegate (held weakly; it must be a QObject).
class OrderButtonTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("OrderButtonTableViewCell"); }
    OrderButtonTableViewCell();

    QPushButton *dontNeedButton() const { return m_dontNeedButton; }
    QPushButton *dontNeedImageButton() const { return m_dontNeedImageButton; }
    QPushButton *needButton() const { return m_needButton; }
    QPushButton *needImageButton() const { return m_needImageButton; }
    OrderButtonTableViewCellDelegate *delegate() const;
    void setDelegate(OrderButtonTableViewCellDelegate *delegate);

    void doNeed(QPushButton *sender);
    void dontNeed(QPushButton *sender);

private:
    QPushButton *addPair(const QString &caption, const QString &name, int x, QPushButton **mark);

    QPointer<QPushButton> m_dontNeedButton;
    QPointer<QPushButton> m_dontNeedImageButton;
    QPointer<QPushButton> m_needButton;
    QPointer<QPushButton> m_needImageButton;
    QPointer<QObject> m_delegateObject;
    OrderButtonTableViewCellDelegate *m_delegate = nullptr;
};
