#pragma once

#include <QWidget>

class OrganizationCellDelegate;
class QLabel;
class QPushButton;

// A section header of the organisation tree (also the chat address book's group header):
// the node's name, the open-or-closed arrow and the section's mark. Touching the arrow or
// the rest of the header opens or closes the section; touching the mark marks it. The
// owner sets the tag (section + 100), the pictures and the text.
class OrganizationCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    explicit OrganizationCell(QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_nameLabel; }
    QPushButton *arrowImageBtn() const { return m_arrowImageBtn; }
    QPushButton *selectHeader() const { return m_selectHeader; }
    OrganizationCellDelegate *organizationdelegate() const { return m_delegate; }
    void setOrganizationdelegate(OrganizationCellDelegate *d) { m_delegate = d; }

    void arrowAction();
    void selectheaderAction();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_nameLabel;
    QPushButton *m_arrowImageBtn;
    QPushButton *m_selectHeader;
    OrganizationCellDelegate *m_delegate = nullptr;
};
