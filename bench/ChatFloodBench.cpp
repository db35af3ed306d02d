// An open conversation while messages pour in: 1,000 text messages filed in 1.3 s (ten every
// 13 ms, straight into the archive, each its own commit as a message that arrives alone), the same 1,000 said at once by a peer through a chat
// server of the benchmark's own (read by the stream, filed and shown as a person gets them),
// and one large body (a 1.2 MB picture body, a 1.4 MB voice clip) filed at once. Each run reports the longest time the interface thread did not answer
// (a 5 ms timer's largest gap) from the first arrival until the screen shows the last one
// and has come to rest, and with the voice bubble on screen how long the face panel takes
// to open and be drawn.
#include "OfficeBench.h"

#include "office/chat/ChatMessageBody.h"
#include "office/chat/ChatViewController.h"
#include "shell/AppDelegate.h"
#include "shell/XmppStreamService.h"

#include "support/ChatPeer.h"
#include "support/InterfaceWatch.h"
#include "support/ProsodyFixture.h"

#include "platform/app/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppOutbox.h"
#include "platform/xmpp/XmppStream.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <memory>

namespace {

using benchsupport::Heartbeat;
using officebench::Home;

const QString kMe = QStringLiteral("member02@anlan.local");
const QString kPeer = QStringLiteral("member01@anlan.local");
constexpr qint64 kFirstTime = 1767225600000LL;

platform::XmppMessageArchivingStorage *archive() { return AppDelegate::shared().xmppMessageArchivingCoreDataStorage(); }

platform::XmppArchivedMessage fromPeer(const QString &body, qint64 timeMs)
{
    platform::XmppArchivedMessage m;
    m.bareJidStr = kPeer;
    m.streamBareJidStr = kMe;
    m.timestampMs = timeMs;
    m.body = body;
    return m;
}

// Filed before the watch: committed when this returns.
void file(const QString &body, qint64 timeMs) { archive()->archiveMessage(fromPeer(body, timeMs)); }

// Filed as the stream files a message that arrives alone: a burst of its own, committed on
// the archive's thread.
void arrive(const QString &body, qint64 timeMs)
{
    archive()->beginBurst();
    archive()->archiveMessage(fromPeer(body, timeMs));
    archive()->commitBurstLater({});
}

ChatViewController *openConversation(int history)
{
    ServerConfig::setChat(QStringLiteral("127.0.0.1"), QStringLiteral("anlan.local"), 1,
                          QStringLiteral("conference.anlan.local"));
    AppDelegate::shared().setupXmppStream();
    AppDelegate::shared().xmppStream()->setMyJID(platform::XmppJID::jidWithString(kMe));
    for (int i = 0; i < history; ++i)
        file(QStringLiteral("第%1条：明天上午九点在三楼会议室开会[微笑]").arg(i), kFirstTime + i * 1000LL);
    auto *chat = new ChatViewController(true);
    platform::XmppRosterUser peer;
    peer.jidStr = kPeer;
    peer.displayName = QStringLiteral("张老师");
    chat->setUserObject(peer);
    officebench::showRoot(new platform::NavigationController(chat));
    officebench::waitUntil([] { return false; }, 300);
    return chat;
}

// Lets the screen come to rest: its scrolling ends and nothing is left to do.
void rest() { officebench::waitUntil([] { return false; }, 500); }

// A JPEG of noise of about the given size.
QByteArray noisyJpeg(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    auto *rng = QRandomGenerator::global();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, rng->generate());
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return jpeg;
}

// From now until the conversation shows the last of the 1,000 new messages and has come to
// rest: the longest stall, and when the last message was shown.
void watchUntilLastShown(benchmark::State &state, ChatViewController *chat)
{
    QElapsedTimer wall;
    wall.start();
    Heartbeat beat;
    const QString last = QStringLiteral("第999条新消息：请各位老师准时到会");
    if (!officebench::waitUntil([&] { return !chat->messages().isEmpty() && chat->messages().last().body == last; },
                                120000))
        state.SkipWithError("the last message was not shown");
    const double shownMs = double(wall.nsecsElapsed()) / 1e6;
    rest();
    state.counters["longest_stall_ms"] = beat.longestMs();
    state.counters["last_shown_ms"] = shownMs;
}

