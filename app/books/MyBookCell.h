#pragma once

#include "model/BookListenModel.h"

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

#include <QLabel>
#include <QPushButton>
#include "platform/ui/ImageView.h"

// What the three rows of "我的" share: cover, title, one line of detail and the select
// button of edit mode, which flips its own mark and then tells the row's delegate.
class MyBookCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kHeight = 100;
    MyBookCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    platform::ImageView *myImageView() const { return m_myImageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *selectButton() const { return m_selectButton; }
    platform::IndexPath cellIndexPath() const { return m_cellIndexPath; }
    void setCellIndexPath(platform::IndexPath ip) { m_cellIndexPath = ip; }
    bool isMarked() const;

    // Cover and title of the book.
    void setBook(const BookListenModel &book);
    // Edit mode shows the select button, unmarked.
    void setEditing(bool editing);
    void clickSelectButton();

protected:
    QLabel *detailLabel() const { return m_detailLabel; }
    virtual void sendClick() = 0;
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_myImageView;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_detailLabel;
    QPointer<QPushButton> m_selectButton;
    platform::IndexPath m_cellIndexPath{-1, -1};
};
