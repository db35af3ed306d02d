#pragma once

#include "model/WordDetailModel.h"
#include "teaching/literacy/MyPoint.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QWidget>
#include <memory>

// The transparent tracing pad laid over a character's template. A finger's strokes are
// recorded as point texts ("{x, y}") and drawn red, 10 wide, with round joins and caps.
// Given a character, the pad also prepares its target points from the strokes' coordinate
// texts, scaled from the template's pixels to 300 points (0.6 without a template). Nothing
// judges the drawing; the owner clears strokes (lineArray) and asks for a redraw.
class DrawerView : public QWidget {
    Q_OBJECT
public:
    explicit DrawerView(const QRect &frame, QWidget *parent = nullptr);

    // Stores the character and rebuilds the target points; strokes already drawn stay. The
    // template's width comes from its cached file, else from the picture loader without
    // holding the screen up (the points are rebuilt when it arrives).
    void setModel(const std::shared_ptr<WordDetailModel> &model);
    std::shared_ptr<WordDetailModel> model() const { return m_model; }

    QPointF beginPoint() const { return m_beginPoint; }
    QStringList pointArray() const { return m_pointArray; }
    QList<QStringList> &lineArray() { return m_lineArray; }
    const QList<MyPoint> &allDotArray() const { return m_allDotArray; }
    double scale() const { return m_scale; }

    // The target points of a character's strokes at a scale, stroke after stroke.
    static QList<MyPoint> targetPoints(const WordDetailModel &model, double scale);
    // 300 / width, or 0.6 for no usable width.
    static double scaleForTemplateWidth(int widthInPixels);

    // A touch sequence the platform cancelled: its points are dropped, so they never join
    // the next stroke.
    void touchesCancelled();
    // A blue polyline from (10, 10) through the points, each segment stroked on its own.
    static void drawDotAtLocations(QPainter &painter, const QStringList &points);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void rebuildTargets(double scale);
    // The finished strokes drawn once into a picture, drawn again only when lineArray changed
    // (a finger's movement redraws only the stroke in progress over it).
    const QImage &finishedStrokes();

    QPointF m_beginPoint;
    QStringList m_pointArray;
    QList<QStringList> m_lineArray;
    std::shared_ptr<WordDetailModel> m_model;
    QList<MyPoint> m_allDotArray;
    double m_scale = 0.6;
    quint64 m_generation = 0; // which setModel() a late template width belongs to
    QImage m_finished;
    QList<QStringList> m_finishedLines; // what m_finished shows
};
