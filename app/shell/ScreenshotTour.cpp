#include "shell/ScreenshotTour.h"

#include "broadcast/KuaiboTourSteps.h"
#include "learning/ExamTourSteps.h"
#include "learning/LearningTourSteps.h"
#include "office/chat/ChatTourSteps.h"
#include "office/chat/text/BubbleTourSteps.h"
#include "office/mail/MailTourSteps.h"
#include "shell/TourScreens.h"
#include "teaching/literacy/LiteracyTourSteps.h"

#include "shell/AccountTourSteps.h"
#include "shell/OpenOption.h"
#include "shell/NewsTourSteps.h"
#include "shell/AudioBookTourSteps.h"
#include "shell/CardTourSteps.h"
#include "shell/PaymentTourSteps.h"
#include "teaching/TeachingTourSteps.h"
#include "shell/AppDelegate.h"
#include "shell/LeftMenuViewController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QNetworkReply>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int kSettleMs = 500;

void chooseLeftRow(int row)
{
    auto *left = qobject_cast<LeftMenuViewController *>(tour::drawer()->leftDrawerViewController());
    if (left)
        left->tableView()->tapRowAtIndexPath({0, row});
}
} // namespace

QStringList ScreenshotTour::chapters()
{
    return {QStringLiteral("menus"),    QStringLiteral("account"),  QStringLiteral("mail"),
            QStringLiteral("exam"),     QStringLiteral("payments"), QStringLiteral("chat"),
            QStringLiteral("bubbles"),  QStringLiteral("learning"), QStringLiteral("literacy"),
            QStringLiteral("teaching"), QStringLiteral("news"),     QStringLiteral("cards"),
            QStringLiteral("audiobooks")};
}

ScreenshotTour::ScreenshotTour(const QString &folder, const QStringList &chosen, QObject *parent)
    : QObject(parent), m_folder(folder)
{
    QDir().mkpath(folder);
    const QStringList all = chapters();
    const QStringList walk = chosen.isEmpty() ? all : chosen;
    // The first-install prompt comes up over the home menu at launch; it goes in any walk.
    if (walk.contains(QStringLiteral("menus")))
        m_steps.append([this] { shoot(QStringLiteral("00-first-install-prompt")); });
    m_steps.append([] { tour::dismissPresented(true); });
    for (const QString &chapter : walk)
        if (!all.contains(chapter))
            std::fprintf(stderr, "screenshots: no chapter named %s\n", qPrintable(chapter));
    const qsizetype account = all.indexOf(QStringLiteral("account"));
    bool loggedIn = walk.contains(all.at(account));
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!walk.contains(all.at(i)))
            continue;
        if (i > account && !loggedIn) {
            m_steps.append(AccountTourSteps::loginSteps());
            loggedIn = true;
        }
        // A chapter walked without the one before it starts, as after it, on no presented screen.
        if (i > 0 && !walk.contains(all.at(i - 1)))
            m_steps.append([] {
                tour::dismissPresented(false);
                tour::drawer()->closeDrawerAnimated(false);
            });
        m_steps.append(chapterSteps(all.at(i)));
    }
}

