#pragma once

#include <QObject>

namespace platform {

// A phone draws no desktop scroll bar: every scrolling widget of the application (a text
// view, a list, a scroll area) keeps its scroll bars switched off, as it is polished for
// its first showing. The bars still hold the position, so code and the wheel scroll as
// before. Installed with the application's window, for every widget from then on.
class PhoneScrollBars : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PhoneScrollBars(QObject *parent);
};

} // namespace platform
