/*
 * Ties a module to one stream at a time; didActivate() and willDeactivate() both run while it is
 * set and the module registered.
 */
#include "platform/xmpp/XmppModule.h"

#include "platform/xmpp/XmppStream.h"

namespace platform {

bool XmppModule::activate(XmppStream *stream)
{
    if (!stream || m_stream)
        return false;
    m_stream = stream;
    stream->addDelegate(this);
    didActivate();
    return true;
}

void XmppModule::deactivate()
{
    if (!m_stream)
        return;
    willDeactivate();
    m_stream->removeDelegate(this);
    m_stream = nullptr;
}

} // namespace platform
