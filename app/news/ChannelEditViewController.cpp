/*
 * Lets the user arrange the channels of one area. Loading reads the area's selected and unselected
 * channels from the database and has TileGrid lay them out as tags; the done button writes the tag
 * lists back and pops the screen. Reading and writing both go by m_areaId, so it must be set
 * before the view loads and stay the same until the arrangement is stored.
 */
#include "news/ChannelEditViewController.h"

#include "data/DOVDataBase.h"
#include "model/JsonValue.h"
#include "news/TileGrid.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"

#include <QPushButton>

ChannelEditViewController::ChannelEditViewController(QObject *parent) : BaseViewController(parent) {}

// Uses the number of selected channels read at load, not the present length of m_viewArr1.
int ChannelEditViewController::array2StartY() const { return TileGrid::secondGroupRow(int(m_modelArr1.size())); }

void ChannelEditViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("频道编辑"));
    m_scrollView = new platform::ScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("channelScroll"));
    m_scrollView->setGeometry(0, 0, screenWidth(), screenHeight() - 64);
    m_scrollView->show();
    auto *done = platform::BarButtonItem::withTitle(QStringLiteral("完成"), [this] { addChannelAction(); }, this);
    if (QPushButton *button = done->button()) {
        button->setObjectName(QStringLiteral("doneButton"));
        button->setFixedSize(40, 20);
        button->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    }
    navigationItem()->setRightBarButtonItem(done);
    // Turns off the gestures that open the drawer while tags are being dragged here;
    // addChannelAction sets the mask to 30 before it leaves.
    if (auto *drawer = drawerController())
        drawer->setOpenDrawerGestureModeMask(0);

    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    m_modelArr1 = db->selectSectionModelByIsselected(QStringLiteral("1"), m_areaId);
    m_modelArr2 = db->selectSectionModelByIsselected(QStringLiteral("0"), m_areaId);
    // Emptied before TileGrid::build receives them, so no tag pointers from an earlier load remain
    // to be stored.
    m_viewArr1.clear();
    m_viewArr2.clear();

    QWidget *content = m_scrollView->contentView();
    // The heading ends where the hint beside it begins.
    m_titleLabel = TileGrid::label(content, QStringLiteral("我的频道"), QRect(20, 10, 80, 40), 16, true);
    TileGrid::label(content, QStringLiteral("单击增删频道，长按拖拽排序"), QRect(100, 22, 180, 20), 10, false);
    const int n = int(m_modelArr1.size());
    m_titleLabel2 = TileGrid::label(content, QStringLiteral("更多频道"), QRect(20, TileGrid::secondHeadingY(n), 100, 20), 16, true);
    m_titleLabel2->setObjectName(QStringLiteral("moreChannelsLabel"));

    // The callback ties a tag to its model. addChannelAction dereferences that model, so a tag
    // without one could not be stored.
    TileGrid::build(m_modelArr1, m_modelArr2, m_viewArr1, m_viewArr2, m_scrollView, m_titleLabel2, screenWidth(),
                    [this](TouchView *tag, const std::shared_ptr<SectionModel> &model) {
                        tag->setAreaId(m_areaId);
                        tag->label()->setText(JsonValue::text(model->SECTIONNAME()));
                        tag->setSectionModel(model);
                    });
}

void ChannelEditViewController::addChannelAction()
{
    DOVDataBase *db = DOVDataBase::shareInstanceDB();
    // Removes the rows of this area and leaves those of other areas. Without it the inserts below
    // would meet the old rows with their old flags. The tags are then written in list order, "1"
    // for the first group and "0" for the second.
    db->deleteAllSectionModelByAreaId(m_areaId);
    for (TouchView *tag : m_viewArr1)
        db->insertSectionModel(*tag->sectionModel(), QStringLiteral("1"), m_areaId);
    for (TouchView *tag : m_viewArr2)
        db->insertSectionModel(*tag->sectionModel(), QStringLiteral("0"), m_areaId);
    if (auto *drawer = drawerController())
        drawer->setOpenDrawerGestureModeMask(30);
    // Popping comes last, so a screen that reads the channels on return finds the new arrangement.
    if (auto *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
