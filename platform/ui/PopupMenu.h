#pragma once

#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QPushButton;

namespace platform {

// A menu that pops up at a point of a view (the window, usually): a small box of entries
// hanging below the point, with an arrow pointing at it, over a clear shade that takes the
// rest of the view. Choosing an entry closes the menu and then reports the entry's index and
// title; a tap beside the box closes it and reports nothing. Never blocks.
class PopupMenu : public QWidget {
    Q_OBJECT
public:
    using Chosen = std::function<void(int index, const QString &title)>;

    static PopupMenu *showInView(QWidget *view, QPoint anchor, const QStringList &entries, const QFont &titleFont,
                                 Chosen chosen);

    QStringList entries() const { return m_entries; }
    QPushButton *entryButton(int index) const;
    QRect boxGeometry() const { return m_box; }
    QPoint anchor() const { return m_anchor; }
    void choose(int index);
    void dismiss();

    static QList<PopupMenu *> visibleMenus();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    PopupMenu(QWidget *view, QPoint anchor, const QStringList &entries, const QFont &titleFont, Chosen chosen);

    QStringList m_entries;
    QList<QPushButton *> m_buttons;
    QPoint m_anchor;
    QRect m_box;
    Chosen m_chosen;
    bool m_done = false;
};

} // namespace platform
