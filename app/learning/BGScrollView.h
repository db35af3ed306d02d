#pragma once

#include "platform/ui/ScrollView.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;
namespace platform {
class TableView;
}

// The daily question's page: the question panel (heading, question text, option rows and
// the "查看答案" button), the buttons area (log in and answer, answer anonymously, the
// invitation to register and the two notes), the answer panel once revealed, and the
// page's own toast. Everything lives in the scroll view's content, except the toast, which
// sits on the page's parent so it does not scroll.
class BGScrollView : public platform::ScrollView {
    Q_OBJECT
public:
    enum Tag { LookAnswerTag = 100, LogoInAndAnswerTag = 101, AnonymousAnswerTag = 102, RegistTag = 103 };

    explicit BGScrollView(const QRect &frame, QWidget *parent = nullptr);

    QLabel *questionView() const { return m_questionView; }
    QLabel *label1() const { return m_label1; }
    QLabel *label2() const { return m_label2; }
    platform::TableView *selectionTableview() const { return m_selectionTableview; }
    QPushButton *lookAnswerButton() const { return m_lookAnswerButton; }
    QWidget *buttonsView() const { return m_buttonsView; }
    QPushButton *logoInAndAnswerButton() const { return m_logoInAndAnswerButton; }
    QPushButton *anonymousAnswerButton() const { return m_anonymousAnswerButton; }
    QLabel *joinLabel() const { return m_joinLabel; }
    QPushButton *registButton() const { return m_registButton; }
    QWidget *answerAnalysisView() const { return m_answerAnalysisView; }
    QLabel *answerLabel() const { return m_answerLabel; }
    QLabel *answerStringLabel() const { return m_answerStringLabel; }
    // The toast while it is shown, else null.
    QLabel *label() const { return m_label; }

    // Builds the answer panel and slides it in (0.5 s) from below its place.
    void answerView(const QString &analysis, const QString &correctAnswer);
    // After an inline login: the buttons area moves up under the question panel (1.0 s)
    // and the logged-in button reads "提交答案".
    void animationBlock();
    // A toast of 2.5 s; nothing while one is shown. A null text shows "请选择答案".
    void alertString(const QString &text = QString());
    // The size of the text on one line in the font.
    static QSize stringWidth(const QString &text, const QFont &font);
    // The text wrapped at the width with unlimited height.
    static QRect calculateHeightWithString(const QString &text, const QFont &font, int labelWidth);
    // The question panel grows to end 40 points below the option table when the table
    // would end within 25 points of the panel's 235.
    void fitQuestionPanel();
    void setLogInButtonTitle(const QString &title);

private:
    void initSelfView();
    void initSubViews();
    void initQuestionView();
    void initButtons();
    void initLabels();

    QPointer<QLabel> m_questionView;
    QPointer<QLabel> m_label1;
    QPointer<QLabel> m_label2;
    QPointer<platform::TableView> m_selectionTableview;
    QPointer<QPushButton> m_lookAnswerButton;
    QPointer<QWidget> m_buttonsView;
    QPointer<QPushButton> m_logoInAndAnswerButton;
    QPointer<QPushButton> m_anonymousAnswerButton;
    QPointer<QLabel> m_joinLabel;
    QPointer<QPushButton> m_registButton;
    QPointer<QWidget> m_answerAnalysisView;
    QPointer<QLabel> m_answerLabel;
    QPointer<QLabel> m_answerStringLabel;
    QPointer<QLabel> m_label;
};
