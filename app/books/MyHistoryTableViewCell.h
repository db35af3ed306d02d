/*
 * A history row that reports through its own delegate type and passes itself along, so the
 * receiver can tell which row was meant.
 */
#pragma once

#include "books/MyBookCell.h"

class MyHistoryTableViewCell;

class MyHistoryTableViewCellDelegate {
public:
    virtual ~MyHistoryTableViewCellDelegate() = default;
    virtual void clickCell(MyHistoryTableViewCell *cell) = 0;
};

// A book of the reading history (reuse identifier "hiscell"): "读到%ld节" of the chapter last
// opened.
class MyHistoryTableViewCell : public MyBookCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("hiscell"); }
    explicit MyHistoryTableViewCell(QWidget *parent = nullptr);

    void setBook(const BookListenModel &book);
    // Not owned and not watched for deletion, so the delegate must outlive the row or be replaced
    // with null.
    void setDelegate(MyHistoryTableViewCellDelegate *delegate) { m_delegate = delegate; }
    QLabel *readCountLabel() const { return detailLabel(); }

protected:
    void sendClick() override;

private:
    MyHistoryTableViewCellDelegate *m_delegate = nullptr;
};
