#pragma once

#include "model/BookListenModel.h"

#include "platform/ui/TableViewCell.h"

#include <QPointer>

#include <QLabel>
#include "platform/ui/ImageView.h"

// A row of a book list (reuse identifier "cateBook"): cover, name, author, publisher,
// introduction and the finished badge, which this list reads with 1 as finished.
class CateBookTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("cateBook"); }
    static constexpr int kHeight = 120;

    explicit CateBookTableViewCell(QWidget *parent = nullptr);

    // A flag other than 0 and 1 leaves the badge as it was.
    void setBook(const BookListenModel &book);

    QLabel *bookName() const { return m_bookName; }
    QLabel *authorLabel() const { return m_authorLabel; }
    QLabel *publisherLabel() const { return m_publisherLabel; }
    QLabel *introduceLabel() const { return m_introduceLabel; }
    platform::ImageView *bookImageView() const { return m_bookImageView; }
    QLabel *isEndImageView() const { return m_isEndImageView; }

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_bookName;
    QPointer<QLabel> m_authorLabel;
    QPointer<QLabel> m_publisherLabel;
    QPointer<QLabel> m_introduceLabel;
    QPointer<platform::ImageView> m_bookImageView;
    QPointer<QLabel> m_isEndImageView;
};
