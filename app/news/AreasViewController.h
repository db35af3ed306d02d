#pragma once

#include "core/BaseViewController.h"
#include "data/DOVDataBase.h"
#include "news/AreaView.h"

#include "platform/ui/ScrollView.h"

#include <QLabel>
#include <QPointer>


// "地方频道": the news server's areas in two groups, "已选地区" and "待选地区"; a tap moves an
// area across, a drag orders its group; leaving through the left bar button stores the choice
// and opens the left menu.
class AreasViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit AreasViewController(QObject *parent = nullptr);

    const DOVDataBase::AreaList &areaModelArr1() const { return m_areaModelArr1; }
    const DOVDataBase::AreaList &areaModelArr2() const { return m_areaModelArr2; }
    const AreaView::List &viewArr1() const { return m_viewArr1; }
    const AreaView::List &viewArr2() const { return m_viewArr2; }
    QLabel *titleLabel1() const { return m_titleLabel1; }
    QLabel *titleLabel2() const { return m_titleLabel2; }
    platform::ScrollView *scrollView() const { return m_scrollView; }
    bool isBuilt() const { return m_built; }

    int array2StartY() const;
    Q_INVOKABLE void leftDrawerButtonPress();
    void afterLoadAreaData(const QVariant &reply);

protected:
    void viewDidLoad() override;

private:
    void setupLeftMenuButton();
    void initView();

    DOVDataBase *m_db;
    DOVDataBase::AreaList m_areaModelArr1;
    DOVDataBase::AreaList m_areaModelArr2;
    AreaView::List m_viewArr1;
    AreaView::List m_viewArr2;
    QPointer<QLabel> m_titleLabel1;
    QPointer<QLabel> m_titleLabel2;
    QPointer<platform::ScrollView> m_scrollView;
    bool m_built = false;
};
