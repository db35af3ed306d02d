#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;

// A segmented switch with one part per item, drawn with the images "normal.png" and
// "helight.png". Sends valueChanged when the selected part changes.
class DOVSegment : public QWidget {
    Q_OBJECT
public:
    DOVSegment(const QRect &frame, const QStringList &items, QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    // Stores the items only; the parts are not rebuilt.
    void setItems(const QStringList &items) { m_items = items; }
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    QList<QLabel *> imageViews() const { return m_imageViews; }
    QList<QLabel *> labels() const { return m_labels; }
    bool isHighlighted(int index) const;

signals:
    void valueChanged();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void _initViews();
    void setHighlighted(int index, bool on);

    QStringList m_items;
    int m_selectedIndex = 0;
    double m_itemWidth = 0;
    QList<QLabel *> m_imageViews;
    QList<QLabel *> m_labels;
};
