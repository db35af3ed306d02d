#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the area news feed, which no menu opens: the news home of the
// demo area by its --open name (its first tab arrives), an article page, a gallery, the
// comment list and writer, an advertisement page, the channel editor before and after a
// tag is dragged across others, then the local-area chooser. Each step runs after the
// previous one has settled.
class NewsTourSteps {
public:
    NewsTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
