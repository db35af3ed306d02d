/*
 * Builds a full-screen shade with a centred box of three caption-and-value rows and two buttons,
 * then passes the taps on. The constructor makes every widget once at fixed positions, so it must
 * know the screen size first; setModel later rewrites just the three value labels. Each tap asks
 * delegate() afresh, so an owner destroyed while the prompt is up is noticed at the moment of the
 * tap.
 */
#include "payment/BuyTipsAlertView.h"

#include "model/ColumnModel.h"
#include "model/JsonValue.h"

#include "platform/app/Application.h"
#include "platform/ui/Fonts.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>

namespace {
// The rows and buttons are placed by hand within these sizes: rows start at 52, 82 and 112 and end
// at 142, the buttons run from 164 to 200. A taller row or another row eats into the 22 points
// between them.
constexpr int kBoxWidth = 260;
constexpr int kBoxHeight = 220;
constexpr int kTipsCaptionWidth = 80;
constexpr int kTipsRowHeight = 30;

// The value takes what the caption and two 20-point margins leave: 260 - 40 - 80 = 140, from x 100
// to 240. The box owns both labels; the caller keeps just the value label, to fill it later.
QLabel *captionedRow(QWidget *box, const QString &caption, const QString &valueName, int y)
{
    auto *label = new QLabel(caption, box);
    label->setGeometry(20, y, kTipsCaptionWidth, kTipsRowHeight);
    auto *value = new QLabel(box);
    value->setObjectName(valueName);
    value->setGeometry(20 + kTipsCaptionWidth, y, kBoxWidth - 40 - kTipsCaptionWidth, kTipsRowHeight);
    return value;
}
} // namespace

BuyTipsAlertView::BuyTipsAlertView()
{
    setObjectName(QStringLiteral("BuyTipsAlertView"));
    const int w = platform::Application::sharedApplication().screenSize().width();
    const int h = platform::Application::sharedApplication().screenSize().height();
    setGeometry(0, 0, w, h);

    m_backgroundView = new QWidget(this);
    m_backgroundView->setObjectName(QStringLiteral("backgroundView"));
    m_backgroundView->setGeometry(rect());
    m_backgroundView->setAttribute(Qt::WA_StyledBackground);
    m_backgroundView->setStyleSheet(QStringLiteral("#backgroundView { background: black; }"));
    // The opacity effect also covers a widget's children, so it sits on the shade alone. The box
    // is a sibling made afterwards, which keeps it opaque and stacked on top.
    auto *shade = new QGraphicsOpacityEffect(m_backgroundView);
    shade->setOpacity(0.8);
    m_backgroundView->setGraphicsEffect(shade);

    m_tipsView = new QWidget(this);
    m_tipsView->setObjectName(QStringLiteral("tipsView"));
    m_tipsView->setGeometry((w - kBoxWidth) / 2, (h - kBoxHeight) / 2, kBoxWidth, kBoxHeight);
    // The id selector in the sheet below confines the border to the box; without it the labels and
    // buttons inside would inherit a border too.
    m_tipsView->setAttribute(Qt::WA_StyledBackground);
    // Rounded by 15 with a 1-point border in the default (black) colour; the content sits
    // inside the rounding, so nothing shows past the corners.
    m_tipsView->setStyleSheet(
        QStringLiteral("#tipsView { background: white; border: 1px solid black; border-radius: 15px; }"));

    auto *title = new QLabel(QStringLiteral("购买提示"), m_tipsView);
    title->setFont(platform::Fonts::bold(17));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 12, kBoxWidth, kTipsRowHeight);
    m_buyItemName = captionedRow(m_tipsView, QStringLiteral("购买项目："), QStringLiteral("buyItemName"), 52);
    m_costScore = captionedRow(m_tipsView, QStringLiteral("所需积分："), QStringLiteral("costScore"), 52 + kTipsRowHeight);
    m_ownScore = captionedRow(m_tipsView, QStringLiteral("我的积分："), QStringLiteral("ownScore"), 52 + 2 * kTipsRowHeight);

    // Two margins and the gap between the buttons take 20 each, so both are 100 wide: cancel spans
    // 20 to 120, buy 140 to 240.
    const int buttonWidth = (kBoxWidth - 60) / 2;
    auto *cancel = new QPushButton(QStringLiteral("取消"), m_tipsView);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setGeometry(20, kBoxHeight - 56, buttonWidth, 36);
    connect(cancel, &QPushButton::clicked, this, [this, cancel] { clickCancel(cancel); });
    auto *buy = new QPushButton(QStringLiteral("购买"), m_tipsView);
    buy->setObjectName(QStringLiteral("buyButton"));
    buy->setGeometry(kBoxWidth - 20 - buttonWidth, kBoxHeight - 56, buttonWidth, 36);
    connect(buy, &QPushButton::clicked, this, [this, buy] { clickBuy(buy); });
}

BuyTipsAlertViewDelegate *BuyTipsAlertView::delegate() const { return m_delegateObject ? m_delegate : nullptr; }

void BuyTipsAlertView::setDelegate(BuyTipsAlertViewDelegate *delegate)
{
    // The delegate interface does not derive from QObject, so the cast looks for a QObject base in
    // the same object. Passing null clears both pointers.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegate = m_delegateObject ? delegate : nullptr;
}

void BuyTipsAlertView::setModel(const std::shared_ptr<ColumnModel> &model)
{
    // Without a model the labels keep their earlier texts.
    if (!model)
        return;
    m_buyItemName->setText(JsonValue::text(model->itemName()));
    m_costScore->setText(JsonValue::text(model->INTEGRAL()));
    m_ownScore->setText(JsonValue::text(model->userScore()));
    updateGeometry();
    update();
}

void BuyTipsAlertView::clickBuy(QAbstractButton *sender)
{
    if (BuyTipsAlertViewDelegate *d = delegate())
        d->clickBuyButton(sender);
}

void BuyTipsAlertView::clickCancel(QAbstractButton *)
{
    if (BuyTipsAlertViewDelegate *d = delegate())
        d->clickCancelWithSelf(this);
}
