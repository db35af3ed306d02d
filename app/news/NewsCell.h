#pragma once

#include "news/ReviewCellDelegate.h"

#include "platform/ui/TableViewCell.h"

class QLabel;
class QPushButton;

// A comment row built in code for a given height, with praise, tread and report buttons that
// report the comment id and the row's position. The texts it is built with are not shown.
class NewsCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit NewsCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    NewsCell(const QString &reuseIdentifier, const QString &name, const QString &time, const QString &review,
             int heiht, platform::IndexPath indexpath, QWidget *parent = nullptr);

    QString commentID() const { return m_commentID; }
    void setCommentID(const QString &id) { m_commentID = id; }
    platform::IndexPath myIndexPath() const { return m_myIndexPath; }
    ReviewCellDelegate *myDelegate() const { return m_myDelegate; }
    void setMyDelegate(ReviewCellDelegate *delegate) { m_myDelegate = delegate; }

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *reviewLabel() const { return m_reviewLabel; }
    QLabel *zanLabel() const { return m_zanLabel; }
    QLabel *steplabel() const { return m_steplabel; }
    QLabel *reportlabel() const { return m_reportlabel; }
    QPushButton *zanBtn() const { return m_zanBtn; }
    QPushButton *stepBtn() const { return m_stepBtn; }
    QPushButton *reportBtn() const { return m_reportBtn; }

    // Lays the row out for a height H at the cell's width.
    void uiconfig(const QString &name, const QString &time, const QString &review, int height);

    void zanClick();
    void stepClick();
    void reportClick();

private:
    void build();

    QString m_commentID;
    platform::IndexPath m_myIndexPath;
    ReviewCellDelegate *m_myDelegate = nullptr;
    QLabel *m_nameLabel = nullptr, *m_timeLabel = nullptr, *m_reviewLabel = nullptr;
    QLabel *m_zanLabel = nullptr, *m_steplabel = nullptr, *m_reportlabel = nullptr;
    QPushButton *m_zanBtn = nullptr, *m_stepBtn = nullptr, *m_reportBtn = nullptr;
};
