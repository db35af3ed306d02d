#pragma once

#include "account/LoginView.h"
#include "core/BaseViewController.h"
#include "learning/BGScrollView.h"
#include "learning/NoResultBG.h"

#include "platform/ui/TableView.h"

#include <QPointer>
#include <QVariantMap>

#include <memory>

class QuestionModel;

// The daily question ("《每日一题》"): loads today's question from the main site, lets the
// user tick any number of options and send them anonymously or as the logged-in user, logs
// in inline without leaving the page, and reveals the correct answer and its analysis.
// Keeps nothing between visits; stores only what its inline login stores.
class DailyAnswerViewController : public BaseViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit DailyAnswerViewController(QObject *parent = nullptr);
    ~DailyAnswerViewController() override;

    BGScrollView *BgScrollView() const { return m_BgScrollView; }
    LoginView *loginView() const { return m_loginView; }
    NoResultBG *noResultView() const { return m_noResult; }
    QuestionModel *model() const { return m_model.get(); }
    // The ticked option rows, in row order.
    QList<int> selectedAry() const { return m_selectedAry; }
    double keyboardHeight() const { return m_keyboardHeight; }

    void noResultBG(const QString &text);
    void lookAnswerAction();
    void logoinAndAnswerAction();
    void anonymousAnswerAction();
    void registerAction();
    void loadlogin();
    void afterLoginAction(const QVariantMap &reply);

    int numberOfRowsInSection(platform::TableView *table, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;

private:
    // "A、 text" of an option row.
    QString optionText(int row) const;
    void loadViews();
    void initNavButton();
    void start();
    void loadDaillyAnswerViews();
    void initBgScrollView();
    void initLogoinText();
    void initButtons();
    QString answerText() const;
    void send(const QString &userCode);
    void keyboardWillShowAction(const QVariantMap &userInfo);
    void keyboardWillHideAction();
    // Lays the form and the buttons out for whoever is logged in now.
    void followAccount();

    QPointer<BGScrollView> m_BgScrollView;
    // The page as the keyboard's notifications reach it: read through qobject_cast, since a
    // focused field of the inline form being deleted with the page hides the keyboard while
    // the page is no longer a BGScrollView.
    QPointer<QObject> m_keyboardPage;
    QPointer<LoginView> m_loginView;
    QPointer<NoResultBG> m_noResult;
    std::shared_ptr<QuestionModel> m_model;
    QList<int> m_selectedAry;
    double m_keyboardHeight = 0;
    bool m_loggingInInline = false;
};
