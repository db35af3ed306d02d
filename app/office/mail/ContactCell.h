#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

class ContactCellDelegate;
class QLabel;
class QPushButton;

// A selectable contact row of the chat address book: the name and a select button that
// tells the delegate the row's index path. The owner sets the index path and the pictures.
class ContactCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 46;
    static QString identifier() { return QStringLiteral("ContactCell"); }
    static ContactCell *cell();
    explicit ContactCell(QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_nameLabel; }
    QPushButton *selectButton() const { return m_selectButton; }
    platform::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(platform::IndexPath ip) { m_indexPath = ip; }
    ContactCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(ContactCellDelegate *d) { m_delegate = d; }

    void selectAction();

protected:
    void layoutSubviews() override;

private:
    QLabel *m_nameLabel;
    QPushButton *m_selectButton;
    platform::IndexPath m_indexPath;
    ContactCellDelegate *m_delegate = nullptr;
};