void BM_ThousandMessagesArrive(benchmark::State &state)
{
    for (auto _ : state) {
        Home home;
        ChatViewController *chat = openConversation(20);
        qint64 t = kFirstTime + 100000;
        int sent = 0;
        QTimer burst;
        QObject::connect(&burst, &QTimer::timeout, [&] {
            for (int i = 0; i < 10 && sent < 1000; ++i, ++sent)
                arrive(QStringLiteral("第%1条新消息：请各位老师准时到会").arg(sent), t += 10);
            if (sent == 1000)
                burst.stop();
        });
        burst.start(13);
        watchUntilLastShown(state, chat);
    }
}
BENCHMARK(BM_ThousandMessagesArrive)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The application logged in to a chat server of the benchmark's own with the conversation
// with member01 open, and member01 logged in as a peer; nothing when one of them fails (the
// state then says why).
struct ChatOnline {
    testsupport::ProsodyServer server;
    std::unique_ptr<testsupport::ChatPeer> peer;
    ChatViewController *chat = nullptr;
    QString me;

    bool start(benchmark::State &state, bool peerOnline = true)
    {
        if (!server.addAccount(QStringLiteral("member01"), QStringLiteral("123456")) ||
            !server.addAccount(QStringLiteral("member02"), QStringLiteral("123456")) || !server.start()) {
            state.SkipWithError("the chat server did not start");
            return false;
        }
        ServerConfig::setChat(server.host(), server.domain(), server.port(), server.conferenceDomain());
        ServerConfig::setChatCertificate(server.certificateFile());
        auto &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setObject(QStringLiteral("member02"), QStringLiteral("OAuserName"));
        defaults.setObject(QStringLiteral("123456"), QStringLiteral("OApassword"));
        AppDelegate::shared().setupXmppStream();
        if (!AppDelegate::shared().connect() ||
            !officebench::waitUntil([] { return AppDelegate::shared().xmppStream()->isAuthenticated(); }, 60000)) {
            state.SkipWithError("the application did not log in to the chat");
            return false;
        }
        me = AppDelegate::shared().xmppStream()->myJID().bare();
        chat = new ChatViewController(true);
        platform::XmppRosterUser user;
        user.jidStr = QStringLiteral("member01@") + server.domain();
        user.displayName = QStringLiteral("张老师");
        chat->setUserObject(user);
        officebench::showRoot(new platform::NavigationController(chat));
        peer = std::make_unique<testsupport::ChatPeer>(server, QStringLiteral("member01"), QStringLiteral("123456"));
        if (peerOnline && !peer->login()) {
            state.SkipWithError("the peer did not log in");
            return false;
        }
        rest();
        return true;
    }
    ~ChatOnline()
    {
        officebench::closeRoot();
        AppDelegate::shared().disconnect();
    }
};

