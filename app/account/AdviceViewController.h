#pragma once

#include "platform/ui/RefreshControl.h"
#include "account/HeadView.h"
#include "account/AdviceModel.h"
#include "core/BaseViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QPushButton>
#include <QList>
#include <QPointer>
#include <memory>


// The advice board ("建议区"): the topic question, the box to send an advice (anonymously
// or with the user code), and the published advices with the operator's replies, 30 per
// page, the next page loaded by pulling up at the end. Its title bar opens the left menu
// and logs in or out.
class AdviceViewController : public BaseViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public platform::AlertViewDelegate {
    Q_OBJECT
public:
    explicit AdviceViewController(QObject *parent = nullptr);
    ~AdviceViewController() override;

    static constexpr int kLogoutAlertTag = 101;

    platform::TableView *commentTableview() const { return m_commentTableview; }
    HeadView *headView() const { return m_headView; }
    QList<std::shared_ptr<AdviceModel>> models() const { return m_models; }
    platform::RefreshControl *footView() const { return m_footView; }
    // The label shown when the topic could not be fetched.
    QLabel *failureLabel() const { return m_failureLabel; }

    void initData();
    void initSomething();
    void initNavButtons();
    void initView();
    Q_INVOKABLE void leftDrawerButtonPress();
    Q_INVOKABLE void rightDrawerButtonPres();
    void loadData();
    Q_INVOKABLE void sendAction();
    void clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex) override;
    // The footer entered its refreshing state.
    void refreshView();
    // Appends a page as the merge rule says (a partial last page comes again whole).
    void mergePage(const QList<std::shared_ptr<AdviceModel>> &page);

    static int calculateHeightWithString(const QString &text, const QFont &font, int labelWidth);
    // The row height for a record: h1 + 30, or h1 + 55 + h2 with a reply.
    static int rowHeight(const AdviceModel &model);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_models.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;

private:
    void topicArrived(const QVariant &reply);
    void logout();

    QPointer<platform::TableView> m_commentTableview;
    QPointer<HeadView> m_headView;
    QList<std::shared_ptr<AdviceModel>> m_models;
    QPointer<platform::RefreshControl> m_footView;
    QPointer<QLabel> m_failureLabel;
};