QList<std::function<void()>> ScreenshotTour::chapterSteps(const QString &chapter)
{
    const auto shoot = [this](const QString &n) { this->shoot(n); };
    QList<std::function<void()>> steps;
    if (chapter == QStringLiteral("menus")) {
        const QStringList names = {
            QStringLiteral("quick-broadcast"), QStringLiteral("advice"), QStringLiteral("daily-question"),
            QStringLiteral("answer-activities"), QStringLiteral("composition"), QStringLiteral("book-shop"),
            QStringLiteral("literacy-cards"), QStringLiteral("picture-cards"), QStringLiteral("audio-books"),
            QStringLiteral("office"), QStringLiteral("teaching-modules"), QStringLiteral("apps")};
        steps.append([this] { this->shoot(QStringLiteral("01-home-menu")); });
        steps.append([] { tour::drawer()->openDrawerSide(platform::DrawerController::Side::Left, true); });
        steps.append([this] { this->shoot(QStringLiteral("02-left-menu")); });
        steps.append([] { tour::drawer()->openDrawerSide(platform::DrawerController::Side::Right, true); });
        steps.append([this] { this->shoot(QStringLiteral("03-right-menu")); });
        for (int row = 0; row < names.size(); ++row) {
            steps.append([] { tour::drawer()->openDrawerSide(platform::DrawerController::Side::Left, true); });
            steps.append([row] { chooseLeftRow(row); });
            steps.append([this, row, name = names[row]] {
                this->shoot(QStringLiteral("%1-%2").arg(row + 10).arg(name));
                // A presented screen (the office row) goes again before the next row.
                tour::dismissPresented(false);
            });
            // The quick-broadcast row goes on to a detail page and the message history.
            if (row == 0)
                steps.append(KuaiboTourSteps::steps(QStringLiteral("10"), shoot));
        }
    } else if (chapter == QStringLiteral("account")) {
        // The account screens, ending logged in.
        steps.append(AccountTourSteps::steps(QStringLiteral("30"), shoot));
    } else if (chapter == QStringLiteral("mail")) {
        // Logged in as the demo member: the office mail.
        steps.append(MailTourSteps::steps(QStringLiteral("40"), shoot));
    } else if (chapter == QStringLiteral("exam")) {
        // Still logged in: the answer activities played to the end.
        steps.append(ExamTourSteps::steps(QStringLiteral("45"), shoot));
    } else if (chapter == QStringLiteral("payments")) {
        // The payment screens no menu reaches: the recharge (its packages arrive), the donation.
        steps.append([] { OpenOption::open(QStringLiteral("recharge")); });
        steps.append([] {});
        steps.append([this] {
            this->shoot(QStringLiteral("50-recharge"));
            tour::dismissPresented(false);
        });
        steps.append([] { OpenOption::open(QStringLiteral("donation")); });
        steps.append([this] {
            this->shoot(QStringLiteral("51-donation"));
            tour::dismissPresented(false);
        });
        // Then the points screens and the book order, each in its own presented stack.
        steps.append(PaymentTourSteps::steps(QStringLiteral("5"), shoot));
    } else if (chapter == QStringLiteral("chat")) {
        // The chat: recent chats, the address book, the room prompt, a conversation.
        steps.append(ChatTourSteps::steps(QStringLiteral("45"), shoot));
    } else if (chapter == QStringLiteral("bubbles")) {
        // The chat bubbles and the face keyboard, on their demo screen.
        steps.append(BubbleTourSteps::steps(QStringLiteral("60"), shoot));
    } else if (chapter == QStringLiteral("learning")) {
        // The daily question and the composition contest, still logged in.
        steps.append([] { tour::dismissPresented(false); });
        steps.append(LearningTourSteps::steps(QStringLiteral("70"), shoot));
    } else if (chapter == QStringLiteral("literacy")) {
        // The literacy cards: a search for 大, its learning screen, meanings, strokes and tracing.
        steps.append(LiteracyTourSteps::steps(QStringLiteral("75"), shoot));
    } else if (chapter == QStringLiteral("teaching")) {
        // The teaching catalogue: columns, a plain item list, the paid list and its sleep timer.
        steps.append(TeachingTourSteps::steps(QStringLiteral("8"), shoot));
    } else if (chapter == QStringLiteral("news")) {
        // The area news feed, which nothing in the menus opens.
        steps.append(NewsTourSteps::steps(QStringLiteral("80"), shoot));
    } else if (chapter == QStringLiteral("cards")) {
        // The book shop's detail, a picture-card list and the card reader, turned with its panel.
        steps.append(CardTourSteps::steps(QStringLiteral("9"), shoot));
    } else if (chapter == QStringLiteral("audiobooks")) {
        // The audio books: home, categories, a list, a book, its reader and "我的".
        steps.append(AudioBookTourSteps::steps(QStringLiteral("92"), shoot));
    }
    return steps;
}

void ScreenshotTour::start() { QTimer::singleShot(kSettleMs, this, &ScreenshotTour::step); }

void ScreenshotTour::step()
{
    if (m_next >= m_steps.size()) {
        std::fprintf(stdout, "screenshots: %lld pictures in %s\n", qint64(m_written.size()), qPrintable(m_folder));
        std::fflush(stdout);
        emit finished();
        if (m_quitsAtEnd)
            QApplication::quit();
        return;
    }
    // A slow machine (a sanitizer build) may still be moving a drawer or a screen: a
    // picture is taken of a still screen only.
    if (platform::Animation::running() > 0 || stillLoading()) {
        QTimer::singleShot(50, this, &ScreenshotTour::step);
        return;
    }
    m_steps[m_next++]();
    m_answers.invalidate();
    m_answersGivenUp = false;
    QTimer::singleShot(kSettleMs, this, &ScreenshotTour::step);
}

bool ScreenshotTour::stillWithin(QElapsedTimer &since, const char *what) const
{
    if (!since.isValid())
        since.start();
    if (since.elapsed() < m_loadWaitMs)
        return true;
    std::fprintf(stderr, "screenshots: %s after %d ms, going on\n", what, m_loadWaitMs);
    return false;
}

bool ScreenshotTour::answersOut()
{
    if (m_answersGivenUp)
        return false;
    // The screens' requests go through managers the application owns (the image cache's and
    // the push poll's, which may stay out for long, are not among its children).
    const QList<QNetworkReply *> replies = QCoreApplication::instance()->findChildren<QNetworkReply *>();
    if (std::none_of(replies.begin(), replies.end(), [](QNetworkReply *r) { return r->isRunning(); }))
        return false;
    if (stillWithin(m_answers, "a request still out"))
        return true;
    m_answersGivenUp = true;
    return false;
}

bool ScreenshotTour::stillLoading()
{
    if (answersOut())
        return true;
    // A toast lets touches through and goes by itself; a busy overlay takes them.
    platform::ProgressHUD *busy = nullptr;
    for (platform::ProgressHUD *hud : AppDelegate::shared().window()->findChildren<platform::ProgressHUD *>()) {
        if (hud->isVisible() && !hud->passesTouches() && hud != m_givenUp) {
            busy = hud;
            break;
        }
    }
    if (!busy) {
        m_loading.invalidate();
        return false;
    }
    if (stillWithin(m_loading, "still loading"))
        return true;
    m_givenUp = busy;
    m_loading.invalidate();
    return false;
}

void ScreenshotTour::shoot(const QString &name)
{
    platform::Window *w = AppDelegate::shared().window();
    m_shots.append(name);
    if (m_onShot)
        m_onShot(name);
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    if (w->grab().save(path))
        m_written.append(path);
    else
        std::fprintf(stderr, "screenshots: could not write %s\n", qPrintable(path));
}
