/*
 * Turns a command line into launch settings and lets a running copy act on the part that a later
 * start passes on. handedOver writes the screen name and the address back as arguments that parse
 * can read again; takeLaterStart parses them and calls open, which reports each request it tried.
 */
#include "shell/LaunchOptions.h"

#include "shell/AppDelegate.h"
#include "shell/OpenOption.h"

#include "platform/app/Application.h"

LaunchOptions LaunchOptions::parse(const QStringList &arguments)
{
    LaunchOptions launch;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // An option that needs a value but stands last matches no branch and is ignored. A value
        // is consumed together with its option, so it is not read as an option itself.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            launch.help = true;
        else if (argument == QLatin1String("--offscreen"))
            launch.offscreen = true;
        else if (argument == QLatin1String("--screenshots") && hasValue)
            launch.screenshots = arguments[++i];
        else if (argument == QLatin1String("--quit-after-first-paint"))
            launch.quitAfterFirstPaint = true;
        else if (argument == QLatin1String("--open") && hasValue)
            launch.openName = arguments[++i];
        else if (argument.contains(QLatin1String("://")))
            launch.openUrl = QUrl(argument);
        else if (argument == QLatin1String("--screen") && hasValue) {
            // Expects width x height: 375x667 is taken, while 375, 0x667 or axb leave the size
            // invalid, since toInt gives 0 for text that is no number.
            const QStringList parts = arguments[++i].split(QLatin1Char('x'));
            if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
                launch.screen = QSize(parts[0].toInt(), parts[1].toInt());
        }
    }
    return launch;
}

QStringList LaunchOptions::handedOver() const
{
    QStringList arguments;
    if (!openName.isEmpty())
        arguments << QStringLiteral("--open") << openName;
    // A default QUrl is invalid, so a start without an address adds nothing.
    if (openUrl.isValid())
        arguments << openUrl.toString();
    return arguments;
}

QStringList LaunchOptions::open() const
{
    QStringList done;
    // An unknown name leaves no entry in the answer; a known one is reported whether or not it
    // opened.
    if (!openName.isEmpty() && OpenOption::isKnown(openName))
        done << (OpenOption::open(openName) ? QStringLiteral("opened ") : QStringLiteral("could not open ")) + openName;
    if (openUrl.isValid())
        done << (AppDelegate::shared().handleOpenURL(openUrl) ? QStringLiteral("took ") : QStringLiteral("did not take "))
                + openUrl.toString();
    return done;
}

QString LaunchOptions::takeLaterStart(const QStringList &handed)
{
    platform::Application::sharedApplication().bringWindowToFront();
    const QStringList done = parse(handed).open();
    return done.isEmpty() ? QStringLiteral("nothing to open") : done.join(QStringLiteral(", "));
}
