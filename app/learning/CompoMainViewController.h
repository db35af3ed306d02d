#pragma once

#include "core/BaseViewController.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>

class CompoModel;

// The composition contest page, root of its own navigation stack and without a bar: loads
// the event once, shows the banner, the short introduction, the enter button and a menu of
// the details, schedule and awards pages and the guide area. Every contest screen gets the
// event loaded here (none when it never arrived).
class CompoMainViewController : public BaseViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit CompoMainViewController(QObject *parent = nullptr);

    std::shared_ptr<CompoModel> model() const { return m_model; }
    platform::ScrollView *scrollView() const { return m_scrollView; }
    QLabel *bannerIV() const { return m_bannerIV; }
    QLabel *introTextView() const { return m_introTextView; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    platform::TableView *tableView() const { return m_tableView; }
    QPushButton *drawerButton() const { return m_drawerButton; }

    void clickConfirm();

    int numberOfRowsInSection(platform::TableView *, int) override { return 4; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupLeftButton();
    void requestData();
    void setUpPage();
    void layoutPage();

    std::shared_ptr<CompoModel> m_model;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<QLabel> m_bannerIV;
    QPointer<QLabel> m_introTextView;
    QPointer<QPushButton> m_confirmButton;
    QPointer<platform::TableView> m_tableView;
    QPointer<QPushButton> m_drawerButton;
};
