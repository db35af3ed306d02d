#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace platform {

// Ends the application right after a widget's first paint and prints on stdout how long
// that took since the clock was started: "first paint 42.1 ms". For start-up
// measurements: the application stops at its home menu's first paint, and the start-up
// benchmark's empty window at its own, so both are measured to the same moment.
// Header only and Qt Widgets alone, so the benchmark's empty window links nothing else.
//
//   QElapsedTimer clock; clock.start();      // first thing in main
//   ... make and show the widgets ...
//   new platform::FirstPaintProbe(homeMenu, clock, &app);
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(QWidget *widget, const QElapsedTimer &clock, QObject *parent = nullptr)
        : QObject(parent), m_widget(widget), m_clock(clock)
    {
        if (widget)
            widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_painted && watched == m_widget && event->type() == QEvent::Paint) {
            m_painted = true;
            // The paint and the window's flush finish before a zero timer runs.
            QTimer::singleShot(0, this, [this] {
                std::printf("first paint %.1f ms\n", double(m_clock.nsecsElapsed()) / 1e6);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    QElapsedTimer m_clock;
    bool m_painted = false;
};

} // namespace platform
