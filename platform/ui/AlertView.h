#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView *alert, int buttonIndex) = 0;
};

// A system alert over the window: title, message, buttons (the cancel button is index 0
// when there is one, the others follow in order), an integer tag, and optionally one text
// field. Never blocks: the answer comes through the delegate once a button is pressed,
// after which the alert is gone.
class AlertView : public QWidget {
    Q_OBJECT
public:
    enum class Style { Default, PlainTextInput, SecureTextInput };

    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
              const QString &cancelButtonTitle, const QStringList &otherButtonTitles);
    ~AlertView() override;

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }
    Style alertViewStyle() const { return m_style; }
    void setAlertViewStyle(Style style);
    QLineEdit *textFieldAtIndex(int index) const { return index == 0 ? m_field : nullptr; }
    QStringList buttonTitles() const { return m_buttonTitles; }
    int cancelButtonIndex() const { return m_cancelIndex; }

    void show();
    // Shows the alert, which closes itself after ms without telling the delegate: the short
    // confirmations that need no answer (normally without buttons).
    void showClosingAfter(int ms);
    // Presses a button as a person would: the alert goes, then the delegate hears of it.
    void pressButton(int index);
    void dismissWithClickedButtonIndex(int index, bool animated);

    // Alerts on screen, oldest first.
    static QList<AlertView *> visibleAlerts();

private:
    void build();
    QString m_title;
    QString m_message;
    AlertViewDelegate *m_delegate;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    int m_tag = 0;
    Style m_style = Style::Default;
    QWidget *m_box = nullptr;
    QLineEdit *m_field = nullptr;
};

} // namespace platform
