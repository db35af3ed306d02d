/*
 * Lays a search bar for one Chinese character over the module pager and opens the search screen
 * from it. The bar is built once by containerView() and moved onto the pager in didLoadViews(),
 * which also shifts the pages down by its height. searchWord() reads the field, refuses unsuitable
 * text with an alert and otherwise pushes a results screen. The navigation bar is painted green
 * again each time the screen comes or goes.
 */
#include "teaching/literacy/LearneedsViewController.h"

#include "core/DOVSliderSwitchView.h"
#include "teaching/literacy/WordSearchViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

void refuse(const QString &message)
{
    (new platform::AlertView(QStringLiteral("错误"), message, nullptr, QStringLiteral("确定"), {}))->show();
}

} // namespace

LearneedsViewController::LearneedsViewController(QObject *parent) : ModuleListViewController(2, parent) {}

void LearneedsViewController::greenBar()
{
    // Without a navigation controller there is no bar to paint, and the call does nothing.
    if (navigationController())
        navigationController()->navigationBar()->setBackgroundImage(platform::Images::plain(QColor(46, 204, 113)));
}

void LearneedsViewController::viewWillAppear(bool animated)
{
    // The base class goes first, so the green image replaces any background it may set.
    ModuleListViewController::viewWillAppear(animated);
    greenBar();
}

void LearneedsViewController::viewWillDisappear(bool animated)
{
    // The bar belongs to the navigation controller, so the green set here outlasts this screen
    // until something sets another image.
    ModuleListViewController::viewWillDisappear(animated);
    greenBar();
}

void LearneedsViewController::didLoadViews()
{
    // The search bar is 4 points taller than the strip it replaces: the pages begin under it.
    QWidget *bar = containerView();
    // setParent() hides a widget in Qt, so show() has to follow it; raise() then keeps the bar
    // above the pager's other children.
    bar->setParent(sliderSwitchView());
    bar->move(0, 0);
    bar->show();
    bar->raise();
    sliderSwitchView()->setPagesTop(bar->height());
}

QWidget *LearneedsViewController::containerView()
{
    if (m_containerView)
        return m_containerView;
    // The width is read once, when the bar is built, so the view needs its size by then. A
    // 320-point view gives a 300-point field and a 260-point text box.
    const int w = view()->width();
    m_containerView = new QWidget(view());
    m_containerView->setObjectName(QStringLiteral("searchBar"));
    m_containerView->setAttribute(Qt::WA_StyledBackground);
    m_containerView->setStyleSheet(QStringLiteral("#searchBar{background:rgb(236,236,236);}"));
    m_containerView->setGeometry(0, 0, w, 44);
    auto *field = new QWidget(m_containerView);
    field->setObjectName(QStringLiteral("searchField"));
    field->setAttribute(Qt::WA_StyledBackground);
    field->setStyleSheet(QStringLiteral("#searchField{background:white;}"));
    field->setGeometry(10, 5, w - 20, 34);
    m_searchButton = new QPushButton(field);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setGeometry(15, 5, 24, 24);
    m_searchButton->setFlat(true);
    m_searchButton->setIcon(platform::Images::named(QStringLiteral("search-icon")));
    m_searchButton->setIconSize(QSize(24, 24));
    m_searchButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    connect(m_searchButton, &QPushButton::clicked, this, &LearneedsViewController::searchWord);
    m_textField = new QLineEdit(field);
    m_textField->setObjectName(QStringLiteral("searchText"));
    m_textField->setGeometry(40, 0, field->width() - 40, field->height());
    m_textField->setPlaceholderText(QStringLiteral("请输入要查询的汉字"));
    m_textField->setFrame(false);
    m_textField->setStyleSheet(QStringLiteral("QLineEdit{background:white;}"));
    // The return key starts no search: only the button does.
    return m_containerView;
}

void LearneedsViewController::searchWord()
{
    const QString text = m_textField ? m_textField->text() : QString();
    if (text.isEmpty())
        return refuse(QStringLiteral("输入要查询的汉字"));
    // 大 is three UTF-8 bytes and one UTF-16 unit and passes both tests. A single Latin letter (one
    // byte) stops here, while "abc" also has three bytes and is stopped by the next test, on its
    // three units.
    if (text.toUtf8().size() != 3)
        return refuse(QStringLiteral("只能输入汉字"));
    if (text.size() >= 2)
        return refuse(QStringLiteral("你不能超过两个汉字"));
    m_searchController = new WordSearchViewController(text);
    if (navigationController())
        navigationController()->pushViewController(m_searchController, true);
}
