#include "teaching/literacy/LearneedsViewController.h"

#include "core/DOVSliderSwitchView.h"
#include "core/DrawerButtons.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "model/MediaPath.h"
#include "teaching/literacy/WordSearchViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPixmap plainColour(const QColor &colour)
{
    QPixmap pixel(1, 1);
    pixel.fill(colour);
    return pixel;
}

void refuse(const QString &message)
{
    (new platform::AlertView(QStringLiteral("错误"), message, nullptr, QStringLiteral("确定"), {}))->show();
}

} // namespace

LearneedsViewController::LearneedsViewController(QObject *parent) : BaseViewController(parent) {}

void LearneedsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    DrawerButtons::addLeft(this, QStringLiteral("home.png"));
    DrawerButtons::addRight(this, QStringLiteral("person.png"));
    loadTypes();
}

void LearneedsViewController::greenBar()
{
    if (navigationController())
        navigationController()->navigationBar()->setBackgroundImage(plainColour(QColor(46, 204, 113)));
}

void LearneedsViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    greenBar();
}

void LearneedsViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    greenBar();
}

void LearneedsViewController::loadTypes()
{
    m_typeModelArray.clear();
    m_sectionName.clear();
    showHUD(QStringLiteral("正在加载"));
    QPointer<LearneedsViewController> self(this);
    DOVDataService::requestEducationWithURL(QStringLiteral("/getModuleTypeListToInterface"), QVariantMap(),
                                            QStringLiteral("GET"), [self](const QVariant &reply) {
                                                if (!self)
                                                    return;
                                                self->hideHUD();
                                                if (!reply.isValid()) {
                                                    self->showTextMessage(QStringLiteral("网络请求超时"));
                                                    return;
                                                }
                                                for (const QVariant &type : reply.toList()) {
                                                    self->m_typeModelArray.append(type);
                                                    self->m_sectionName.append(
                                                        JsonValue::text(type.toMap().value(QStringLiteral("MODULETYPENAME"))));
                                                }
                                                self->loadViews();
                                            });
}

void LearneedsViewController::loadViews()
{
    m_sliderSwitchView = new DOVSliderSwitchView(QRect(0, 0, screenWidth(), screenHeight()), view());
    m_sliderSwitchView->setJumpType(2);
    m_sliderSwitchView->setSlideSwitchViewDelegate(this);
    m_sliderSwitchView->setTabItemNormalColor(DOVSliderSwitchView::colorFromHexRGB(QStringLiteral("868686")));
    m_sliderSwitchView->setTabItemSelectedColor(DOVSliderSwitchView::colorFromHexRGB(QStringLiteral("ffffff")));
    m_sliderSwitchView->setShadowImage(platform::Images::named(QStringLiteral("tabselect.png")));
    m_sliderSwitchView->setTitles(m_sectionName);
    m_sliderSwitchView->show();
    for (int i = 0; i < m_sectionName.size(); ++i) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("modulePage%1").arg(i));
        new QVBoxLayout(page);
        m_views.append(page);
        m_loaded.append(false);
    }
    m_sliderSwitchView->buildUI();
    loadData(0);
    QPointer<LearneedsViewController> self(this);
    m_sliderSwitchView->setPageChangeBlock([self](int index) {
        if (self && index >= 0 && index < self->m_loaded.size() && !self->m_loaded.at(index))
            self->loadData(index);
    });
    // The search bar is 4 points taller than the strip it replaces: the pages begin under it.
    QWidget *bar = containerView();
    bar->setParent(m_sliderSwitchView);
    bar->move(0, 0);
    bar->show();
    bar->raise();
    m_sliderSwitchView->setPagesTop(bar->height());
}

void LearneedsViewController::loadData(int index)
{
    showHUD(QStringLiteral("正在加载"));
    QPointer<LearneedsViewController> self(this);
    // Every page asks for the literacy modules, whatever its own module type.
    DOVDataService::requestEducationWithURL(QStringLiteral("/getPhecmsModuleListToInterface"),
                                            QVariantMap{{QStringLiteral("moduleType"), QStringLiteral("02")}},
                                            QStringLiteral("GET"), [self, index](const QVariant &reply) {
                                                if (!self)
                                                    return;
                                                self->hideHUD();
                                                if (!reply.isValid()) {
                                                    self->showTextMessage(QStringLiteral("网络不给力"));
                                                    return;
                                                }
                                                self->afterLoadData(reply, index);
                                            });
}

void LearneedsViewController::afterLoadData(const QVariant &reply, int index)
{
    if (index < 0 || index >= m_views.size())
        return;
    QVariantList modules;
    for (const QVariant &element : reply.toList()) {
        QVariantMap module = element.toMap();
        module.insert(QStringLiteral("ICON"), MediaPath::ifRelative(ServerConfig::EducationBaseURL(),
                                                                    module.value(QStringLiteral("ICON"))));
        modules.append(module);
    }
    m_loaded[index] = true;
    QWidget *page = m_views.at(index);
    page->setProperty("modules", modules);
    for (const QVariant &module : std::as_const(modules)) {
        auto *tile = new QLabel(JsonValue::text(module.toMap().value(QStringLiteral("MODULENAME"))), page);
        tile->setAlignment(Qt::AlignCenter);
        page->layout()->addWidget(tile);
    }
}

QVariantList LearneedsViewController::modulesOfPage(int index) const
{
    return index >= 0 && index < m_views.size() ? m_views.at(index)->property("modules").toList() : QVariantList();
}

uint LearneedsViewController::numberOfTab(DOVSliderSwitchView *) { return uint(m_views.size()); }

QWidget *LearneedsViewController::slideSwitchView(DOVSliderSwitchView *, uint index)
{
    return m_views.value(int(index));
}

QWidget *LearneedsViewController::containerView()
{
    if (m_containerView)
        return m_containerView;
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
    if (text.toUtf8().size() != 3)
        return refuse(QStringLiteral("只能输入汉字"));
    if (text.size() >= 2)
        return refuse(QStringLiteral("你不能超过两个汉字"));
    m_searchController = new WordSearchViewController(text);
    if (navigationController())
        navigationController()->pushViewController(m_searchController, true);
}
