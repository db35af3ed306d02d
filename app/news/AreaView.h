#pragma once

#include "model/AreasModel.h"

#include <QLabel>
#include <QPointer>
#include <memory>

// One area tile of the local-area chooser: a tap moves it to the end of the other group, a
// drag over another tile of its group swaps the two; no tile is fixed and nothing is
// highlighted while dragging.
class AreaView : public QLabel {
    Q_OBJECT
public:
    using List = QList<AreaView *>;

    explicit AreaView(const QRect &frame, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QLabel *moreChannelsLabel() const { return m_moreChannelsLabel; }
    void setMoreChannelsLabel(QLabel *label) { m_moreChannelsLabel = label; }
    std::shared_ptr<AreasModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<AreasModel> &model) { m_model = model; }
    void setLists(List *first, List *second, List *mine);
    List *group() const { return m_array; }

    int array2StartY() const;
    void animationAction();
    // The index of the first tile of the list, other than the given one, whose place holds
    // the point; -1 for none.
    static int indexOfPoint(QPoint point, const List &list, const AreaView *self);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool inFirstGroup() const;
    // Where the tile at this index of its group rests.
    QRect restingFrame(int index) const;

    QLabel *m_label;
    QPointer<QLabel> m_moreChannelsLabel;
    std::shared_ptr<AreasModel> m_model;
    List *m_viewArr11 = nullptr;
    List *m_viewArr22 = nullptr;
    List *m_array = nullptr;
    QPoint m_startPoint;
    QPoint m_startCenter;
    int m_sign = 0;
    bool m_contain = false;
};