// The peer says 1,000 messages at once through the chat server while the conversation with
// it is open; the peer's stream runs on the same thread, its sending before the watch starts.
void BM_ThousandMessagesThroughTheChatServer(benchmark::State &state)
{
    for (auto _ : state) {
        Home home;
        ChatOnline online;
        if (!online.start(state))
            break;
        for (int i = 0; i < 1000; ++i)
            online.peer->say(online.me, QStringLiteral("第%1条新消息：请各位老师准时到会").arg(i));
        watchUntilLastShown(state, online.chat);
        state.counters["shown"] = double(online.chat->messages().size());
    }
}
BENCHMARK(BM_ThousandMessagesThroughTheChatServer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A voice clip of 1.9 MB (its body just under the stream's 2 MB limit) sent from the open
// conversation as the voice button sends it, until the server has confirmed it (the outbox
// lets it go) and the conversation has come to rest: the longest stall (and the same without
// the time the thread stood ready while other processes had the cores, as the tests'
// InterfaceWatch counts it), when the row was shown, when the server had it. The peer is
// offline (a peer's stream on this thread would read and parse the 2 MB on the thread being
// watched).
void BM_LargeBodySent(benchmark::State &state)
{
    QByteArray clip(1400 * 1024, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(clip.data()), clip.size() / 4);
    const QString body = ChatMessageBody::voiceBody(clip, QStringLiteral("1767225700000"));
    for (auto _ : state) {
        Home home;
        ChatOnline online;
        if (!online.start(state, false))
            break;
        platform::XmppOutbox *outbox = AppDelegate::shared().xmppStreamService()->xmppOutbox();
        QElapsedTimer wall;
        wall.start();
        Heartbeat beat;
        testsupport::InterfaceWatch watch;
        // As the voice button sends it: the service's outbox keeps it, files it and sends it.
        platform::XmlElement message(QStringLiteral("message"));
        message.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
        message.setAttribute(QStringLiteral("to"), QStringLiteral("member01@") + online.server.domain());
        message.setAttribute(QStringLiteral("id"), QStringLiteral("clip-1"));
        platform::XmlElement bodyElement(QStringLiteral("body"));
        bodyElement.setText(body);
        message.addChild(bodyElement);
        if (!AppDelegate::shared().xmppStreamService()->sendMessage(message))
            state.SkipWithError("the outbox did not take the clip");
        double shownMs = -1;
        if (!officebench::waitUntil(
                [&] {
                    if (shownMs < 0 && online.chat->tableView()->findChild<QWidget *>(QStringLiteral("voicePlayButton")))
                        shownMs = double(wall.nsecsElapsed()) / 1e6;
                    return !outbox->isPending(QStringLiteral("clip-1"));
                },
                120000))
            state.SkipWithError("the server did not confirm the clip");
        const double confirmedMs = double(wall.nsecsElapsed()) / 1e6;
        rest();
        state.counters["longest_stall_ms"] = beat.longestMs();
        state.counters["own_stall_ms"] = double(watch.longestMs());
        state.counters["row_shown_ms"] = shownMs;
        state.counters["server_had_it_ms"] = confirmedMs;
        state.counters["body_MB"] = double(body.size()) / 1e6;
    }
}
BENCHMARK(BM_LargeBodySent)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One large body filed into an open conversation; arg 0 a picture, 1 a voice clip.
void BM_LargeBodyArrives(benchmark::State &state)
{
    const bool voice = state.range(0) == 1;
    QByteArray payload;
    if (voice) {
        payload.resize(1400 * 1024);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(payload.data()), payload.size() / 4);
    } else {
        payload = noisyJpeg(1000);
    }
    const QString body = voice ? ChatMessageBody::voiceBody(payload, QStringLiteral("1767225700000"))
                               : ChatMessageBody::pictureBody(payload);
    for (auto _ : state) {
        Home home;
        ChatViewController *chat = openConversation(20);
        QElapsedTimer wall;
        wall.start();
        Heartbeat beat;
        arrive(body, kFirstTime + 200000);
        const QString media = voice ? QStringLiteral("voicePlayButton") : QStringLiteral("pictureThumbnail");
        if (!officebench::waitUntil([&] { return chat->tableView()->findChild<QWidget *>(media) != nullptr; }, 120000))
            state.SkipWithError("the media row was not shown");
        const double shownMs = double(wall.nsecsElapsed()) / 1e6;
        rest();
        state.counters["longest_stall_ms"] = beat.longestMs();
        state.counters["row_shown_ms"] = shownMs;
        state.counters["body_MB"] = double(body.size()) / 1e6;
        // With the bubble on screen: the face panel opened and drawn.
        auto *faces = chat->editorBar()->findChild<QPushButton *>(QStringLiteral("faceButton"));
        QElapsedTimer open;
        open.start();
        faces->click();
        chat->view()->window()->repaint();
        QCoreApplication::processEvents();
        state.counters["face_panel_ms"] = double(open.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_LargeBodyArrives)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
