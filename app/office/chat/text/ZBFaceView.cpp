/*
 * Lays out one page of face buttons and turns a click on one of them into a report to the
 * delegate. The constructor stores in each button's tag what the button stands for, and faceClick
 * works from that tag alone, going from tag to number to file name to face code. The delegate is a
 * plain pointer that is not owned here, so it must be reset before its object goes away.
 */
#include "office/chat/text/ZBFaceView.h"

#include "office/chat/text/FaceTable.h"
#include "office/chat/text/ZBFaceViewDelegate.h"

#include "platform/ui/Images.h"
#include "platform/ui/ViewTag.h"

#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPushButton>

namespace {

// The first frame of a face's picture, as the button's still background.
QPixmap faceStill(const QString &fileName)
{
    QImageReader reader(platform::Images::resourcePath(fileName));
    return QPixmap::fromImage(reader.read());
}

} // namespace

ZBFaceView::ZBFaceView(const QRect &frame, qint64 indexPath, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    const qreal w = frame.width();
    const qreal h = frame.height();
    const int count = kRows * kColumns;
    for (int j = 0; j < count; ++j) {
        const int r = j / kColumns;
        const int k = j % kColumns;
        // 168 is the width of the 7 buttons and 40 the two side margins; the 6 gaps share the
        // rest. At a width of 320 the last button starts at 144 + 20 + 112 = 276 and ends at 300.
        const qreal x = k * kButtonSize + 20 + k * (w - 168 - 40) / 6;
        const qreal y = r * kButtonSize + 5 + r * (h - 10 - 96) / 3;
        auto *button = new QPushButton(this);
        button->setGeometry(QRectF(x, y, kButtonSize, kButtonSize).toRect());
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(kButtonSize, kButtonSize));
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
        int tag = kDeleteTag;
        if (j == count - 1) {
            button->setIcon(QIcon(platform::Images::named(QStringLiteral("DeleteEmoticonBtn_ios7@2x.png"))));
            button->setObjectName(QStringLiteral("faceDelete"));
        } else {
            // The step is 27, not 28, because the last button deletes: on page 1, button 0 is face
            // 27 with tag 1026.
            const qint64 m = 27 * indexPath + j;
            tag = int(m + kTagBase);
            const QString file = FaceTable::fileName(int(m));
            button->setIcon(QIcon(faceStill(file)));
            button->setObjectName(QStringLiteral("face:") + file);
        }
        platform::ViewTag::setTag(button, tag);
        connect(button, &QPushButton::clicked, this, [this, button] { faceClick(button); });
        m_buttons.append(button);
    }
}

int ZBFaceView::tagOf(const QPushButton *button) { return platform::ViewTag::tag(button); }

void ZBFaceView::faceClick(QPushButton *button)
{
    if (!m_delegate || !m_delegate->respondsToDidSelecteFace())
        return;
    const int tag = tagOf(button);
    if (tag == kDeleteTag) {
        m_delegate->didSelecteFace(QString(), true);
        return;
    }
    // A picture missing from the table gives an empty code, which is still reported.
    const QString file = FaceTable::fileName(tag - kTagBase);
    m_delegate->didSelecteFace(FaceTable::codeForFileName(FaceTable::load(), file), false);
}
