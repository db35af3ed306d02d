#pragma once

#include "core/BaseViewController.h"
#include "learning/QAModel.h"
#include "learning/QuestModel.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

class CompoModel;

// The contest's guide area ("专家指导区"): the guide introduction, the button that orders
// expert guidance, the common questions from the event, a box to ask the organisers and
// the questions the user asked. Asking and listing need a logged-in user with a stored
// user code; without one the login screen comes up and nothing is sent.
class CompoGuideViewController : public BaseViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit CompoGuideViewController(QObject *parent = nullptr);

    std::shared_ptr<CompoModel> model() const { return m_model; }
    void setModel(std::shared_ptr<CompoModel> model) { m_model = std::move(model); }
    QList<QAModel> qaArray() const { return m_qaArray; }
    QList<QuestModel> questArray() const { return m_questArray; }

    platform::ScrollView *scrollView() const { return m_scrollView; }
    QLabel *introLabel() const { return m_introLabel; }
    QPushButton *upComButton() const { return m_upComButton; }
    platform::TableView *qaTableView() const { return m_qaTableView; }
    QPlainTextEdit *textView() const { return m_textView; }
    QPushButton *upButton() const { return m_upButton; }
    platform::TableView *tableView() const { return m_tableView; }
    // The full frames of the two tables in the page (each table shows the part on screen).
    QRect qaTableFrame() const { return m_qaFrame; }
    QRect tableFrame() const { return m_questFrame; }

    // Loads the user's questions under an overlay; doneMessage, when given, is toasted once
    // the overlay is gone, in place of the word on a failed load.
    void requestData(const QString &doneMessage = QString());
    void clickUpdate();
    void clickUpContestButton();

    int numberOfRowsInSection(platform::TableView *table, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpPage();
    void setUpTableView();
    void layoutPage();
    void placeTables();
    // The stored user code, or null after presenting the login screen.
    QString userCodeOrLogin();

    std::shared_ptr<CompoModel> m_model;
    QList<QAModel> m_qaArray;
    QList<QuestModel> m_questArray;
    QList<int> m_qaHeights;
    int m_qaContentHeight = 0;
    QRect m_qaFrame;
    QRect m_questFrame;

    QPointer<platform::ScrollView> m_scrollView;
    QPointer<QLabel> m_introLabel;
    QPointer<QPushButton> m_upComButton;
    QPointer<QLabel> m_myQuestLabel;
    QPointer<platform::TableView> m_qaTableView;
    QPointer<QLabel> m_qustLabel;
    QPointer<QPlainTextEdit> m_textView;
    QPointer<QPushButton> m_upButton;
    QPointer<platform::TableView> m_tableView;
};
