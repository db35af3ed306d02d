#pragma once

#include "core/BaseViewController.h"
#include "core/DOVSliderSwitchView.h"
#include "core/DOVSlideSwitchViewDelegate.h"
#include "model/ModuleModel.h"
#include "model/TypeModel.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>
#include "teaching/ModuleCollectionView.h"


// The teaching-content hub (芸课): every module type the server sends as a pager tab and,
// below them, a page per type with that type's modules as icon tiles; a tile opens the
// module's column list. Each grid is loaded when its tab is first chosen (by a tap or a
// swipe) and again while it stays empty.
//
// The literacy-card hub is the same screen with the tab strip hidden (the pager's jump type
// 2): a page per type, changed by swiping; it says through the hooks below what differs.
class ModuleListViewController : public BaseViewController, public DOVSlideSwitchViewDelegate {
    Q_OBJECT
public:
    explicit ModuleListViewController(QObject *parent = nullptr);

    // Which hub this is: 1 the teaching hub, 2 the literacy-card hub; the pager's mode, and
    // handed on to the grids and from them to the column list.
    int jumpType() const { return m_jumpType; }

    QList<std::shared_ptr<TypeModel>> typeModelArray() const { return m_typeModelArray; }
    QStringList sectionName() const { return m_sectionName; }
    QList<ModuleCollectionView *> views() const;
    DOVSliderSwitchView *sliderSwitchView() const { return m_sliderSwitchView; }

    void loadViews();
    void loadData(int index);
    void afterLoadData(const QVariant &reply, int index);

    uint numberOfTab(DOVSliderSwitchView *) override { return uint(m_sectionName.size()); }
    QWidget *slideSwitchView(DOVSliderSwitchView *, uint index) override;
    void panLeftEdge(DOVSliderSwitchView *, platform::ScrollView::PanState state) override;
    void panRightEdge(DOVSliderSwitchView *, platform::ScrollView::PanState state) override;

protected:
    ModuleListViewController(int jumpType, QObject *parent);
    void viewDidLoad() override;
    // The hub shows its stack's own bar each time it appears: a column list above it
    // paints the bar green.
    void viewWillAppear(bool animated) override;
    // The hub's title; empty: the hub sets none.
    virtual QString hubTitle() const { return QStringLiteral("所有分类"); }
    // What the module request of a page sends as "moduleType".
    virtual QVariant moduleTypeOfPage(int index) const;
    // Runs once the pager and its pages are built and the first page was asked for.
    virtual void didLoadViews() {}

private:
    void afterLoadTypes(const QVariant &reply);

    QList<std::shared_ptr<TypeModel>> m_typeModelArray;
    QStringList m_sectionName;
    QList<QPointer<ModuleCollectionView>> m_views;
    QPointer<DOVSliderSwitchView> m_sliderSwitchView;
    int m_jumpType = 1;
};
