// An open conversation while messages pour in: 1,000 text messages filed in 1.3 s (ten every
// 13 ms, straight into the archive), the same 1,000 said at once by a peer through a chat
// server of the benchmark's own (read by the stream, filed and shown as a person gets them),
// and one large body (a 1.2 MB picture body, a 1.4 MB voice clip) filed at once. Each run reports the longest time the interface thread did not answer
// (a 5 ms timer's largest gap) from the first arrival until the screen shows the last one
// and has come to rest, and with the voice bubble on screen how long the face panel takes
// to open and be drawn.
#include "OfficeBench.h"

#include "office/chat/ChatMessageBody.h"
#include "office/chat/ChatViewController.h"
#include "shell/AppDelegate.h"

#include "support/ChatPeer.h"
#include "support/ProsodyFixture.h"

#include "platform/app/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

namespace {

using benchsupport::Heartbeat;
using officebench::Home;

const QString kMe = QStringLiteral("member02@anlan.local");
const QString kPeer = QStringLiteral("member01@anlan.local");
constexpr qint64 kFirstTime = 1767225600000LL;

platform::XmppMessageArchivingStorage *archive() { return AppDelegate::shared().xmppMessageArchivingCoreDataStorage(); }

void file(const QString &body, qint64 timeMs)
{
    platform::XmppArchivedMessage m;
    m.bareJidStr = kPeer;
    m.streamBareJidStr = kMe;
    m.timestampMs = timeMs;
    m.body = body;
    archive()->archiveMessage(m);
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
                file(QStringLiteral("第%1条新消息：请各位老师准时到会").arg(sent), t += 10);
            if (sent == 1000)
                burst.stop();
        });
        burst.start(13);
        watchUntilLastShown(state, chat);
    }
}
BENCHMARK(BM_ThousandMessagesArrive)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The peer says 1,000 messages at once through the chat server while the conversation with
// it is open; the peer's stream runs on the same thread, its sending before the watch starts.
void BM_ThousandMessagesThroughTheChatServer(benchmark::State &state)
{
    for (auto _ : state) {
        Home home;
        testsupport::ProsodyServer server;
        if (!server.addAccount(QStringLiteral("member01"), QStringLiteral("123456")) ||
            !server.addAccount(QStringLiteral("member02"), QStringLiteral("123456")) || !server.start()) {
            state.SkipWithError("the chat server did not start");
            break;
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
            break;
        }
        const QString me = AppDelegate::shared().xmppStream()->myJID().bare();
        auto *chat = new ChatViewController(true);
        platform::XmppRosterUser user;
        user.jidStr = QStringLiteral("member01@") + server.domain();
        user.displayName = QStringLiteral("张老师");
        chat->setUserObject(user);
        officebench::showRoot(new platform::NavigationController(chat));
        testsupport::ChatPeer peer(server, QStringLiteral("member01"), QStringLiteral("123456"));
        if (!peer.login()) {
            state.SkipWithError("the peer did not log in");
            break;
        }
        rest();
        for (int i = 0; i < 1000; ++i)
            peer.say(me, QStringLiteral("第%1条新消息：请各位老师准时到会").arg(i));
        watchUntilLastShown(state, chat);
        state.counters["shown"] = double(chat->messages().size());
        officebench::closeRoot();
        AppDelegate::shared().disconnect();
    }
}
BENCHMARK(BM_ThousandMessagesThroughTheChatServer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
        file(body, kFirstTime + 200000);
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
