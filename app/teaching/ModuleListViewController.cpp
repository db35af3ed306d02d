/*
 * Builds a pager of module grids in two rounds of requests: first the types, which give the tabs,
 * then the modules of a page when that page needs them. viewDidLoad sends the first request,
 * afterLoadTypes stores names and types and calls loadViews, and loadData with afterLoadData fills
 * one grid. Names, types and grids are three lists sharing one index, so they have to grow
 * together and in the same order. Replies may come after the screen is gone, so the callbacks hold
 * it through a QPointer.
 */
#include "teaching/ModuleListViewController.h"

#include "core/BaseNavigationController.h"
#include "core/DOVSliderSwitchView.h"
#include "core/DrawerButtons.h"
#include "data/DOVDataService.h"
#include "data/OrderedParams.h"
#include "data/ServerConfig.h"
#include "model/JsonValue.h"
#include "teaching/ModuleCollectionView.h"

#include "platform/ui/DrawerController.h"
#include "platform/ui/Images.h"

ModuleListViewController::ModuleListViewController(QObject *parent) : ModuleListViewController(1, parent) {}

// For subclasses that are another hub; their hooks are called no earlier than viewDidLoad, when
// the overrides already apply.
ModuleListViewController::ModuleListViewController(int jumpType, QObject *parent)
    : BaseViewController(parent), m_jumpType(jumpType)
{
}

void ModuleListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    BaseNavigationController::restoreBarBackground(navigationController());
}

void ModuleListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (const QString title = hubTitle(); !title.isEmpty())
        setTitle(title);
    DrawerButtons::addLeft(this, QStringLiteral("home.png"));
    DrawerButtons::addRight(this, QStringLiteral("person.png"));
    m_typeModelArray.clear();
    m_sectionName.clear();
    m_views.clear();
    showHUD(QStringLiteral("正在加载"));
    QPointer<ModuleListViewController> self(this);
    DOVDataService::requestEducationWithURL(QStringLiteral("/getModuleTypeListToInterface"), QVariantMap(),
                                            QStringLiteral("GET"), [self](const QVariant &reply) {
                                                if (self)
                                                    self->afterLoadTypes(reply);
                                            });
}

void ModuleListViewController::afterLoadTypes(const QVariant &reply)
{
    hideHUD();
    // An invalid reply counts as a failed request: no pager is built, and the screen shows only
    // the message.
    if (!reply.isValid()) {
        showTextMessage(QStringLiteral("网络请求超时"));
        return;
    }
    // A reply that is not a list gives no types: an empty hub.
    for (const auto &type : BaseModel::createList<TypeModel>(reply)) {
        // Name and type are appended as a pair, since loadData finds the type by the index of its
        // tab.
        m_sectionName.append(JsonValue::text(type->MODULETYPENAME()));
        m_typeModelArray.append(type);
    }
    loadViews();
}

void ModuleListViewController::loadViews()
{
    const QSize screen(screenWidth(), screenHeight());
    m_sliderSwitchView = new DOVSliderSwitchView(QRect(QPoint(0, 0), screen), view());
    m_sliderSwitchView->setObjectName(QStringLiteral("sliderSwitchView"));
    // The teaching hub (1) shows its strip with a tab and a page for each type; the literacy
    // hub (2) hides the strip.
    m_sliderSwitchView->setJumpType(m_jumpType);
    m_sliderSwitchView->setSlideSwitchViewDelegate(this);
    m_sliderSwitchView->setTabItemNormalColor(DOVSliderSwitchView::colorFromHexRGB(QStringLiteral("868686")));
    m_sliderSwitchView->setTabItemSelectedColor(DOVSliderSwitchView::colorFromHexRGB(QStringLiteral("ffffff")));
    m_sliderSwitchView->setShadowImage(platform::Images::named(QStringLiteral("tabselect.png")));
    m_sliderSwitchView->setTitles(m_sectionName);
    for (int i = 0; i < m_sectionName.size(); ++i) {
        // Owned by the screen until the pager takes it as a page.
        auto *grid = new ModuleCollectionView(view());
        grid->hide();
        grid->setObjectName(QStringLiteral("moduleGrid%1").arg(i));
        m_views.append(grid);
    }
    // The page-change callback goes in before the strip can be touched.
    QPointer<ModuleListViewController> self(this);
    m_sliderSwitchView->setPageChangeBlock([self](int index) {
        if (!self || self->m_views.isEmpty() || index < 0 || index >= self->m_views.size())
            return;
        // Only an empty grid is loaded, so going back to a filled page sends nothing, while a page
        // whose request failed gets another try.
        if (self->m_views.at(index) && self->m_views.at(index)->dataList().isEmpty())
            self->loadData(index);
    });
    m_sliderSwitchView->buildUI();
    m_sliderSwitchView->show();
    // The first page is requested here without waiting for a page change; with no types the range
    // check in loadData sends nothing.
    loadData(0);
    didLoadViews();
}

QList<ModuleCollectionView *> ModuleListViewController::views() const
{
    // The grids are held weakly, so an entry is null once its grid is destroyed; positions still
    // match the tabs.
    QList<ModuleCollectionView *> list;
    for (const auto &v : m_views)
        list.append(v.data());
    return list;
}

QWidget *ModuleListViewController::slideSwitchView(DOVSliderSwitchView *, uint index)
{
    // Never past the grids the hub made.
    return index < uint(m_views.size()) ? m_views.at(int(index)).data() : nullptr;
}

void ModuleListViewController::loadData(int index)
{
    // Guards moduleTypeOfPage, which reads the type list with at(). For three types the indexes 0
    // to 2 pass, while 3 or -1 sends no request.
    if (index < 0 || index >= m_typeModelArray.size())
        return;
    const OrderedParams params{{QStringLiteral("moduleType"), moduleTypeOfPage(index)}};
    QPointer<ModuleListViewController> self(this);
    // The index travels with the callback, so a reply fills the page it was asked for even if the
    // user has moved on to another.
    DOVDataService::requestEducationWithURL(QStringLiteral("/getPhecmsModuleListToInterface"), params,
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

QVariant ModuleListViewController::moduleTypeOfPage(int index) const
{
    return m_typeModelArray.at(index)->MODULETYPECODE();
}

void ModuleListViewController::afterLoadData(const QVariant &reply, int index)
{
    ModuleCollectionView::Modules modules = BaseModel::createList<ModuleModel>(reply);
    // ModuleCell makes a URL straight from the icon text, so the icon is completed before the grid
    // gets the modules.
    for (const auto &module : modules)
        module->completeIcon(ServerConfig::EducationBaseURL());
    if (index < 0 || index >= m_views.size() || !m_views.at(index))
        return;
    ModuleCollectionView *grid = m_views.at(index);
    // The jump type goes in along with the tiles, because a tap passes it on and a new grid starts
    // at 0.
    grid->setJumpType(m_jumpType);
    // The list is replaced, not extended, so two replies for one page leave no duplicates.
    grid->setDataList(modules);
    grid->reloadData();
}

void ModuleListViewController::panLeftEdge(DOVSliderSwitchView *, platform::ScrollView::PanState state)
{
    // A pan beyond the first page opens the left menu.
    if (state == platform::ScrollView::PanState::Ended)
        DrawerButtons::toggleLeft();
}

void ModuleListViewController::panRightEdge(DOVSliderSwitchView *, platform::ScrollView::PanState state)
{
    // Acts at the end of the pan alone, so one gesture toggles the menu once and not at each
    // reported state.
    if (state == platform::ScrollView::PanState::Ended)
        DrawerButtons::toggleRight();
}
