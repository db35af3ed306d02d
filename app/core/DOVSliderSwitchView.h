#pragma once

#include "core/DOVSlideSwitchViewDelegate.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// A strip of text tabs, 40 points high, over a paging area with one page per tab. Tapping
// a tab or swiping the pages changes the selected tab; a marker slides behind the selected
// title, and the owner hears of each change through pageChangeBlock. Jump type 2 hides the
// strip (and shows the search field in its place); any other shows it. Every mode builds a
// page for each tab: a tab is never left without its page.
class DOVSliderSwitchView : public QWidget {
    Q_OBJECT
public:
    explicit DOVSliderSwitchView(const QRect &frame, QWidget *parent = nullptr);

    platform::ScrollView *topScrollView() const { return m_topScrollView; }
    platform::ScrollView *rootScrollView() const { return m_rootScrollView; }
    void setSlideSwitchViewDelegate(DOVSlideSwitchViewDelegate *d) { m_delegate = d; }
    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList &titles) { m_titles = titles; }
    QList<QWidget *> viewArray() const { return m_viewArray; }
    void setTabItemNormalColor(const QColor &c) { m_normal = c; }
    void setTabItemSelectedColor(const QColor &c) { m_selected = c; }
    void setShadowImage(const QPixmap &image) { m_shadowImage = image; }
    QLabel *shadowImageView() const { return m_shadowImageView; }
    QPushButton *rigthSideButton() const;
    void setRigthSideButton(QPushButton *button);
    QLineEdit *searchTextField() const;
    void setSearchTextField(QLineEdit *field);
    int userSelectedChannelID() const { return m_userSelectedChannelID; }
    bool isRootScroll() const { return m_isRootScroll; }
    bool isBuildUI() const { return m_isBuildUI; }
    int jumpType() const { return m_jumpType; }
    void setJumpType(int type) { m_jumpType = type; }
    void setPageChangeBlock(std::function<void(int)> block) { m_pageChangeBlock = std::move(block); }
    // Where the pages begin: under the tab strip (40), or under a taller bar an owner puts
    // in the hidden strip's place (the pages then give up that height at their top).
    int pagesTop() const { return m_pagesTop; }
    void setPagesTop(int top);

    void buildUI();
    void createNameButtons();
    void addTabItem();
    void selectNameButton(QPushButton *button);
    void adjustScrollViewContentX(QPushButton *button);
    // The tab button tagged 100 + index.
    QPushButton *tabButton(int index) const;
    bool isTabSelected(int index) const;
    void layoutSubviews();

    // Colour from hexadecimal text ("868686"); no digits give black.
    static QColor colorFromHexRGB(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initViews();
    QPushButton *makeTabButton(const QString &title, int tag, int x, int width);
    void setSelected(QPushButton *button, bool selected);
    void pagesSettled();
    void scrollHandlePan(platform::ScrollView::PanState state);

    platform::ScrollView *m_topScrollView = nullptr;
    platform::ScrollView *m_rootScrollView = nullptr;
    DOVSlideSwitchViewDelegate *m_delegate = nullptr;
    QStringList m_titles;
    QList<QWidget *> m_viewArray;
    QColor m_normal = Qt::gray;
    QColor m_selected = Qt::white;
    QPixmap m_shadowImage;
    QLabel *m_shadowImageView = nullptr;
    QPointer<QPushButton> m_rigthSideButton;
    QPointer<QLineEdit> m_searchTextField;
    int m_userSelectedChannelID = 100;
    bool m_isRootScroll = false;
    bool m_isBuildUI = false;
    int m_jumpType = 0;
    int m_pagesTop = 40;
    std::function<void(int)> m_pageChangeBlock;
    double m_topScrollViewContentWidth = 0;
    double m_xOffset = 0;
};
