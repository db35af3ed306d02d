#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

// What a start asks for, read from its command line. A start on a home in use hands over only
// what the running copy can act on: the screen to open and the address handed back.
class LaunchOptions {
public:
    bool help = false;
    bool offscreen = false;
    QString screenshots;
    QUrl openUrl; // a URL handed back by another application (WeChat's payment result)
    QSize screen;
    bool quitAfterFirstPaint = false;
    QString openName;

    static LaunchOptions parse(const QStringList &arguments);
    // The arguments a later start hands to the running copy.
    QStringList handedOver() const;
    // What a launch or a later start asks to open, once the window is up; says what was done.
    QStringList open() const;

    // The running copy's answer to a later start's arguments: the window comes to the front
    // and opens what they ask, over whatever is shown. Answers the line that says what was done.
    static QString takeLaterStart(const QStringList &handed);
};
