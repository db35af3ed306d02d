#include "platform/xmpp/XmppStreamProbe.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QXmlStreamReader>

namespace platform {

namespace {
const QString kStreams = QStringLiteral("http://etherx.jabber.org/streams");

// Where the first byte sequence that is not UTF-8 starts, or -1. A sequence cut short by the
// end of the bytes is not counted: more bytes may complete it.
qsizetype firstNotUtf8(const QByteArray &bytes)
{
    const auto at = [&](qsizetype i) { return uchar(bytes.at(i)); };
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar lead = at(i);
        int more = 0;
        uchar low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= bytes.size())
                return -1;
            const uchar next = at(i + k);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return i;
        }
        i += more + 1;
    }
    return -1;
}
} // namespace

XmppStreamProbe::XmppStreamProbe(QString host, int port, QString domain, QObject *parent)
    : QObject(parent), m_host(std::move(host)), m_port(port), m_domain(std::move(domain))
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this,
            [this] { finish(false, QStringLiteral("the chat server did not answer in time")); });
}

XmppStreamProbe::~XmppStreamProbe()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void XmppStreamProbe::start()
{
    if (m_socket || m_done)
        return;
    m_socket = new QTcpSocket(this);
    // The library connects directly; so does the question whether it can.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::connected, this, &XmppStreamProbe::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &XmppStreamProbe::onReadable);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        finish(false, QStringLiteral("connection error: ") + m_socket->errorString());
    });
    m_timeout.start();
    m_socket->connectToHost(m_host, quint16(m_port));
}

void XmppStreamProbe::onConnected()
{
    const QString header = QStringLiteral("<?xml version='1.0'?><stream:stream to=\"%1\" version=\"1.0\" "
                                          "xmlns=\"jabber:client\" xmlns:stream=\"%2\">")
                               .arg(m_domain.toHtmlEscaped(), kStreams);
    m_socket->write(header.toUtf8());
}

void XmppStreamProbe::onReadable()
{
    m_received += m_socket->read(kMostBytes + 1 - m_received.size());
    switch (verdict(m_received)) {
    case Verdict::Waiting:
        break;
    case Verdict::Answered:
        // Ends the stream as a client should; the server closes its side on its own.
        m_socket->write("</stream:stream>");
        m_socket->flush();
        m_socket->disconnectFromHost();
        finish(true, QString());
        break;
    case Verdict::Refused:
        finish(false, QStringLiteral("the chat server did not open a stream"));
        break;
    }
}

void XmppStreamProbe::finish(bool answered, const QString &reason)
{
    if (m_done)
        return;
    m_done = true;
    m_timeout.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        if (!answered)
            m_socket->abort();
    }
    // Told from the event loop: the receiver may delete the probe, and the socket whose
    // signal runs now with it.
    QMetaObject::invokeMethod(
        this, [this, answered, reason] { emit finished(answered, reason); }, Qt::QueuedConnection);
}

XmppStreamProbe::Verdict XmppStreamProbe::verdict(const QByteArray &received)
{
    // The XML reader refuses bytes that are not UTF-8 before it reads a tag, wherever they
    // are: the verdict is reached on the bytes before them, so that bytes after the tag that
    // decided it never change it. Nothing decided by then is a refusal.
    if (const qsizetype broken = firstNotUtf8(received); broken >= 0) {
        const Verdict before = verdict(received.left(broken));
        return before == Verdict::Waiting ? Verdict::Refused : before;
    }
    QXmlStreamReader reader(received);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return Verdict::Refused;
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1 && (reader.name() != QLatin1String("stream") || reader.namespaceUri() != kStreams))
                return Verdict::Refused;
            if (depth == 2)
                return reader.name() == QLatin1String("features") && reader.namespaceUri() == kStreams
                           ? Verdict::Answered
                           : Verdict::Refused;
            break;
        case QXmlStreamReader::EndElement:
            return Verdict::Refused; // the stream ended before its features
        default:
            break;
        }
    }
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return Verdict::Refused;
    return received.size() > kMostBytes ? Verdict::Refused : Verdict::Waiting;
}

} // namespace platform
