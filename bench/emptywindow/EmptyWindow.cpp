// The start-up benchmark's yardstick: a bare Qt Widgets window of the phone's size showing
// one line of Chinese text (so it pays the same font look-up as the application), which
// quits right after its first paint and prints the time, as `anlan --quit-after-first-paint`
// does. It links Qt Widgets alone.
#include "platform/ui/FirstPaint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(320, 568);
    auto *line = new QLabel(QStringLiteral("安全预警快播平台"), &window);
    line->setGeometry(20, 20, 280, 30);
    platform::FirstPaint::reportAndQuit(&window, clock);
    window.show();
    return app.exec();
}
