/*
 * Builds a scrolling question page: a panel with two labels and an options table, and a separate
 * strip of buttons and notes. Construction runs from the panel to the buttons to the notes, since
 * each step hangs its views on, or measures from, those made before. Later calls slide in the
 * answer analysis, move the strip below the panel, or show a short toast. Positions below the
 * panel are read from its current bottom edge, so the panel must have its final height before
 * those calls.
 */
#include "learning/BGScrollView.h"

#include "platform/app/Scheduler.h"
#include "platform/ui/Animation.h"
#include "platform/ui/FadingShadowEffect.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace {

// The panel's starting height; fitQuestionPanel() raises it when the table needs more.
constexpr int kScrollPanelHeight = 235;
// Used for both the fade and the removal of the toast, so the two end together.
constexpr int kToastMs = 2500;

QString colour(int r, int g, int b) { return QStringLiteral("rgb(%1,%2,%3)").arg(r).arg(g).arg(b); }

// A button drawn from its two background pictures, titled in both states.
QPushButton *pictureButton(const QString &title, const QString &normal, const QString &highlighted, int fontSize,
                           QWidget *parent)
{
    auto *b = new QPushButton(title, parent);
    b->setFont(platform::Fonts::system(fontSize));
    b->setFlat(true);
    // border-image stretches each picture over the whole button. Both paths go into a single arg()
    // call, which replaces the markers in one pass, so a "%" in the first path cannot be taken for
    // the second marker. A disabled button keeps its normal picture and only its title turns grey.
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(\"%1\");color:white;}"
                                    "QPushButton:pressed{border-image:url(\"%2\");}"
                                    "QPushButton:disabled{color:rgb(220,220,220);}")
                         .arg(platform::Images::resourcePath(normal), platform::Images::resourcePath(highlighted)));
    return b;
}

QLabel *note(const QString &text, const QString &style, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(platform::Fonts::system(12));
    l->setStyleSheet(style);
    return l;
}

} // namespace

BGScrollView::BGScrollView(const QRect &frame, QWidget *parent) : platform::ScrollView(parent)
{
    setObjectName(QStringLiteral("BgScrollView"));
    // Must come before the init calls, because initQuestionView() takes its widths from this view.
    setGeometry(frame);
    initSelfView();
    initSubViews();
}

void BGScrollView::initSelfView()
{
    // The selector matches the object name set in the constructor, which keeps the colour off the
    // child views. Changing the name there would switch this rule off.
    setStyleSheet(QStringLiteral("#BgScrollView{background:%1;}").arg(colour(255, 250, 243)));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 250, 243));
    setPalette(p);
    setScrollEnabled(true);
}

void BGScrollView::initSubViews()
{
    // The buttons need the question panel as a parent, and the notes need both the button strip
    // and the place of the login button, so the three calls cannot be swapped.
    initQuestionView();
    initButtons();
    initLabels();
}

void BGScrollView::initQuestionView()
{
    m_questionView = new QLabel(contentView());
    m_questionView->setObjectName(QStringLiteral("questionView"));
    // Leaves a margin of 3 on each side: a view 320 wide gets a panel of 314.
    m_questionView->setGeometry(3, 3, width() - 6, kScrollPanelHeight);
    m_questionView->setPixmap(platform::Images::named(QStringLiteral("QuestionBGImg")));
    m_questionView->setScaledContents(true);
    const int panelWidth = m_questionView->width();

    m_label1 = new QLabel(m_questionView);
    m_label1->setObjectName(QStringLiteral("label1"));
    m_label1->setGeometry(10, 10, panelWidth - 20, 18);
    m_label1->setFont(platform::Fonts::system(16));

    m_label2 = new QLabel(m_questionView);
    m_label2->setObjectName(QStringLiteral("label2"));
    // bottom() is the last row inside a rectangle, hence the + 1 before the gap of 10. The first
    // label covers 10 to 27, so this one starts at 38.
    m_label2->setGeometry(10, m_label1->geometry().bottom() + 1 + 10, panelWidth - 20, 17);
    m_label2->setFont(platform::Fonts::system(15));
    m_label2->setWordWrap(true);
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_selectionTableview = new platform::TableView(m_questionView);
    m_selectionTableview->setObjectName(QStringLiteral("selectionTableview"));
    // The second label ends at 54, so the table starts at 58 and, being 160 high, reaches 218.
    m_selectionTableview->setGeometry(10, m_label2->geometry().bottom() + 1 + 3, m_label2->width(), 160);
    m_selectionTableview->setBackgroundColor(Qt::transparent);
    fitQuestionPanel();
}

void BGScrollView::fitQuestionPanel()
{
    const int tableBottom = m_selectionTableview->geometry().bottom() + 1;
    // Grows the panel when fewer than 25 remain under the table, and then leaves 40. The initial
    // table ends at 218, and 218 + 25 is over 235, so the panel becomes 258 high. An end of 210 or
    // less leaves the current height alone; it is not set back to 235. Call it again after moving
    // or resizing the table.
    if (tableBottom + 25 > kScrollPanelHeight)
        m_questionView->resize(m_questionView->width(), tableBottom + 40);
}

