// The chat: a conversation of 10 and of 5,000 archived messages (a tenth of them pictures)
// opened and shown at its last row, a new message arriving in an open conversation of each
// size, and a 60-second voice clip encoded and decoded. The two conversation benchmarks time
// each iteration on the wall clock and report, at 5,000 messages, the median against the
// median at 10 (x_of_10).
#include "OfficeBench.h"

#include "office/chat/ChatMessageBody.h"
#include "office/chat/ChatViewController.h"
#include "shell/AppDelegate.h"

#include "platform/media/OggSpeexReader.h"
#include "platform/media/OggSpeexWriter.h"
#include "platform/ui/NavigationController.h"
#include "platform/xmpp/XmppMessageArchivingStorage.h"
#include "platform/xmpp/XmppStream.h"

#include <QBuffer>
#include <QImage>
#include <QElapsedTimer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

using officebench::Home;

const QString kMe = QStringLiteral("member02@anlan.local");
const QString kPeer = QStringLiteral("member01@anlan.local");

// A picture as the chat sends one: 423 x 626, JPEG at the lowest quality.
QString pictureBody()
{
    // The product in the blue channel varies the colours across the whole image, so the JPEG is
    // not one flat area. The bytes are encoded in memory and wrapped by ChatMessageBody, with no
    // file involved.
    QImage image(423, 626, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 0);
    return ChatMessageBody::pictureBody(jpeg);
}

// Message i is stamped i seconds after this, so the last of n messages carries kFirstTime + (n -
// 1) * 1000. The benchmarks rely on that to recognise the end of the conversation.
constexpr qint64 kFirstTime = 1767225600000LL;

// Needs a Home already in place, since the stack built here opens its stores. Nothing connects:
// the JID is set by hand and the messages go straight into the archive.
void archiveConversation(int n)
{
    ServerConfig::setChat(QStringLiteral("127.0.0.1"), QStringLiteral("anlan.local"), 1,
                          QStringLiteral("conference.anlan.local"));
    AppDelegate::shared().setupXmppStream();
    AppDelegate::shared().xmppStream()->setMyJID(platform::XmppJID::jidWithString(kMe));
    const QString picture = pictureBody();
    platform::XmppMessageArchivingStorage *archive = AppDelegate::shared().xmppMessageArchivingCoreDataStorage();
    for (int i = 0; i < n; ++i) {
        platform::XmppArchivedMessage m;
        m.bareJidStr = kPeer;
        m.streamBareJidStr = kMe;
        // Odd messages are outgoing. The pictures, at 9, 19, 29 and so on, are therefore all
        // outgoing, and with n at 10 or 5000 the last row is a picture in both sizes.
        m.outgoing = i % 2;
        m.timestampMs = kFirstTime + i * 1000LL;
        m.body = i % 10 == 9 ? picture : QStringLiteral("第%1条：明天上午九点在三楼会议室开安全工作会[微笑]").arg(i);
        archive->archiveMessage(m);
    }
}

ChatViewController *openConversation()
{
    auto *chat = new ChatViewController(true);
    platform::XmppRosterUser peer;
    peer.jidStr = kPeer;
    peer.displayName = QStringLiteral("张老师");
    chat->setUserObject(peer);
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(new platform::NavigationController(chat));
    w->show();
    // Lets the pending show and layout events run first, because the maximum offset read below
    // depends on the table's laid-out size.
    QCoreApplication::processEvents();
    // At rest on the last row, drawn.
    platform::TableView *table = chat->tableView();
    table->setContentOffset(table->maximumOffset());
    table->repaint();
    return chat;
}

// The median of each benchmark's iterations by conversation size, in milliseconds.
std::map<std::string, std::map<int, double>> g_medians;

