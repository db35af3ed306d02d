#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace platform {

// A button drawn from bundle pictures: a background picture for the normal and for the
// selected state (stretched to the button), a title over it in a colour per state. Being
// selected is the button's own state (set by its owner), apart from being pressed.
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget *parent = nullptr);

    void setBackgroundImage(const QString &name);
    void setSelectedBackgroundImage(const QString &name);
    QString backgroundImageName() const { return m_normalName; }
    // The picture drawn now (by state).
    QString currentBackgroundImageName() const;
    void setTitleColor(const QColor &normal, const QColor &selected);
    QColor currentTitleColor() const { return m_selected ? m_selectedColor : m_normalColor; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_normalName;
    QString m_selectedName;
    QPixmap m_normal;
    QPixmap m_selectedImage;
    QColor m_normalColor = Qt::black;
    QColor m_selectedColor = Qt::black;
    bool m_selected = false;
};

} // namespace platform