void BGScrollView::initButtons()
{
    m_lookAnswerButton = pictureButton(QStringLiteral("查看答案"), QStringLiteral("LookAnswer01"),
                                       QStringLiteral("LookAnswer02"), 12, m_questionView);
    m_lookAnswerButton->setObjectName(QStringLiteral("lookAnswerButton"));
    platform::ViewTag::setTag(m_lookAnswerButton, LookAnswerTag);
    // Hidden and given no geometry here, so it has to be placed before it is shown.
    m_lookAnswerButton->hide();

    // The buttons and notes are placed relative to this strip, so they all move along when
    // animationBlock() changes its geometry.
    m_buttonsView = new QWidget(contentView());
    m_buttonsView->setObjectName(QStringLiteral("buttonsView"));
    m_logoInAndAnswerButton = pictureButton(QStringLiteral("登录并答题"), QStringLiteral("LogoInAndAnswer01@2x"),
                                            QStringLiteral("LogoInAndAnswer02@2x"), 14, m_buttonsView);
    m_logoInAndAnswerButton->setObjectName(QStringLiteral("logoInAndAnswerButton"));
    platform::ViewTag::setTag(m_logoInAndAnswerButton, LogoInAndAnswerTag);
    m_logoInAndAnswerButton->setGeometry(51, 5, 90, 28);
    m_anonymousAnswerButton = pictureButton(QStringLiteral("匿名答题"), QStringLiteral("AnonymousAnswer01"),
                                            QStringLiteral("AnonymousAnswer02"), 14, m_buttonsView);
    m_anonymousAnswerButton->setObjectName(QStringLiteral("anonymousAnswerButton"));
    platform::ViewTag::setTag(m_anonymousAnswerButton, AnonymousAnswerTag);
}

void BGScrollView::initLabels()
{
    const QFont font = platform::Fonts::system(12);
    const QString join = QStringLiteral("亲，还不是会员吗？赶快加入我们吧！");
    m_joinLabel = note(join, QStringLiteral("color:%1;").arg(colour(78, 133, 238)), m_buttonsView);
    // The lines are as high as the font draws them (12 points would cut the glyphs' feet).
    const int lineHeight = std::max(12, stringWidth(join, font).height());
    // The login button ends at 33, so the line starts at 55. The width is that of the measured
    // text, which lets the register button follow directly after it.
    m_joinLabel->setGeometry(12, m_logoInAndAnswerButton->geometry().bottom() + 1 + 22, stringWidth(join, font).width(), lineHeight);

    m_registButton = new QPushButton(QStringLiteral("点击注册"), m_buttonsView);
    m_registButton->setObjectName(QStringLiteral("registButton"));
    platform::ViewTag::setTag(m_registButton, RegistTag);
    // Starts one pixel after the join text, so the two read as one line.
    m_registButton->setGeometry(m_joinLabel->geometry().right() + 1 + 1, m_joinLabel->y(), 50, 14);
    // A copy, so that the underline does not reach the notes measured with the plain font below.
    QFont underlined = font;
    underlined.setUnderline(true);
    m_registButton->setFont(underlined);
    m_registButton->setFlat(true);
    m_registButton->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;color:%1;}").arg(colour(253, 101, 12)));

    const QString first = QStringLiteral("1、登陆账号答题，将获得双倍积分。");
    // Measured on the first note and used for both, so the second, shorter one fits as well.
    const int noteWidth = stringWidth(first, font).width();
    const QString grey = QStringLiteral("color:%1;").arg(colour(120, 120, 120));
    QLabel *one = note(first, grey, m_buttonsView);
    one->setGeometry(12, m_joinLabel->geometry().bottom() + 1 + 10, noteWidth, lineHeight);
    QLabel *two = note(QStringLiteral("2、匿名答题，将不获积分。"), grey, m_buttonsView);
    two->setGeometry(12, one->geometry().bottom() + 1 + 4, noteWidth, lineHeight);
}

void BGScrollView::setLogInButtonTitle(const QString &title) { m_logoInAndAnswerButton->setText(title); }

