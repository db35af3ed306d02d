#pragma once

#include "platform/ui/CollectionView.h"

#include <QPointer>

#include <QLabel>

// A section header of the category grid (reuse identifier "bookCateHeader"): the
// top-level category's name beside a green bar.
class BookCateCollectionReusableView : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("bookCateHeader"); }
    explicit BookCateCollectionReusableView(QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_titleLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QLabel> m_bar;
    QPointer<QLabel> m_titleLabel;
};
