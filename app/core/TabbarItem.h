#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

// The office tab bar's custom tab button: a 24-point icon over a small title, a selected
// look, and a red badge with the unread count.
class TabbarItem : public QWidget {
    Q_OBJECT
public:
    explicit TabbarItem(const QRect &frame, QWidget *parent = nullptr);

    QLabel *imageView() const { return m_imageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);
    QPixmap selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QPixmap &image);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QColor selectTitleColor() const { return m_selectColor; }
    void setSelectTitleColor(const QColor &c) { m_selectColor = c; }
    QColor unSelectTitleColor() const { return m_unSelectColor; }
    void setUnSelectTitleColor(const QColor &c);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    QString badgeValue() const { return m_badgeValue; }
    // A null text hides the badge.
    void setBadgeValue(const QString &value);
    // The badge label once drawn (nothing before the first drawing).
    QLabel *badgeLabel() const { return m_bdgeLabel; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void initSubViews();
    void setTitleColor(const QColor &c);
    // Makes the badge when missing and brings it to the current value.
    void keepBadge();
    static QFont badgeFont();

    QLabel *m_imageView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPixmap m_image;
    QPixmap m_selectedImage;
    QString m_title;
    QColor m_selectColor;
    QColor m_unSelectColor;
    bool m_isSelected = false;
    QString m_badgeValue;
    QLabel *m_bdgeLabel = nullptr;
};
