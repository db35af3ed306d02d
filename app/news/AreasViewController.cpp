/*
 * Merges the server's area list into the database and shows the stored areas as two groups of
 * tiles. When the view loads it sends the request; the reply adds unknown areas as unselected, and
 * then both groups are read back from the database and handed to TileGrid. The tiles are thus made
 * from stored rows, not from the reply, so the merge has to finish before the build. After that
 * the tile lists carry the current arrangement, and the left bar button writes them back before it
 * toggles the drawer.
 */
#include "news/AreasViewController.h"

#include "data/DOVDataService.h"
#include "model/JsonValue.h"
#include "news/NewsPaths.h"
#include "news/TileGrid.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"

AreasViewController::AreasViewController(QObject *parent)
    : BaseViewController(parent), m_db(DOVDataBase::shareInstanceDB())
{
}

// Counts the models read in initView, not the tiles in m_viewArr1; until the list has arrived the
// count is 0.
int AreasViewController::array2StartY() const { return TileGrid::secondGroupRow(int(m_areaModelArr1.size())); }

void AreasViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("地方频道"));
    setupLeftMenuButton();
    // The reply can come after the controller is destroyed. The QPointer is null by then, so the
    // callback returns before it touches a member.
    QPointer<AreasViewController> self(this);
    DOVDataService::requestWithURL(QString::fromLatin1(NewsPaths::kAreas), QVariantMap(), QStringLiteral("GET"),
                                   [self](const QVariant &reply) {
                                       if (!self)
                                           return;
                                       // On this path no tiles are built and m_built is not set,
                                       // so a press of the left button stores nothing.
                                       if (!reply.isValid()) {
                                           self->showTextMessage(QStringLiteral("网络不给力"));
                                           return;
                                       }
                                       self->afterLoadAreaData(reply);
                                   });
}

void AreasViewController::setupLeftMenuButton()
{
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("home.png")), QStringLiteral("leftDrawerButton"), this,
        [this] { leftDrawerButtonPress(); }));
}

void AreasViewController::afterLoadAreaData(const QVariant &reply)
{
    // A reply that is no map, or has no "result", yields an empty list: the loop is skipped and
    // the screen is still built from the areas already stored.
    const QVariant result = reply.typeId() == QMetaType::QVariantMap ? reply.toMap().value(QStringLiteral("result"))
                                                                     : QVariant();
    for (const QVariant &element : result.toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap m = element.toMap();
        // A new area is stored with flag "0" and so turns up in the second group; an entry whose
        // AREAID comes out empty is not stored.
        AreasModel area;
        area.setAREAID(JsonValue::text(m.value(QStringLiteral("AREAID"))));
        area.setAREANAME(JsonValue::text(m.value(QStringLiteral("AREANAME"))));
        area.setAREALEAVE(JsonValue::text(m.value(QStringLiteral("AREALEAVE"))));
        // Known areas keep their stored flag and name.
        if (!area.AREAID().isEmpty() && !m_db->selecteAreaModelByAreaId(area.AREAID()))
            m_db->insertAreasModel(area, QStringLiteral("0"));
    }
    initView();
}

void AreasViewController::initView()
{
    const int w = screenWidth();
    m_scrollView = new platform::ScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("areaScroll"));
    m_scrollView->setGeometry(0, 0, w, screenHeight() - 64);
    m_scrollView->show();
    // Read after the merge, so areas that have just been added are among the "0" rows.
    m_areaModelArr1 = m_db->selectAreasModelByIsselected(QStringLiteral("1"));
    m_areaModelArr2 = m_db->selectAreasModelByIsselected(QStringLiteral("0"));
    QWidget *content = m_scrollView->contentView();
    const int n = int(m_areaModelArr1.size());
    // The heading ends where the hint beside it begins.
    m_titleLabel1 = TileGrid::label(content, QStringLiteral("已选地区"), QRect(20, 10, 80, 40), 16, true);
    TileGrid::label(content, QStringLiteral("单击增删地区"), QRect(100, 22, 180, 20), 10, false);
    m_titleLabel2 = TileGrid::label(content, QStringLiteral("待选地区"), QRect(20, TileGrid::secondHeadingY(n), 100, 20), 16, true);
    m_titleLabel2->setObjectName(QStringLiteral("moreAreasLabel"));
    // The callback gives the tile its model, which leftDrawerButtonPress dereferences when it
    // stores the groups.
    TileGrid::build(m_areaModelArr1, m_areaModelArr2, m_viewArr1, m_viewArr2, m_scrollView, m_titleLabel2, w,
                    [](AreaView *tile, const std::shared_ptr<AreasModel> &model) {
                        tile->label()->setText(model->AREANAME());
                        tile->setModel(model);
                    });
    m_built = true;
}

void AreasViewController::leftDrawerButtonPress()
{
    // Before the list arrived there are no tiles: the stored areas stay as they are.
    if (m_built) {
        // The stored areas are deleted first and written again from the tiles: the list a tile is
        // in decides its flag, and the list order is the order of insertion. An area in neither
        // list would be lost.
        m_db->deleteAllAreaModels();
        for (AreaView *tile : m_viewArr1)
            m_db->insertAreasModel(*tile->model(), QStringLiteral("1"));
        for (AreaView *tile : m_viewArr2)
            m_db->insertAreasModel(*tile->model(), QStringLiteral("0"));
    }
    if (auto *drawer = drawerController())
        drawer->toggleDrawerSide(platform::DrawerController::Side::Left, true);
}
