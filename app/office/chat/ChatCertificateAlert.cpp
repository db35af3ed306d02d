/*
 * Raises a one-button alert when the stream reports a refused certificate. The flag is shared by
 * the whole process and stays set, so later calls return false even if the certificate is refused
 * again.
 */
#include "office/chat/ChatCertificateAlert.h"

#include "shell/AppDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/xmpp/XmppStream.h"

namespace {
bool shown = false;
} // namespace

QString ChatCertificateAlert::text() { return QStringLiteral("聊天服务器的证书不受信任"); }

bool ChatCertificateAlert::showIfRefused()
{
    const platform::XmppStream *stream = AppDelegate::shared().xmppStream();
    // With no stream or no refusal the flag stays clear, so a later call can still show the alert.
    if (shown || !stream || !stream->certificateRefused())
        return false;
    shown = true;
    (new platform::AlertView(QStringLiteral("提示"), text(), nullptr, QStringLiteral("确定"), {}))->show();
    return true;
}
