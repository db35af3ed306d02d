#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace platform {
class ProgressHUD;
}

// Walks through the menus the way a person would and writes a PNG of each screen it opens
// into a folder, then quits the application. For looking at the screens without a display.
// Like a person, it waits for what moves to come to rest, for a screen's busy overlay (a page
// loading) to go and for the answers the screen asked for before it goes on, up to the load
// wait (ten seconds unless set) for each overlay and each step's answers: a loaded machine may
// take longer than a step's half second to bring them, and a picture taken before shows a
// screen still empty.
class ScreenshotTour : public QObject {
    Q_OBJECT
public:
    // The chapters of the whole walk, in their order: "menus" (the home and drawer menus and
    // each left-menu row), "account" (ends logged in), then "mail", "exam", "payments",
    // "chat", "bubbles", "learning", "literacy", "teaching", "news", "cards", "audiobooks".
    static QStringList chapters();
    // Walks the chapters named (all when none is), in the walk's order. A walk that leaves
    // out the account chapter but takes one after it logs in first, as those assume.
    explicit ScreenshotTour(const QString &folder, const QStringList &chapters = {}, QObject *parent = nullptr);
    // Starts after the first screen is up; at the end it emits finished() and, unless told
    // otherwise, quits the application.
    void start();
    QStringList written() const { return m_written; }
    // Every screen's name, in the order shot.
    QStringList shots() const { return m_shots; }
    void setQuitsAtEnd(bool quits) { m_quitsAtEnd = quits; }
    // How long to wait for an overlay or a step's answers before shooting the screen as it is.
    void setLoadWaitMs(int ms) { m_loadWaitMs = ms; }
    // Called with each screen's name while it is on show, before its picture is written.
    void setOnShot(std::function<void(const QString &name)> onShot) { m_onShot = std::move(onShot); }

signals:
    void finished();

private:
    // The steps of one chapter, as the whole walk takes them.
    QList<std::function<void()>> chapterSteps(const QString &chapter);
    void step();
    // Whether the window still shows a busy overlay worth waiting for, or a request of the
    // screens is still out.
    bool stillLoading();
    bool answersOut();
    // Whether a wait begun at `since` (begun now if not yet) is still within the load wait;
    // once past it, says on stderr what held the walk.
    bool stillWithin(QElapsedTimer &since, const char *what) const;
    void shoot(const QString &name);
    QString m_folder;
    QList<std::function<void()>> m_steps;
    int m_next = 0;
    QStringList m_written;
    QStringList m_shots;
    bool m_quitsAtEnd = true;
    int m_loadWaitMs = 10000;
    std::function<void(const QString &)> m_onShot;
    QElapsedTimer m_loading;                   // since the overlay waited for came up
    QPointer<platform::ProgressHUD> m_givenUp; // an overlay that outlasted the wait
    QElapsedTimer m_answers;                   // since this step first found a request out
    bool m_answersGivenUp = false;             // this step's requests outlasted the wait
};
