/*
 * Holds one area's channels in two forms: the model lists as read from the database at load, and
 * the tag lists that are stored on leaving. The owner sets the area id before the view loads.
 */
#pragma once

#include "core/BaseViewController.h"
#include "model/SectionModel.h"
#include "news/TouchView.h"

#include "platform/ui/ScrollView.h"

#include <QLabel>
#include <QPointer>
#include <memory>


// "频道编辑": the area's selected channels ("我的频道") and the others ("更多频道") as tags;
// "完成" stores the arrangement as the home's new tabs.
class ChannelEditViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit ChannelEditViewController(QObject *parent = nullptr);

    QString areaId() const { return m_areaId; }
    // Keeps the id and reloads nothing, so a change after loading would store the shown channels
    // under the new id.
    void setAreaId(const QString &id) { m_areaId = id; }
    const QList<std::shared_ptr<SectionModel>> &modelArr1() const { return m_modelArr1; }
    const QList<std::shared_ptr<SectionModel>> &modelArr2() const { return m_modelArr2; }
    const TouchView::List &viewArr1() const { return m_viewArr1; }
    const TouchView::List &viewArr2() const { return m_viewArr2; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *titleLabel2() const { return m_titleLabel2; }
    platform::ScrollView *scrollView() const { return m_scrollView; }

    int array2StartY() const;
    void addChannelAction();

protected:
    void viewDidLoad() override;

private:
    QString m_areaId;
    QList<std::shared_ptr<SectionModel>> m_modelArr1;
    QList<std::shared_ptr<SectionModel>> m_modelArr2;
    TouchView::List m_viewArr1;
    TouchView::List m_viewArr2;
    // QPointers, so the accessors give null before the view loads and again once the widgets are
    // destroyed.
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_titleLabel2;
    QPointer<platform::ScrollView> m_scrollView;
};