// Takes the times by value because it sorts them. With 5 times the median is the third smallest,
// with 9 the fifth. The ratio needs the run at 10 to come first, as the Arg order arranges; if a
// filter leaves that run out, x_of_10 is not reported. Medians of 8 ms at 10 and 12 ms at 5000
// give 1.5.
void reportAgainstTen(benchmark::State &state, const std::string &name, int n, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    g_medians[name][n] = median;
    state.counters["median_ms"] = median;
    const auto ten = g_medians[name].find(10);
    if (n != 10 && ten != g_medians[name].end() && ten->second > 0)
        state.counters["x_of_10"] = median / ten->second;
}

void closeConversation()
{
    platform::Application::sharedApplication().window()->setRootViewController(nullptr);
    // Carries out pending deleteLater calls at once, for all objects, instead of leaving them to a
    // later event loop turn inside the next timed opening.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_ConversationOpenedAtItsEnd(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    // Filled once, outside the loop: every iteration opens the same conversation with a new
    // controller.
    archiveConversation(n);
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        ChatViewController *chat = openConversation();
        times.push_back(double(wall.nsecsElapsed()) / 1e6);
        if (chat->messages().isEmpty() || chat->messages().last().timestampMs != kFirstTime + (n - 1) * 1000LL)
            state.SkipWithError("the conversation does not end with its last message");
        // Closing is kept out of the benchmark's own time as well; the wall clock above was
        // already read.
        state.PauseTiming();
        closeConversation();
        state.ResumeTiming();
    }
    state.counters["messages"] = n;
    reportAgainstTen(state, "open", n, times);
}
BENCHMARK(BM_ConversationOpenedAtItsEnd)->Arg(10)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MessageArrivesInAnOpenConversation(benchmark::State &state)
{
    const int n = int(state.range(0));
    Home home;
    archiveConversation(n);
    ChatViewController *chat = openConversation();
    platform::XmppMessageArchivingStorage *archive = AppDelegate::shared().xmppMessageArchivingCoreDataStorage();
    // Later than every archived message, and raised by a second before each use, so each new
    // message sorts last. The conversation grows by one per iteration, from 10 to 19 over the 9
    // iterations.
    qint64 t = kFirstTime + n * 1000LL;
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        platform::XmppArchivedMessage m;
        m.bareJidStr = kPeer;
        m.streamBareJidStr = kMe;
        m.timestampMs = t += 1000;
        m.body = QStringLiteral("新消息%1").arg(++i);
        QElapsedTimer wall;
        wall.start();
        archive->archiveMessage(m); // the screen takes the archive's change at its next turn
        // The numbered body differs in each iteration, so an earlier arrival cannot end the wait.
        // The time covers archiving, the screen's update and the repaint.
        if (!officebench::waitUntil([&] { return chat->messages().last().body == m.body; }, 10000))
            state.SkipWithError("the new message is not the last");
        chat->tableView()->repaint();
        times.push_back(double(wall.nsecsElapsed()) / 1e6);
    }
    state.counters["messages_read"] = double(chat->messages().size());
    reportAgainstTen(state, "arrive", n, times);
    closeConversation();
}
BENCHMARK(BM_MessageArrivesInAnOpenConversation)->Arg(10)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(9);

QByteArray tone(qint64 samples)
{
    // Two bytes a sample, so one second at 8000 samples is 16,000 bytes. The buffer may start
    // uninitialized because the loop writes every sample.
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (qint64 i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * double(i) / 8000)), pcm.data() + 2 * i);
    return pcm;
}

void BM_ClipEncode(benchmark::State &state)
{
    // The argument is the clip's length in seconds: 60 gives 480,000 samples. The tone is made
    // before the loop, so only encoding is timed.
    const QByteArray pcm = tone(8000LL * state.range(0));
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = platform::OggSpeexWriter::encode(pcm).size();
    state.counters["clip_KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_ClipEncode)->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_ClipDecode(benchmark::State &state)
{
    const QByteArray clip = platform::OggSpeexWriter::encode(tone(8000LL * state.range(0)));
    // Keeps the compiler from dropping a decode whose result is otherwise unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::OggSpeexReader::decode(clip));
}
BENCHMARK(BM_ClipDecode)->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
