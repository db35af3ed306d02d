/*
 * Builds a list of closures and runs none of them; the caller plays them in order. Screens are
 * opened through OpenOption, shot under the prefix plus a name, and closed again before the next
 * one is opened.
 */
#include "shell/PaymentTourSteps.h"

#include "books/BookDetailViewController.h"
#include "shell/AppDelegate.h"
#include "shell/OpenOption.h"
#include "shell/TourScreens.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

QList<std::function<void()>> PaymentTourSteps::steps(const QString &prefix, std::function<void(const QString &)> shoot)
{
    QList<std::function<void()>> steps;
    // Returns a step, not a result: prefix, shoot and name are copied into it because it runs
    // after steps() has returned.
    const auto shootAndClose = [prefix, shoot](const QString &name) {
        return [prefix, shoot, name] {
            shoot(prefix + name);
            tour::dismissPresented();
        };
    };
    steps.append([] { OpenOption::open(QStringLiteral("levels")); });
    steps.append([] {}); // the levels arrive
    steps.append(shootAndClose(QStringLiteral("2-levels")));
    steps.append([] { OpenOption::open(QStringLiteral("statement")); });
    steps.append([] {});
    steps.append(shootAndClose(QStringLiteral("3-statement")));
    steps.append([] { OpenOption::open(QStringLiteral("book-detail")); });
    steps.append([prefix, shoot] {
        shoot(prefix + QStringLiteral("4-book-detail"));
        // The book was presented inside a navigation stack, so the detail is that stack's top
        // screen; if either cast gives null, buy() is skipped.
        auto *nav = qobject_cast<platform::NavigationController *>(tour::presented());
        if (auto *detail = nav ? qobject_cast<BookDetailViewController *>(nav->topViewController()) : nullptr)
            detail->buy();
    });
    steps.append(shootAndClose(QStringLiteral("5-book-order")));
    steps.append([] { OpenOption::open(QStringLiteral("buy-prompt")); });
    steps.append(shootAndClose(QStringLiteral("6-buy-prompt")));
    return steps;
}
