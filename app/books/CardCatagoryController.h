#pragma once

#include "core/BaseViewController.h"
#include "model/DetailCatagoryModel.h"
#include "payment/BuyTipsAlertView.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/RefreshControl.h"

#include <QList>
#include <QPointer>
#include <memory>


// The cards of one picture-card category, 300 to a page, with pull-down (page 1, replacing
// the list) and pull-up (the next page, appended). The page number moves on with every reply,
// also a failed one, so a page that got no reply is not asked again; a page shorter than 300
// ends the list until a pull-down. A tap runs the card
// server's points check before the reader opens for the tapped card's category: free cards
// open at once; otherwise the user must be logged in and, when not yet paid, buy with points
// in the prompt (or recharge when short). "试用" opens the reader's trial without any check.
class CardCatagoryController : public BaseViewController,
                               public platform::CollectionViewDataSource,
                               public platform::CollectionViewDelegate,
                               public BuyTipsAlertViewDelegate {
    Q_OBJECT
public:
    // Cards a page; a shorter page is the category's last.
    static constexpr int kPageSize = 300;
    explicit CardCatagoryController(const QString &catagoryCode, QObject *parent = nullptr);

    QString catagoryCode() const { return m_catagoryCode; }
    int currentPage() const { return m_currentPage; }
    const QList<std::shared_ptr<DetailCatagoryModel>> &dataList() const { return m_dataList; }
    platform::CollectionView *collectionView() const { return m_collectionView; }
    platform::RefreshControl *header() const { return m_header; }
    platform::RefreshControl *footer() const { return m_footer; }
    BuyTipsAlertView *prompt() const { return m_prompt; }
    bool isEnough() const { return m_isEnough; }

    void startRequest();
    void jumpToTryPage();

    int numberOfItemsInSection(platform::CollectionView *, int) override { return int(m_dataList.size()); }
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip) override;
    void didSelectItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip) override;

    void clickBuyButton(QAbstractButton *) override;
    void clickCancelWithSelf(BuyTipsAlertView *prompt) override;

protected:
    void viewDidLoad() override;

private:
    void customSubviews();
    void paraseData(const QVariant &reply);
    void checkPoints(int index);
    void checkPaidState(const QString &code);
    void openReader(const QString &code);

    QString m_catagoryCode;
    int m_currentPage = 1;
    QList<std::shared_ptr<DetailCatagoryModel>> m_dataList;
    QPointer<platform::CollectionView> m_collectionView;
    QPointer<platform::RefreshControl> m_header;
    QPointer<platform::RefreshControl> m_footer;
    QPointer<BuyTipsAlertView> m_prompt;
    bool m_isEnough = false;
    // The category the current prompt is about (of the card tapped, as the list stood then).
    QString m_promptCode;
    bool m_charging = false;
};
