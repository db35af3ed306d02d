#pragma once

#include "model/BookModel.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>
#include <QPointer>

// A row of the book shop (reuse identifier "bookCell"): picture, name, author, publisher
// and the introduction after "[简介]"; no selection highlight.
class BookTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("bookCell"); }
    static constexpr int kHeight = 120;

    explicit BookTableViewCell(QWidget *parent = nullptr);

    // Fills the row; the picture loads from the store's base followed directly by the path.
    void setBook(const BookModel &book, const QString &storeBase);

    platform::ImageView *bookImageView() const { return m_bookImageView; }
    QLabel *bookNameLabel() const { return m_bookNameLabel; }
    QLabel *authorNameLabel() const { return m_authorNameLabel; }
    QLabel *publishNameLabel() const { return m_publishNameLabel; }
    QLabel *produceLable() const { return m_produceLable; }

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_bookImageView;
    QPointer<QLabel> m_bookNameLabel;
    QPointer<QLabel> m_authorNameLabel;
    QPointer<QLabel> m_publishNameLabel;
    QPointer<QLabel> m_produceLable;
};
