#pragma once

#include "books/MyBookCell.h"

class MyCollectTableViewCell;

class MyCollectTableViewCellDelegate {
public:
    virtual ~MyCollectTableViewCellDelegate() = default;
    virtual void clickCell(MyCollectTableViewCell *cell) = 0;
};

// A collected book of "我的" (reuse identifier "cocell"): its chapter count and the finished
// badge, 0 being finished here.
class MyCollectTableViewCell : public MyBookCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("cocell"); }
    explicit MyCollectTableViewCell(QWidget *parent = nullptr);

    void setBook(const BookListenModel &book);
    void setDelegate(MyCollectTableViewCellDelegate *delegate) { m_delegate = delegate; }
    QLabel *chapterCountLabel() const { return detailLabel(); }
    QLabel *isEndIV() const { return m_isEndIV; }

protected:
    void sendClick() override;
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_isEndIV;
    MyCollectTableViewCellDelegate *m_delegate = nullptr;
};
