/*
 * Lays a dimming layer with a centred box over the application window and reports the pressed
 * button to a delegate. The constructor only gathers the texts; show() fits the layer to the
 * window, builds the box and enters the alert in a static list. A click goes through pressButton()
 * to the dismissal, which takes the alert off that list, and then to the delegate. The style has
 * to be set before show(), because build() reads it there.
 */
#include "platform/ui/AlertView.h"

#include "platform/app/Application.h"
#include "platform/app/Scheduler.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {
// An entry turns null when its alert is destroyed without being dismissed, for instance along with
// its window, so readers skip nulls.
QList<QPointer<AlertView>> &shownAlerts()
{
    static QList<QPointer<AlertView>> list;
    return list;
}
} // namespace

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : m_title(title), m_message(message), m_delegate(delegate)
{
    setObjectName(QStringLiteral("alertView"));
    // With cancel "No" and others "Yes" and "Later" the indices are 0, 1 and 2. Without a cancel
    // title "Yes" gets 0 and m_cancelIndex stays -1, which matches no button in build().
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = 0;
        m_buttonTitles << cancelButtonTitle;
    }
    m_buttonTitles << otherButtonTitles;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 100));
    setPalette(pal);
}

AlertView::~AlertView() = default;

void AlertView::setAlertViewStyle(Style style) { m_style = style; }

void AlertView::build()
{
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("alertBox"));
    m_box->setStyleSheet(QStringLiteral("#alertBox{background:#f7f7f7;border-radius:12px;}"));
    auto *layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(16, 18, 16, 8);
    auto *title = new QLabel(m_title, m_box);
    title->setObjectName(QStringLiteral("alertTitle"));
    QFont tf = Fonts::system(17);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setVisible(!m_title.isEmpty());
    layout->addWidget(title);
    auto *message = new QLabel(m_message, m_box);
    message->setObjectName(QStringLiteral("alertMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setVisible(!m_message.isEmpty());
    layout->addWidget(message);
    if (m_style != Style::Default) {
        m_field = new QLineEdit(m_box);
        m_field->setObjectName(QStringLiteral("alertTextField"));
        if (m_style == Style::SecureTextInput)
            m_field->setEchoMode(QLineEdit::Password);
        layout->addWidget(m_field);
    }
    auto *row = new QHBoxLayout;
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto *b = new QPushButton(m_buttonTitles[i], m_box);
        b->setObjectName(QStringLiteral("alertButton%1").arg(i));
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton{color:#007aff;border:none;padding:10px;}"));
        if (i == m_cancelIndex) {
            QFont f = b->font();
            f.setBold(true);
            b->setFont(f);
        }
        connect(b, &QPushButton::clicked, this, [this, i] { pressButton(i); });
        row->addWidget(b);
    }
    layout->addLayout(row);
    const int w = 270;
    m_box->setFixedWidth(w);
    // The height follows from the fixed width and the wrapped texts, so it is known only now.
    // Centring also needs the layer's own size, which show() sets before build(): in a 320 by 568
    // window a box 150 high lands at (25, 209).
    m_box->adjustSize();
    m_box->move((width() - w) / 2, (height() - m_box->height()) / 2);
}

void AlertView::show()
{
    QWidget *host = Application::sharedApplication().window();
    setParent(host);
    setGeometry(host->rect());
    build();
    // Changing the parent hid the widget, so it is shown after that; the qualified name keeps this
    // method from calling itself.
    QWidget::show();
    raise();
    shownAlerts().append(this);
    if (m_field)
        m_field->setFocus();
}

void AlertView::showClosingAfter(int ms)
{
    show();
    Scheduler::instance().after(ms, this, [this] {
        // A button pressed before the time is up has already taken the alert off the list, and
        // then there is nothing left to dismiss.
        if (shownAlerts().contains(QPointer<AlertView>(this)))
            dismissWithClickedButtonIndex(-1, true);
    });
}

void AlertView::dismissWithClickedButtonIndex(int, bool)
{
    shownAlerts().removeAll(QPointer<AlertView>(this));
    hide();
    // The call can come from the clicked signal of a child button, so the deletion waits for the
    // event loop.
    deleteLater();
}

void AlertView::pressButton(int index)
{
    if (index < 0 || index >= m_buttonTitles.size())
        return;
    // The dismissal comes first, so a delegate that looks at visibleAlerts() no longer finds this
    // one. The object itself still exists during the callback, and its text field can be read.
    dismissWithClickedButtonIndex(index, true);
    if (m_delegate)
        m_delegate->clickedButtonAtIndex(this, index);
}

QList<AlertView *> AlertView::visibleAlerts()
{
    QList<AlertView *> out;
    for (const auto &a : shownAlerts())
        if (a)
            out.append(a);
    return out;
}

} // namespace platform
