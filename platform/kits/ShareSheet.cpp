/*
 * Lays a dimmed sheet over a window with one button per share target and a cancel button, and
 * reports the outcome through a callback. show() builds the sheet and connects the buttons; a
 * target button hides it and starts the share, whose answer leads to finish(). Cancelling and
 * pressing outside the panel go to finish() directly, which hides the sheet, schedules its
 * deletion and calls back.
 */
#include "platform/kits/ShareSheet.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

QWidget *hostFor(QWidget *parent)
{
    if (parent)
        return parent->window();
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (auto it = tops.crbegin(); it != tops.crend(); ++it) {
        if ((*it)->isVisible() && !(*it)->parentWidget())
            return *it;
    }
    return nullptr;
}

} // namespace

ShareSheet::ShareSheet(QWidget *parent, ShareContent content, Done done)
    : QWidget(parent), m_content(std::move(content)), m_done(std::move(done))
{
    setObjectName(QStringLiteral("ShareSheet"));
}

ShareSheet *ShareSheet::show(const ShareContent &content, const QList<std::shared_ptr<ShareTarget>> &targets,
                             Done done, QWidget *parent)
{
    QWidget *host = hostFor(parent);
    auto *sheet = new ShareSheet(host, content, std::move(done));
    if (host)
        sheet->setGeometry(host->rect());
    sheet->m_panel = new QWidget(sheet);
    sheet->m_panel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(sheet->m_panel);
    for (const auto &target : targets) {
        auto *button = new QPushButton(target->name(), sheet->m_panel);
        layout->addWidget(button);
        QPointer<ShareSheet> guard(sheet);
        connect(button, &QPushButton::clicked, sheet, [guard, target] {
            if (!guard)
                return;
            guard->hide();
            // The target may answer long after the click, when the sheet is gone: the content is
            // copied and the sheet held weakly, while the captured shared pointer keeps the target
            // alive.
            const ShareContent content = guard->m_content;
            target->share(content, [guard, name = target->name()](bool ok) {
                if (guard)
                    guard->finish(ok ? Result::Success : Result::Fail, name);
            });
        });
    }
    auto *cancel = new QPushButton(QStringLiteral("取消"), sheet->m_panel);
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, sheet, [sheet] { sheet->finish(Result::Cancel, QString()); });
    const int panelHeight = sheet->m_panel->sizeHint().height();
    sheet->m_panel->setGeometry(0, sheet->height() - panelHeight, sheet->width(), panelHeight);
    sheet->raise();
    // ShareSheet's own show() hides QWidget's by name; the cast reaches the base one.
    static_cast<QWidget *>(sheet)->show();
    return sheet;
}

ShareSheet *ShareSheet::visibleSheet(QWidget *parent)
{
    QWidget *host = hostFor(parent);
    if (!host)
        return nullptr;
    for (ShareSheet *sheet : host->findChildren<ShareSheet *>()) {
        if (sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

void ShareSheet::finish(Result result, const QString &platform)
{
    // The callback is moved out and cleared first, so a second finish() finds none and it runs at
    // most once. Deletion is deferred because a click on a child button can lead here.
    Done done = std::move(m_done);
    m_done = nullptr;
    hide();
    deleteLater();
    if (done)
        done(result, platform);
}

void ShareSheet::mousePressEvent(QMouseEvent *event)
{
    // A press between the buttons is passed up by the panel; the geometry test keeps it from
    // cancelling.
    if (m_panel && !m_panel->geometry().contains(event->position().toPoint()))
        finish(Result::Cancel, QString());
}

void ShareSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 100));
}

} // namespace platform
