#pragma once

#include "core/BaseViewController.h"
#include "model/ColumnModel.h"
#include "model/ModuleModel.h"
#include "payment/BuyTipsAlertViewDelegate.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QPointer>
#include <memory>
#include "payment/BuyTipsAlertView.h"


// The columns of one module. A column opens by its module's kind: an audio module ("01")
// its paid item list, a literacy module ("02") the learning screen (a priced column only
// after the main site's points check: bought, or bought now with points, or recharged),
// any other module its plain item list. A literacy module also offers "试用", the learning
// screen over the word list that ships with the application.
class ColumnListViewController : public BaseViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public BuyTipsAlertViewDelegate,
                                 public platform::AlertViewDelegate {
    Q_OBJECT
public:
    explicit ColumnListViewController(QObject *parent = nullptr);

    std::shared_ptr<ModuleModel> moduleModel() const { return m_moduleModel; }
    void setModuleModel(const std::shared_ptr<ModuleModel> &module) { m_moduleModel = module; }
    QVariant moduleCode() const { return m_moduleCode; }
    void setModuleCode(const QVariant &code) { m_moduleCode = code; }
    int jumpType() const { return m_jumpType; }
    void setJumpType(int type) { m_jumpType = type; }

    QList<std::shared_ptr<ColumnModel>> columnmodelArr() const { return m_columnmodelArr; }
    platform::TableView *tableView() const { return m_tableView; }
    bool isEnough() const { return m_isEnough; }
    std::shared_ptr<ColumnModel> buyModel() const { return m_buyModel; }
    // The buy-with-points prompt on screen, if any.
    BuyTipsAlertView *prompt() const { return m_prompt; }

    void loadColumnList();
    void afterLoadColumnList(const QVariant &reply);
    void openColumn(const std::shared_ptr<ColumnModel> &column);
    void jumpToTryPage();
    void insertIntegralDetail(const std::shared_ptr<ColumnModel> &column);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_columnmodelArr.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

    void clickBuyButton(QAbstractButton *button) override;
    void clickCancelWithSelf(BuyTipsAlertView *prompt) override;
    void clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void _initTableView();
    void setUpRightButton();
    void checkColumnPoints(const std::shared_ptr<ColumnModel> &column);
    void afterColumnCheck(const QVariant &reply, const std::shared_ptr<ColumnModel> &column);
    void presentRecharge();
    void pushLearnScreen(const std::shared_ptr<ColumnModel> &column);

    std::shared_ptr<ModuleModel> m_moduleModel;
    QVariant m_moduleCode;
    int m_jumpType = 0;
    QList<std::shared_ptr<ColumnModel>> m_columnmodelArr;
    QPointer<platform::TableView> m_tableView;
    bool m_isEnough = false;
    std::shared_ptr<ColumnModel> m_buyModel;
    QPointer<BuyTipsAlertView> m_prompt;
    bool m_charging = false;
};
