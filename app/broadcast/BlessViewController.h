#pragma once

#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTextEdit>
#include <QVariant>

// The greeting view: one quick broadcast without a web page, as a title over a scrolling
// text. Opened with the text at hand (stateID other than 1: labelString and contentString)
// or from a notification by file code (stateID 1: messageId, fetched from the office
// server). Presented modally; the close button dismisses it.
class BlessViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit BlessViewController(QObject *parent = nullptr);

    QString labelString() const { return m_labelString; }
    void setLabelString(const QString &text) { m_labelString = text; }
    QString contentString() const { return m_contentString; }
    void setContentString(const QString &text) { m_contentString = text; }
    QString messageId() const { return m_messageId; }
    void setMessageId(const QString &id) { m_messageId = id; }
    qint64 stateID() const { return m_stateID; }
    void setStateID(qint64 state) { m_stateID = state; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QTextEdit *messageTextView() const { return m_messageTextView; }
    QPushButton *buttonUI() const { return m_buttonUI; }

    void loadDate();
    void requestBless();
    void DataProcessing(const QVariant &reply);
    Q_INVOKABLE void backAction();

    static QString path() { return QStringLiteral("fileManager/getFileInfoToInterface.action"); }

protected:
    void viewDidLoad() override;

private:
    QString m_labelString;
    QString m_contentString;
    QString m_messageId;
    qint64 m_stateID = 0;
    QPointer<QLabel> m_titleLabel;
    QPointer<QTextEdit> m_messageTextView;
    QPointer<QPushButton> m_buttonUI;
};
