#pragma once

#include "model/SectionModel.h"

#include <QLabel>
#include <QPointer>
#include <memory>

class DOVDataBase;
namespace platform {
class LiftEffect;
}

// One channel tag of the channel editor: a tap moves it to the end of the other list, a
// drag over another tag of its list trades places (never with one of the fixed first tags
// of the stored selection, which themselves stay put). Let go, a dragged tag settles at the
// grid place of its index, the one it took in its last trade or the one it had.
class TouchView : public QLabel {
    Q_OBJECT
public:
    using List = QList<TouchView *>;

    explicit TouchView(const QRect &frame, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QLabel *moreChannelsLabel() const { return m_moreChannelsLabel; }
    void setMoreChannelsLabel(QLabel *label) { m_moreChannelsLabel = label; }
    std::shared_ptr<SectionModel> sectionModel() const { return m_sectionModel; }
    void setSectionModel(const std::shared_ptr<SectionModel> &model) { m_sectionModel = model; }
    QString areaId() const { return m_areaId; }
    void setAreaId(const QString &id) { m_areaId = id; }
    // The editor's two lists, shared by every tag, and which of them the tag is in.
    void setLists(List *first, List *second, List *mine);
    List *list() const { return m_list; }

    // How many of the stored selected channels are fixed (at most four), and whether this
    // tag is one of them; both read the stored rows afresh.
    int fixedCount() const;
    bool isFixed() const;
    int array2StartY() const;
    void animationAction();
    // The index of the first tag of the list, other than the given one, whose place holds
    // the point (its place in the grid, where it rests or is sliding to); -1 for none.
    static int indexOfPoint(QPoint point, const List &list, const TouchView *self);
    // The effect a drag lifts the tag with (none before its first drag).
    platform::LiftEffect *liftEffect() const { return m_liftEffect; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void styleLabel(bool highlighted);
    // A dragged tag of the first list is drawn larger and faded while the finger holds it.
    void lift(bool up);
    QStringList fixedNames() const;
    bool inFirstList() const;
    // Where the tag at this index of its list rests.
    QRect restingFrame(int index) const;

    QLabel *m_label;
    QPointer<QLabel> m_moreChannelsLabel;
    std::shared_ptr<SectionModel> m_sectionModel;
    QString m_areaId;
    List *m_first = nullptr;
    List *m_second = nullptr;
    List *m_list = nullptr;
    QPoint m_startPoint;
    QPoint m_startCenter;
    int m_moved = 0;
    bool m_lifted = false;
    platform::LiftEffect *m_liftEffect = nullptr;
};