void BGScrollView::answerView(const QString &analysis, const QString &correctAnswer)
{
    const int w = width();
    const QFont font = platform::Fonts::system(15);
    // Measured with the same font and the same width, w - 10, as the analysis label below. If one
    // changes, the other has to follow, or the wrapped text no longer matches its height.
    const int a = calculateHeightWithString(analysis, font, w - 10).height();
    // The top of the second label serves as the height added to the analysis text, so moving that
    // label also changes the size of this view.
    const int t = m_label2->y();
    const int panelBottom = m_questionView->geometry().bottom() + 1;

    m_answerAnalysisView = new QWidget(contentView());
    m_answerAnalysisView->setObjectName(QStringLiteral("answerAnalysisView"));
    m_answerAnalysisView->setStyleSheet(QStringLiteral("#answerAnalysisView{background:%1;}").arg(colour(250, 250, 240)));
    m_answerAnalysisView->setAttribute(Qt::WA_StyledBackground, true);

    auto *image = new QLabel(m_answerAnalysisView);
    image->setGeometry(0, 0, 95, 22);
    image->setPixmap(platform::Images::named(QStringLiteral("AnswerImg@2x.png")));
    image->setScaledContents(true);
    auto *caption = new QLabel(QStringLiteral("正确答案"), image);
    caption->setGeometry(10, 0, 60, 20);
    caption->setFont(font);
    caption->setStyleSheet(QStringLiteral("color:white;"));

    m_answerLabel = new QLabel(correctAnswer, m_answerAnalysisView);
    m_answerLabel->setObjectName(QStringLiteral("answerLabel"));
    m_answerLabel->setGeometry(5, image->geometry().bottom() + 1 + 2, w - 10, 16);
    m_answerLabel->setFont(font);
    m_answerLabel->setStyleSheet(QStringLiteral("color:black;"));
    m_answerStringLabel = new QLabel(analysis, m_answerAnalysisView);
    m_answerStringLabel->setObjectName(QStringLiteral("answerStringLabel"));
    m_answerStringLabel->setGeometry(5, m_answerLabel->geometry().bottom() + 1, w - 10, a + 1);
    m_answerStringLabel->setFont(font);
    m_answerStringLabel->setStyleSheet(QStringLiteral("color:black;"));
    m_answerStringLabel->setWordWrap(true);
    m_answerStringLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Starts lower than its final place by its own height and then slides up. With t = 38 and a =
    // 54 the view is 92 high; a panel ending at 261 makes it start at 358 and stop at 266.
    m_answerAnalysisView->setGeometry(0, panelBottom + 5 + t + a, w, t + a);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_answerAnalysisView->show();
    platform::Animation::move(m_answerAnalysisView, QPoint(0, panelBottom + 5), 500);
}

void BGScrollView::animationBlock()
{
    const int panelBottom = m_questionView->geometry().bottom() + 1;
    // Places the strip 15 below the panel over the full width; with a panel ending at 261 it goes
    // to 276. The target is computed once, so a later change of the panel's height does not move
    // it.
    platform::Animation::run({{m_buttonsView, "geometry", QRect(0, panelBottom + 15, width(), 120)}}, 1000, this);
    setLogInButtonTitle(QStringLiteral("提交答案"));
}

void BGScrollView::alertString(const QString &text)
{
    // While a toast is up, further calls are ignored, not queued. Without a parent there is
    // nothing to hang the toast on, so nothing is shown.
    if (m_label || !parentWidget())
        return;
    const QSize screen = parentWidget()->window()->size();
    const int w = screen.width();
    const int h = screen.height();
    // The label and its shadow fade together, in one effect: an effect inside another
    // effect's widget is drawn without a painter.
    auto *holder = new QWidget(parentWidget());
    holder->setObjectName(QStringLiteral("dailyToastHolder"));
    // The holder is 10 larger than the label on all sides, which leaves room for the blur radius
    // of 10. In a window of 320 by 480 it sits at (90, 320), which puts the label at (100, 330),
    // centred across.
    holder->setGeometry((w - 120) / 2 - 10, h - 150 - 10, 140, 45);
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only a null string gets the default text; one that is empty but not null is shown as it is.
    m_label = new QLabel(text.isNull() ? QStringLiteral("请选择答案") : text, holder);
    m_label->setObjectName(QStringLiteral("dailyToast"));
    m_label->setGeometry(10, 10, 120, 25);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(platform::Fonts::system(12));
    m_label->setStyleSheet(QStringLiteral("background:black;color:white;"));
    auto *fade = new platform::FadingShadowEffect(m_label);
    fade->setColor(QColor(0, 0, 0, 204));
    fade->setOffset(0, 0);
    fade->setBlurRadius(10);
    // The label takes ownership of the effect, so both go when the holder is deleted.
    m_label->setGraphicsEffect(fade);
    holder->show();
    holder->raise();
    // The toast fades over its whole length and goes when the clock says the length is
    // over, so it lasts as long in a test whose animations are instant.
    QPointer<QWidget> toast = holder;
    platform::Animation::run({{fade, "opacity", 0.0}}, kToastMs, holder);
    platform::Scheduler::instance().after(kToastMs, this, [this, toast] {
        if (toast)
            toast->deleteLater();
        // Clearing the member opens the guard at the top for the next toast. It happens even if
        // the holder has already gone.
        m_label = nullptr;
    });
}

QSize BGScrollView::stringWidth(const QString &text, const QFont &font)
{
    // Measures without wrapping, within limits too large to matter, and returns the height along
    // with the width; initLabels() uses both.
    return platform::TextMetrics::size(text, font, QSize(INT_MAX / 4, INT_MAX / 4), false);
}

QRect BGScrollView::calculateHeightWithString(const QString &text, const QFont &font, int labelWidth)
{
    // Wraps at labelWidth and leaves the height practically unlimited. The rectangle starts at (0,
    // 0), so only its size carries information.
    return QRect(QPoint(0, 0), platform::TextMetrics::size(text, font, QSize(labelWidth, INT_MAX / 4), true));
}
