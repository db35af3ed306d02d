#pragma once

#include "core/BaseViewController.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

class CompoModel;
class ExpertModel;

// The paid step of the composition contest: in entry mode ("我要参赛") the entry form and
// the event's entry fee; in guidance mode ("我要指导") also the experts, the first chosen,
// and the chosen expert's guidance fee. The form must be filled in but is not sent; the
// order goes to the main site and its signed reply to WeChat Pay. Without WeChat the main
// site's submission page opens instead; without a logged-in user with a stored user code
// the login screen comes up. Nothing is sent in either case.
class EnterContestViewController : public BaseViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit EnterContestViewController(QObject *parent = nullptr);
    ~EnterContestViewController() override;

    std::shared_ptr<CompoModel> model() const { return m_model; }
    void setModel(std::shared_ptr<CompoModel> model) { m_model = std::move(model); }
    bool isGuide() const { return m_isGuide; }
    void setIsGuide(bool guide) { m_isGuide = guide; }
    QList<std::shared_ptr<ExpertModel>> expertArray() const { return m_expertArray; }
    ExpertModel *experModel() const { return m_experModel.get(); }
    bool isLifted() const { return m_lift; }

    platform::ScrollView *sv() const { return m_sv; }
    QWidget *contentView() const { return m_contentView; }
    QLineEdit *nameTF() const { return m_nameTF; }
    QLineEdit *addressTF() const { return m_addressTF; }
    QLineEdit *teleTF() const { return m_teleTF; }
    QLineEdit *comNameTF() const { return m_comNameTF; }
    QPlainTextEdit *introTextView() const { return m_introTextView; }
    platform::TableView *exTV() const { return m_exTV; }
    QPushButton *confirmButton() const { return m_confirmButton; }

    void clickConfirm();
    void payWithResult(const QVariant &reply);

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_expertArray.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addField(const QString &caption, const QString &name, int tag, int y);
    void getTeachers();
    void payMoney();
    void layoutPage();
    void keyboardWillShowAction(const QVariantMap &userInfo);
    void keyboardWillHideAction();

    std::shared_ptr<CompoModel> m_model;
    bool m_isGuide = false;
    QList<std::shared_ptr<ExpertModel>> m_expertArray;
    std::shared_ptr<ExpertModel> m_experModel;
    int m_keyboardHeight = 0;
    bool m_lift = false;

    QPointer<platform::ScrollView> m_sv;
    // The page as the keyboard's notifications reach it: read through qobject_cast, since a
    // focused field being deleted with the page hides the keyboard while the page is no
    // longer a scroll view.
    QPointer<QObject> m_keyboardPage;
    QPointer<QWidget> m_contentView;
    QPointer<QLineEdit> m_nameTF;
    QPointer<QLineEdit> m_addressTF;
    QPointer<QLineEdit> m_teleTF;
    QPointer<QPlainTextEdit> m_introTextView;
    QPointer<QLineEdit> m_comNameTF;
    QPointer<platform::TableView> m_exTV;
    QPointer<QPushButton> m_confirmButton;
};
