#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Walks through the menus the way a person would and writes a PNG of each screen it opens
// into a folder, then quits the application. For looking at the screens without a display.
class ScreenshotTour : public QObject {
    Q_OBJECT
public:
    explicit ScreenshotTour(const QString &folder, QObject *parent = nullptr);
    // Starts after the first screen is up; at the end it emits finished() and, unless told
    // otherwise, quits the application.
    void start();
    QStringList written() const { return m_written; }
    // Every screen's name, in the order shot.
    QStringList shots() const { return m_shots; }
    void setQuitsAtEnd(bool quits) { m_quitsAtEnd = quits; }
    // Called with each screen's name while it is on show, before its picture is written.
    void setOnShot(std::function<void(const QString &name)> onShot) { m_onShot = std::move(onShot); }

signals:
    void finished();

private:
    void step();
    void shoot(const QString &name);
    QString m_folder;
    QList<std::function<void()>> m_steps;
    int m_next = 0;
    QStringList m_written;
    QStringList m_shots;
    bool m_quitsAtEnd = true;
    std::function<void(const QString &)> m_onShot;
};
