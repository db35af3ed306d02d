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
    // Starts after the first screen is up; the application quits at the end.
    void start();
    QStringList written() const { return m_written; }

private:
    void step();
    void shoot(const QString &name);
    QString m_folder;
    QList<std::function<void()>> m_steps;
    int m_next = 0;
    QStringList m_written;
};
