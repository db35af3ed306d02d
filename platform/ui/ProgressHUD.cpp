/*
 * Covers a view with an overlay that paints a dark box around a spinner, a custom widget or text
 * alone. Changes to the content go through relayout, which places the children inside boxRect and
 * starts or stops the spin timer; paintEvent paints the same boxRect, so box and children agree.
 * Every way of hiding ends in finishHide, which can also detach and delete the overlay. There is
 * no separate register: the static lookups search the view's children.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/app/Scheduler.h"
#include "platform/ui/Fonts.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace platform {

namespace {
constexpr int kSpinner = 37;
constexpr int kHudMargin = 20;
}

ProgressHUD::ProgressHUD(QWidget *view) : QWidget(view), m_label(new QLabel(this)), m_spin(new QTimer(this))
{
    setObjectName(QStringLiteral("progressHUD"));
    m_label->setObjectName(QStringLiteral("progressHUDLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_labelFont = Fonts::bold(16);
    styleLabel();
    m_label->hide();
    // Cosmetic spin only; nothing waits on it.
    m_spin->setInterval(80);
    connect(m_spin, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make a turn, so one takes 12 * 80 = 960 ms.
        m_angle = (m_angle + 30) % 360;
        update();
    });
    if (view) {
        view->installEventFilter(this);
        setGeometry(view->rect());
    }
    // The class has its own hide overloads, which cover the base's, so the plain one is named in
    // full. An overlay starts hidden until show.
    QWidget::hide();
}

// Adds a new overlay on each call, even when the view already has one.
ProgressHUD *ProgressHUD::showHUDAddedTo(QWidget *view, bool animated)
{
    auto *hud = new ProgressHUD(view);
    hud->show(animated);
    return hud;
}

QList<ProgressHUD *> ProgressHUD::allHUDsForView(QWidget *view)
{
    QList<ProgressHUD *> out;
    if (!view)
        return out;
    for (QObject *child : view->children())
        if (auto *hud = qobject_cast<ProgressHUD *>(child))
            out.append(hud);
    return out;
}

ProgressHUD *ProgressHUD::HUDForView(QWidget *view)
{
    const auto all = allHUDsForView(view);
    // Raising a widget moves it to the end of its parent's children, so the last overlay found is
    // the topmost.
    return all.isEmpty() ? nullptr : all.last();
}

// Takes away the topmost overlay only, and deletes it whatever its own setting was. Gives false
// when the view has none.
bool ProgressHUD::hideHUDForView(QWidget *view, bool animated)
{
    ProgressHUD *hud = HUDForView(view);
    if (!hud)
        return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

void ProgressHUD::setMode(Mode mode)
{
    m_mode = mode;
    relayout();
}

QString ProgressHUD::labelText() const { return m_label->text(); }

void ProgressHUD::setLabelText(const QString &text)
{
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
    relayout();
}

QFont ProgressHUD::labelFont() const { return m_labelFont; }

void ProgressHUD::setLabelFont(const QFont &font)
{
    m_labelFont = font;
    styleLabel();
    relayout();
}

// A screen's style sheet reaches every widget under its view, the overlay's label too (a
// white background, a dark colour, a font size of the screen's own). The label's own rules
// win over inherited ones, so it states every property a screen's sheet could change.
void ProgressHUD::styleLabel()
{
    m_label->setFont(m_labelFont);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(pal);
    // A font set in points reports a pixel size of -1, so the sheet then states the size in
    // points.
    const QString size = m_labelFont.pixelSize() > 0 ? QString::number(m_labelFont.pixelSize()) + QStringLiteral("px")
                                                     : QString::number(m_labelFont.pointSizeF()) + QStringLiteral("pt");
    // 16777215 is Qt's largest widget size, so these maximums lift any limit set by a screen's
    // sheet.
    m_label->setStyleSheet(QStringLiteral("QLabel{color:white;background:transparent;border:none;padding:0;margin:0;"
                                          "min-height:0;max-height:16777215px;min-width:0;max-width:16777215px;"
                                          "font-family:\"%1\";font-size:%2;font-weight:%3;font-style:%4;}")
                               .arg(m_labelFont.family(), size, QString::number(m_labelFont.bold() ? 700 : 400),
                                    m_labelFont.italic() ? QStringLiteral("italic") : QStringLiteral("normal")));
}

void ProgressHUD::setDimBackground(bool dim)
{
    m_dim = dim;
    update();
}

void ProgressHUD::setCustomView(QWidget *view)
{
    delete m_custom.data();
    m_custom = view;
    if (view)
        view->setParent(this);
    relayout();
}

// Computes the box anew from mode, text and overlay size. The spinner alone gives 37 + 2 * 20 = 77
// each way; with a label of 100 x 20 the box is 140 wide and 37 + 8 + 20 + 40 = 105 high.
QRect ProgressHUD::boxRect() const
{
    int w = 0;
    int h = 0;
    QSize top;
    if (m_mode == Mode::Indeterminate)
        top = QSize(kSpinner, kSpinner);
    else if (m_mode == Mode::CustomView && m_custom)
        top = m_custom->sizeHint().isValid() ? m_custom->sizeHint() : m_custom->size();
    QSize label;
    if (!m_label->text().isEmpty()) {
        // In a view 320 wide the text wraps at 240; in a very narrow one the limit stays at 60.
        const int maxW = qMax(60, width() - 4 * kHudMargin);
        label = m_label->fontMetrics().boundingRect(QRect(0, 0, maxW, 1000), Qt::TextWordWrap,
                                                    m_label->text()).size();
    }
    w = qMax(top.width(), label.width());
    h = top.height() + label.height() + (top.isEmpty() || label.isEmpty() ? 0 : 8);
    w += 2 * kHudMargin;
    h += 2 * kHudMargin;
    // The box is never narrower than it is high, so a short text gets a square.
    w = qMax(w, h);
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void ProgressHUD::relayout()
{
    const QRect box = boxRect();
    int y = box.top() + kHudMargin;
    if (m_mode == Mode::Indeterminate) {
        // The same gap of 8 that boxRect adds between the upper part and the label; the two have
        // to stay equal.
        y += kSpinner + 8;
    } else if (m_mode == Mode::CustomView && m_custom) {
        QSize s = m_custom->sizeHint().isValid() ? m_custom->sizeHint() : m_custom->size();
        m_custom->setGeometry(box.center().x() - s.width() / 2, y, s.width(), s.height());
        m_custom->show();
        y += s.height() + 8;
    }
    if (m_mode != Mode::CustomView && m_custom)
        m_custom->hide();
    if (m_mode == Mode::Text)
        y = box.top() + kHudMargin;
    // QRect::bottom() is top + height - 1, hence the + 1. In the box 105 high the label starts 65
    // down and gets a height of 20.
    m_label->setGeometry(box.left() + kHudMargin, y, box.width() - 2 * kHudMargin,
                         box.bottom() - kHudMargin - y + 1);
    // The timer runs only while a spinner can be seen.
    if (m_mode == Mode::Indeterminate && isVisible())
        m_spin->start();
    else
        m_spin->stop();
    update();
}

void ProgressHUD::show(bool)
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    // Shown before relayout, which starts the spinner only on a visible overlay.
    QWidget::show();
    raise();
    relayout();
}

void ProgressHUD::hide(bool animated)
{
    // The scheduler turns the nominal 300 into the actual duration, and zero or less hides at
    // once. Nothing fades: the overlay simply stays up for that time.
    const int ms = animated ? Scheduler::instance().animationDuration(300) : 0;
    if (ms <= 0) {
        finishHide();
        return;
    }
    Scheduler::instance().after(ms, this, [this] { finishHide(); });
}

void ProgressHUD::hide(bool animated, int delayMs)
{
    // The delay comes first and the animation time, if there is one, is added after it.
    Scheduler::instance().after(delayMs, this, [this, animated] { hide(animated); });
}

void ProgressHUD::finishHide()
{
    // Hiding does not pass through relayout, so the timer is stopped here.
    m_spin->stop();
    QWidget::hide();
    if (m_removeOnHide) {
        // Detached at once, so the lookups on the view no longer find an overlay whose deletion is
        // still pending. Without the removal flag it stays a hidden child and can be shown again.
        setParent(nullptr);
        deleteLater();
    }
}

bool ProgressHUD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // The box is centred in the overlay and its text wraps by the overlay's width, so a new
        // size needs a new layout.
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void ProgressHUD::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_dim)
        p.fillRect(rect(), QColor(0, 0, 0, 110));
    const QRect box = boxRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 200));
    p.drawRoundedRect(box, 10, 10);
    if (m_mode == Mode::Indeterminate) {
        // In the box 77 wide, center() lies 38 from the left edge; the half moves it to the true
        // middle at 38.5.
        const QPointF c(box.center().x() + 0.5, box.top() + kHudMargin + kSpinner / 2.0);
        for (int i = 0; i < 12; ++i) {
            // Saved and restored around each bar, or the shifts and turns would add up from one to
            // the next.
            p.save();
            p.translate(c);
            p.rotate(m_angle + i * 30);
            // The opacity climbs from 40 on the first bar to 40 + 11 * 18 = 238 on the last, so
            // the bright end seems to run round with a fading tail as m_angle grows.
            p.setBrush(QColor(255, 255, 255, 40 + i * 18));
            p.drawRoundedRect(QRectF(-2, -kSpinner / 2.0, 4, 10), 2, 2);
            p.restore();
        }
    }
}

} // namespace platform
