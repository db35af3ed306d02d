#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/xmpp/XmppRosterStorage.h"

#include <functional>

// A roster row with its index, its user (not owned), a delegate (not owned) and an action
// for a touch; no list shows it.
class ChatCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ChatCell(QWidget *parent = nullptr) : TableViewCell(QString(), parent) { uiConfig(); }

    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    const platform::XmppRosterUser *userObject() const { return m_userObject; }
    void setUserObject(const platform::XmppRosterUser *user) { m_userObject = user; }
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    std::function<void(ChatCell *)> didTouch() const { return m_didTouch; }
    void setDidTouch(std::function<void(ChatCell *)> action) { m_didTouch = std::move(action); }

    void uiConfig() {}

private:
    qint64 m_index = 0;
    const platform::XmppRosterUser *m_userObject = nullptr;
    QObject *m_delegate = nullptr;
    std::function<void(ChatCell *)> m_didTouch;
};
