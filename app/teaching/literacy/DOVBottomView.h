#pragma once

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class DOVBottomViewDelegate;
class QAbstractButton;
namespace platform {
class ImageButton;
class ScrollView;
}

// A title tab strip: a row of small title buttons (tags 100 + index) of which one is
// selected, a left and a right button at the ends, and a callback on every change of
// selection.
class DOVBottomView : public QWidget {
    Q_OBJECT
public:
    explicit DOVBottomView(const QRect &frame, QWidget *parent = nullptr);

    platform::ScrollView *bottomScrollView() const { return m_bottomScrollView; }
    int userSelectedChannelID() const { return m_userSelectedChannelID; }
    void setUserSelectedChannelID(int id) { m_userSelectedChannelID = id; }
    QAbstractButton *leftButton() const { return m_leftButton; }
    QAbstractButton *rightButton() const { return m_rightButton; }
    void setLeftButton(QAbstractButton *button);
    void setRightButton(QAbstractButton *button);
    void setBottomViewDelegate(DOVBottomViewDelegate *d) { m_bottomViewDelegate = d; }
    DOVBottomViewDelegate *bottomViewDelegate() const { return m_bottomViewDelegate; }
    void setTabItemNormalColor(const QColor &c) { m_tabItemNormalColor = c; }
    void setTabItemSelectedColor(const QColor &c) { m_tabItemSelectedColor = c; }
    void setTitles(const QStringList &titles) { m_titles = titles; }
    QStringList titles() const { return m_titles; }
    bool isBuildUI() const { return m_isBuildUI; }
    void setPageChangeBlock(std::function<void(int)> block) { m_pageChangeBlock = std::move(block); }

    void buildUI();
    void selectNameButton(platform::ImageButton *button);
    // The title button with tag 100 + index, or null.
    platform::ImageButton *titleButton(int index) const;
    // From hexadecimal text with an optional "0x" ("2ECC71"); black for nothing readable.
    static QColor colorFromHexRGB(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeEndButtons();
    void setEndButton(QPointer<QAbstractButton> &slot, QAbstractButton *button, int tag);

    platform::ScrollView *m_bottomScrollView = nullptr;
    int m_userSelectedChannelID = 100;
    QPointer<QAbstractButton> m_leftButton;
    QPointer<QAbstractButton> m_rightButton;
    DOVBottomViewDelegate *m_bottomViewDelegate = nullptr;
    QColor m_tabItemNormalColor = Qt::black;
    QColor m_tabItemSelectedColor = Qt::black;
    QStringList m_titles;
    bool m_isBuildUI = false;
    std::function<void(int)> m_pageChangeBlock;
    double m_xOffset = 0;
    double m_contentWidth = 0;
};
