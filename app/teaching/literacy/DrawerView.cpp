/*
 * Collects finger movement as lists of point texts and paints them, and keeps a separate list of
 * target points taken from the character's stroke data. Movement fills m_pointArray; lifting the
 * finger moves that list into m_lineArray, which the owner may also edit through lineArray().
 * Painting lays the stroke in progress over a cached picture of the finished ones, so an owner's
 * edit needs an update() to show. setModel() rebuilds the targets at once and perhaps again when a
 * template picture arrives; m_generation keeps a late picture from scaling another character's
 * points.
 */
#include "teaching/literacy/DrawerView.h"

#include "Tool/ToolClass.h"
#include "model/JsonValue.h"
#include "teaching/literacy/LiteracyMediaCache.h"

#include "platform/ui/ImageCache.h"

#include <QImageReader>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace {

// Sends the point through the same formatter as the target points, at scale 1, so recorded and
// target points share one text form. If the formatter yields nothing, the result is an empty text
// rather than an out-of-range access.
QString pointText(QPointF p)
{
    return ToolClass::formateDotString(QString::number(p.x(), 'g', QLocale::FloatingPointShortest) + QLatin1Char('_')
                                           + QString::number(p.y(), 'g', QLocale::FloatingPointShortest),
                                       1)
        .value(0);
}

QPen strokePen(const QColor &colour)
{
    QPen pen(colour, 10);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

void strokeLine(QPainter &painter, const QStringList &points)
{
    if (points.isEmpty())
        return;
    QPainterPath path;
    bool started = false;
    for (const QString &text : points) {
        const QPointF p = ToolClass::pointFromString(text);
        // A point with a NaN or infinite coordinate is left out and its neighbours are joined
        // directly.
        if (!finite(p))
            continue;
        if (!started) {
            path.moveTo(p);
            started = true;
        } else {
            path.lineTo(p);
        }
    }
    // A single point draws a dot with the round cap.
    if (path.elementCount() == 1)
        path.lineTo(path.elementAt(0).x, path.elementAt(0).y);
    painter.drawPath(path);
}

} // namespace

DrawerView::DrawerView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMouseTracking(false);
}

double DrawerView::scaleForTemplateWidth(int widthInPixels)
{
    // A template 600 pixels wide gives 0.5, so its coordinates span 300 points; the fallback 0.6
    // equals a width of 500.
    return widthInPixels > 0 ? 300.0 / widthInPixels : 0.6;
}

QList<MyPoint> DrawerView::targetPoints(const WordDetailModel &model, double scale)
{
    QList<MyPoint> points;
    for (const auto &stroke : model.strokeOrderInfos)
        for (const QString &text : ToolClass::formateDotString(JsonValue::text(stroke->COORDINATES()), scale))
            points.append(MyPoint(ToolClass::pointFromString(text)));
    return points;
}

void DrawerView::rebuildTargets(double scale)
{
    m_scale = scale;
    m_allDotArray = m_model ? targetPoints(*m_model, scale) : QList<MyPoint>();
}

void DrawerView::setModel(const std::shared_ptr<WordDetailModel> &model)
{
    m_model = model;
    // Counted up before any return, so that even a character without templates makes an earlier
    // character's pending picture stale.
    const quint64 generation = ++m_generation;
    const auto templates = model ? model->imagesOfType(QStringLiteral("1")) : decltype(model->imageInfos)();
    if (templates.isEmpty()) {
        rebuildTargets(0.6);
        return;
    }
    const QVariant address = templates.last()->IMAGEURL();
    const QString cached = LiteracyMediaCache::picturePath(address);
    QImageReader reader(cached);
    if (reader.canRead()) {
        // An image format that cannot report its size gives width -1 here, which ends in the 0.6
        // fallback.
        rebuildTargets(scaleForTemplateWidth(reader.size().width()));
        return;
    }
    // Targets at the fallback scale serve until the picture arrives, and remain if it comes back
    // null.
    rebuildTargets(0.6);
    const QUrl url(JsonValue::text(address));
    QPointer<DrawerView> self(this);
    platform::ImageCache::sharedCache().imageWithURL(url, this, [self, generation](const QImage &image) {
        if (self && self->m_generation == generation && !image.isNull())
            self->rebuildTargets(scaleForTemplateWidth(image.width()));
    });
}

void DrawerView::mousePressEvent(QMouseEvent *event)
{
    // The touch is the pad's (so its movement comes here), but where it lands is not
    // recorded: a stroke starts at the first movement.
    event->accept();
}

void DrawerView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    // Despite its name this holds the newest point, not the start of the stroke.
    m_beginPoint = event->position();
    m_pointArray.append(pointText(m_beginPoint));
    update();
}

void DrawerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Where the finger lifts ends the stroke: the last movement seen can lie a few points
    // short of it (moves are merged while the screen is busy). A tap without movement stays
    // an empty stroke.
    if (!m_pointArray.isEmpty()) {
        const QString lifted = pointText(event->position());
        if (m_pointArray.last() != lifted) {
            m_beginPoint = event->position();
            m_pointArray.append(lifted);
        }
    }
    // The stroke changes lists here, so the next paint rebuilds the cached picture once.
    m_lineArray.append(m_pointArray);
    m_pointArray.clear();
    update();
}

bool DrawerView::event(QEvent *event)
{
    if (event->type() == QEvent::TouchCancel) {
        touchesCancelled();
        return true;
    }
    return QWidget::event(event);
}

void DrawerView::touchesCancelled()
{
    m_pointArray.clear();
    update();
}

const QImage &DrawerView::finishedStrokes()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // Lists that share their data compare at once; the owner's clear or undo makes a change.
    if (!m_finished.isNull() && m_finished.size() == pixels && m_finishedLines == m_lineArray)
        return m_finished;
    // Sized in device pixels: a 300 point pad at ratio 2 gets 600 pixels, and the ratio set on the
    // image lets the painter go on working in points.
    m_finished = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_finished.setDevicePixelRatio(ratio);
    m_finished.fill(Qt::transparent);
    QPainter painter(&m_finished);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokePen(Qt::red));
    painter.setBrush(Qt::NoBrush);
    for (const QStringList &line : std::as_const(m_lineArray))
        strokeLine(painter, line);
    m_finishedLines = m_lineArray;
    return m_finished;
}

void DrawerView::paintEvent(QPaintEvent *)
{
    const QImage &finished = finishedStrokes();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), finished);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokePen(Qt::red));
    painter.setBrush(Qt::NoBrush);
    strokeLine(painter, m_pointArray);
}

void DrawerView::drawDotAtLocations(QPainter &painter, const QStringList &points)
{
    painter.setPen(strokePen(Qt::blue));
    QPointF from(10, 10);
    for (const QString &text : points) {
        const QPointF to = ToolClass::pointFromString(text);
        if (!finite(to))
            continue;
        painter.drawLine(from, to);
        // A skipped point leaves the start where it was, so the next segment spans the gap.
        from = to;
    }
}
