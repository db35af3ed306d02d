#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

#include <QPointer>
#include <QSize>

// A placeholder of the people grid (reuse identifier "PeopleCell"), 95 × 95.
class PeopleCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("PeopleCell"); }
    static QSize cellSize() { return {95, 95}; }
    explicit PeopleCell(QWidget *parent = nullptr);

    // Loads a picture from an absolute address.
    void configCell(const QString &address);
    platform::ImageView *imageView() const { return m_imageView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<platform::ImageView> m_imageView;
};
