#pragma once

#include "core/BaseViewController.h"

#include <QPointer>

#include <QPlainTextEdit>
#include <QPushButton>

// The office user agreement: fetched from the office server, signed with the user code;
// a signature closes the screen and opens the office area.
class SignAgreementViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit SignAgreementViewController(QObject *parent = nullptr);

    QPlainTextEdit *contentTextView() const { return m_contentTextView; }
    QPushButton *signButton() const { return m_signButton; }

    void loadAgreementData();
    Q_INVOKABLE void signAgreementAction();
    Q_INVOKABLE void backAction() override;
    void jumpToTabbar();

protected:
    void viewDidLoad() override;

private:
    void initNavBarButton();

    QPointer<QPlainTextEdit> m_contentTextView;
    QPointer<QPushButton> m_signButton;
};
