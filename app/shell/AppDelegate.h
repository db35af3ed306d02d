#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace platform {
class DrawerController;
class Window;
class XmppMessageArchivingStorage;
class XmppRosterStorage;
class XmppStream;
}
class XmppStreamService;

// The application delegate: owns the window and the drawer frame for the whole run, and
// the tag list. Reached through its shared accessor.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static AppDelegate &shared();

    // The launch: the window, then the drawer frame with the home menu as the first
    // screen. Always answers true.
    bool applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions = {});
    // Builds the drawer frame and makes it the window's root.
    void loadMain();

    platform::Window *window() const;
    platform::DrawerController *drawerController() const;

    // The push and area tag list; nothing until the location fix has produced one.
    std::optional<QStringList> tags() const { return m_tags; }
    void setTags(const std::optional<QStringList> &tags) { m_tags = tags; }

    // "loginState" stored and YES.
    bool logined() const;
    // "OAuserName" and "OApassword" both stored.
    bool IsLogin() const;

    // The chat stack, kept by the chat stream service (see XmppStreamService).
    void setupXmppStream();
    void clearXmppStream();
    bool connect();
    void disconnect();
    platform::XmppStream *xmppStream() const;
    platform::XmppRosterStorage *xmppRosterStorage() const;
    platform::XmppMessageArchivingStorage *xmppMessageArchivingCoreDataStorage() const;
    XmppStreamService *xmppStreamService() const;

private:
    AppDelegate();
    ~AppDelegate() override;
    friend struct std::default_delete<AppDelegate>;
    QPointer<platform::DrawerController> m_drawerController;
    std::optional<QStringList> m_tags;
    std::unique_ptr<XmppStreamService> m_chat;
};
