#pragma once

#include "platform/kits/ShareKit.h"

#include <QWidget>

namespace platform {

// The sharing kit's sheet: one button per platform and "取消" at the bottom of the window,
// over a dimmed screen. Choosing a platform shares the content there and reports the
// result; "取消" or a tap on the dimmed part reports a cancelled share. The sheet closes
// itself either way.
class ShareSheet : public QWidget {
    Q_OBJECT
public:
    enum class Result { Success, Fail, Cancel };
    using Done = std::function<void(Result result, const QString &platform)>;

    // Shows the sheet over the parent (the application's window when null).
    static ShareSheet *show(const ShareContent &content, const QList<std::shared_ptr<ShareTarget>> &targets,
                            Done done, QWidget *parent = nullptr);
    // The sheet shown over the parent, if any.
    static ShareSheet *visibleSheet(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ShareSheet(QWidget *parent, ShareContent content, Done done);
    void finish(Result result, const QString &platform);

    ShareContent m_content;
    Done m_done;
    QWidget *m_panel = nullptr;
};

} // namespace platform
