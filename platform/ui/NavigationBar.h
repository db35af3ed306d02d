#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace platform {

class NavigationItem;

// The title bar of a navigation stack: 20 points of status bar, then 44 of bar with the
// left item, the centred title and the right item of the top screen. Items are drawn to
// their own edges (a 50 x 20 picture, a 40 x 20 word button, a 44 x 44 picture that fills
// its button), so the bar sets each kEdgeInset points in from the side, as the phone's bar
// sets its items in.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    static constexpr int kEdgeInset = 8;
    enum class BarStyle { Default, Black };

    explicit NavigationBar(QWidget *parent = nullptr);

    void setBarStyle(BarStyle style);
    BarStyle barStyle() const { return m_style; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    bool isTranslucent() const { return m_translucent; }
    void setTitleFont(const QFont &font);
    QFont titleFont() const;
    void setTitleColor(const QColor &color);
    void setBarTintColor(const QColor &color);
    // Stretched across the bar.
    void setBackgroundImage(const QPixmap &image);
    QPixmap backgroundImage() const { return m_background; }

    void showItem(NavigationItem *item);
    NavigationItem *item() const { return m_item; }
    QString titleText() const;
    QWidget *leftView() const { return m_left; }
    QWidget *rightView() const { return m_right; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void layoutItems();

    BarStyle m_style = BarStyle::Default;
    bool m_translucent = true;
    QColor m_tint = QColor(247, 247, 247);
    QColor m_titleColor = Qt::black;
    bool m_titleColorSet = false;
    QPixmap m_background;
    QLabel *m_title;
    QPointer<NavigationItem> m_item;
    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
    QPointer<QWidget> m_titleView;
};

} // namespace platform
