#pragma once

#include "platform/ui/CollectionView.h"

#include <QPointer>

#include <QLabel>

// A subcategory of the category grid (reuse identifier "bookCate"): its name, centred.
class BookCateCollectionViewCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("bookCate"); }
    explicit BookCateCollectionViewCell(QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_titleLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QLabel> m_titleLabel;
};
