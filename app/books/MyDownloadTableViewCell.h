/*
 * A book row that reports through its own delegate type, passing itself along, so one delegate can
 * serve many rows and tell them apart.
 */
#pragma once

#include "books/MyBookCell.h"

class MyDownloadTableViewCell;

class MyDownloadTableViewCellDelegate {
public:
    virtual ~MyDownloadTableViewCellDelegate() = default;
    virtual void clickCell(MyDownloadTableViewCell *cell) = 0;
};

// A downloaded book of "我的" (reuse identifier "downcell"): "共%ld章" of its downloaded
// chapters.
class MyDownloadTableViewCell : public MyBookCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("downcell"); }
    explicit MyDownloadTableViewCell(QWidget *parent = nullptr);

    void setBook(const BookListenModel &book);
    // The pointer is stored and not owned: the delegate must outlive the row or be reset to null.
    void setDelegate(MyDownloadTableViewCellDelegate *delegate) { m_delegate = delegate; }
    QLabel *chapterCountLabel() const { return detailLabel(); }

protected:
    void sendClick() override;

private:
    MyDownloadTableViewCellDelegate *m_delegate = nullptr;
};
