// Draws the application's bundle images (simple shapes and characters) into
// resources/images. Run by resources/draw-images; the pictures are committed, so a build
// does not need it.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {
QString g_dir;

QFont cjk(int px, bool bold = true)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

void save(const QImage &img, const QString &name) { img.save(g_dir + QLatin1Char('/') + name); }

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A rounded tile in a colour with a character in white.
void tile(const QString &name, const QColor &color, const QString &glyph, int size = 80)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, color.lighter(115));
    g.setColorAt(1, color.darker(110));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 5.0, size / 5.0);
    p.setPen(Qt::white);
    p.setFont(cjk(glyph.size() > 1 ? size * 3 / 10 : size / 2));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    save(img, name);
}

void chevron(const QString &name, const QColor &color)
{
    QImage img = canvas(88, 88);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(50, 24), QPointF(30, 44), QPointF(50, 64)}));
    save(img, name);
}

void glyphIcon(const QString &name, const QColor &color, const QString &glyph, int size = 88)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color);
    p.setFont(cjk(size * 4 / 10));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    save(img, name);
}

void homeIcon(const QString &name, const QColor &color)
{
    QImage img = canvas(88, 88);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 6, Qt::SolidLine, Qt::RoundCap));
    for (int y : {30, 44, 58})
        p.drawLine(26, y, 62, y);
    save(img, name);
}

void userIcon(const QString &name, const QColor &color)
{
    QImage img = canvas(88, 88);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(44, 34), 10, 10);
    QPainterPath body;
    body.moveTo(24, 66);
    body.cubicTo(26, 46, 62, 46, 64, 66);
    body.closeSubpath();
    p.drawPath(body);
    save(img, name);
}

void roundMark(const QString &name, const QColor &color, const QString &glyph)
{
    QImage img = canvas(74, 74);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(6, 6, 62, 62));
    p.setPen(QPen(color, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (glyph == QLatin1String("ok")) {
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(22, 38), QPointF(33, 49), QPointF(53, 27)}));
    } else {
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(25, 25, 49, 49);
        p.drawLine(49, 25, 25, 49);
    }
    save(img, name);
}
// A transparent picture of w x h drawn by the function, antialiased.
void drawn(const QString &name, int w, int h, const std::function<void(QPainter &)> &draw)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    save(img, name);
}

// A white line icon of the right menu, 40 x 40.
void lineIcon(const QString &name, const std::function<void(QPainter &)> &draw)
{
    drawn(name, 40, 40, [&](QPainter &p) {
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        draw(p);
    });
}

void rightMenuIcons()
{
    lineIcon(QStringLiteral("loginOut.png"), [](QPainter &p) { // a power sign
        p.drawArc(QRectF(8, 9, 24, 24), 120 * 16, 300 * 16);
        p.drawLine(QPointF(20, 5), QPointF(20, 19));
    });
    lineIcon(QStringLiteral("push.png"), [](QPainter &p) { // a bell
        QPainterPath bell;
        bell.moveTo(9, 29);
        bell.lineTo(31, 29);
        bell.cubicTo(27, 25, 29, 20, 28, 16);
        bell.cubicTo(27, 9, 13, 9, 12, 16);
        bell.cubicTo(11, 20, 13, 25, 9, 29);
        p.drawPath(bell);
        p.drawArc(QRectF(16, 29, 8, 6), 180 * 16, 180 * 16);
    });
    lineIcon(QStringLiteral("location.png"), [](QPainter &p) { // a map pin
        QPainterPath pin;
        pin.moveTo(20, 35);
        pin.cubicTo(12, 25, 9, 20, 9, 15);
        pin.arcTo(QRectF(9, 4, 22, 22), 180, -180);
        pin.cubicTo(31, 20, 28, 25, 20, 35);
        p.drawPath(pin);
        p.drawEllipse(QPointF(20, 15), 4, 4);
    });
    lineIcon(QStringLiteral("feedBack.png"), [](QPainter &p) { // a speech bubble with lines
        p.drawRoundedRect(QRectF(6, 7, 28, 20), 4, 4);
        p.drawPolyline(QPolygonF({QPointF(13, 27), QPointF(12, 34), QPointF(20, 27)}));
        p.drawLine(QPointF(12, 14), QPointF(28, 14));
        p.drawLine(QPointF(12, 20), QPointF(23, 20));
    });
    lineIcon(QStringLiteral("clearCache.png"), [](QPainter &p) { // a bin
        p.drawLine(QPointF(8, 11), QPointF(32, 11));
        p.drawPolyline(QPolygonF({QPointF(16, 11), QPointF(16, 6), QPointF(24, 6), QPointF(24, 11)}));
        p.drawPolyline(QPolygonF({QPointF(11, 11), QPointF(13, 34), QPointF(27, 34), QPointF(29, 11)}));
        p.drawLine(QPointF(17, 17), QPointF(17, 28));
        p.drawLine(QPointF(23, 17), QPointF(23, 28));
    });
}

// A rounded rectangle filling a picture, with a pen (none when its width is 0).
void roundedFill(const QString &name, int w, int h, qreal radius, const QColor &fill, const QColor &pen, qreal penWidth)
{
    drawn(name, w, h, [&](QPainter &p) {
        p.setPen(penWidth > 0 ? QPen(pen, penWidth) : QPen(Qt::NoPen));
        p.setBrush(fill);
        const qreal inset = penWidth / 2;
        p.drawRoundedRect(QRectF(inset, inset, w - penWidth, h - penWidth), radius, radius);
    });
}

// The personal centre: its edit button, row icons, the arrow of the password row and the
// membership badge's two caps and middle.
void personalCentre()
{
    drawn(QStringLiteral("setting.png"), 88, 88, [](QPainter &p) { // a pencil on the red title bar
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(QPolygonF({QPointF(30, 58), QPointF(54, 34), QPointF(60, 40), QPointF(36, 64), QPointF(28, 66)}));
        p.drawLine(QPointF(49, 39), QPointF(55, 45));
    });
    const QColor blue(52, 132, 219), green(71, 188, 99), orange(243, 146, 45), red(226, 73, 60),
        purple(142, 90, 199), teal(38, 166, 154), pink(233, 99, 143), indigo(70, 96, 190);
    tile(QStringLiteral("用户名副本.png"), blue, QStringLiteral("名"), 60);
    tile(QStringLiteral("用户编码副本.png"), teal, QStringLiteral("码"), 60);
    tile(QStringLiteral("修改密码.png"), red, QStringLiteral("密"), 60);
    tile(QStringLiteral("积分副本.png"), orange, QStringLiteral("分"), 60);
    tile(QStringLiteral("学校名称副本.png"), green, QStringLiteral("校"), 60);
    tile(QStringLiteral("入学时间副本.png"), indigo, QStringLiteral("年"), 60);
    tile(QStringLiteral("出生日期副本.png"), pink, QStringLiteral("生"), 60);
    tile(QStringLiteral("电话副本.png"), purple, QStringLiteral("话"), 60);
    drawn(QStringLiteral("右图标.png"), 30, 30, [](QPainter &p) {
        p.setPen(QPen(QColor(180, 180, 180), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(20, 15), QPointF(11, 24)}));
    });
    // The badge: gold, its caps round; the middle is a tile the badge repeats, 20 high.
    const QColor gold(232, 178, 58);
    for (const bool left : {true, false})
        drawn(left ? QStringLiteral("左.png") : QStringLiteral("右.png"), 18, 40, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(gold);
            p.drawEllipse(QRectF(left ? 0 : -18, 0, 36, 40));
        });
    QImage middle(4, 20, QImage::Format_ARGB32_Premultiplied);
    middle.fill(gold);
    save(middle, QStringLiteral("中.png"));
}

// The login's remember box, ticked and clear.
void rememberBox()
{
    const QColor blue(42, 142, 224);
    for (const bool ticked : {true, false})
        drawn(ticked ? QStringLiteral("打勾.png") : QStringLiteral("未打勾.png"), 44, 44, [&](QPainter &p) {
            p.setPen(QPen(ticked ? blue : QColor(160, 160, 160), 3));
            p.setBrush(ticked ? blue : QColor(Qt::white));
            p.drawRoundedRect(QRectF(4, 4, 36, 36), 7, 7);
            if (ticked) {
                p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(QPolygonF({QPointF(12, 23), QPointF(19, 30), QPointF(32, 15)}));
            }
        });
}

// The advice board's header: the name line's backdrop, the topic's bubble, the advice icon,
// the input's frame and the send button; drawn at twice the size they show at.
void adviceHeader()
{
    roundedFill(QStringLiteral("round.png"), 340, 40, 20, QColor(0, 0, 0, 28), Qt::transparent, 0);
    roundedFill(QStringLiteral("pubBG.png"), 500, 90, 10, Qt::white, QColor(214, 214, 214), 2);
    roundedFill(QStringLiteral("inField.png"), 592, 190, 10, Qt::white, QColor(200, 200, 200), 2);
    roundedFill(QStringLiteral("sendButton.png"), 100, 42, 8, QColor(42, 142, 224), Qt::transparent, 0);
    drawn(QStringLiteral("advice.png"), 76, 76, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(243, 146, 45));
        p.drawEllipse(QRectF(2, 2, 72, 72));
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(18, 20, 40, 28), 6, 6);
        p.drawPolyline(QPolygonF({QPointF(28, 48), QPointF(26, 58), QPointF(38, 48)}));
    });
}

// The organisation join's title-bar button.
void joinButton()
{
    drawn(QStringLiteral("申请入组.png"), 100, 40, [](QPainter &p) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1, 1, 98, 38), 8, 8);
        p.setFont(cjk(22, false));
        p.drawText(QRect(0, 0, 100, 40), Qt::AlignCenter, QStringLiteral("申请"));
    });
}

// The quick-broadcast pages: a picture's placeholder, a block's card, the praise hearts and
// the reader mark.
void quickBroadcast()
{
    drawn(QStringLiteral("主图大1.png"), 160, 120, [](QPainter &p) {
        p.fillRect(QRect(0, 0, 160, 120), QColor(228, 228, 228));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 200, 200));
        // A landscape: a sun and two hills.
        p.drawEllipse(QPointF(118, 36), 12, 12);
        p.drawPolygon(QPolygonF({QPointF(0, 120), QPointF(50, 60), QPointF(85, 95), QPointF(110, 75), QPointF(160, 120)}));
    });
    roundedFill(QStringLiteral("今日特别推荐.png"), 40, 40, 8, Qt::white, QColor(220, 220, 220), 1);
    for (const bool filled : {false, true})
        drawn(filled ? QStringLiteral("news_praise_ok.png") : QStringLiteral("news_praise.png"), 44, 44, [&](QPainter &p) {
            const QColor red(220, 60, 60);
            p.setPen(QPen(filled ? red : QColor(120, 120, 120), 2));
            p.setBrush(filled ? red : QColor(Qt::transparent));
            QPainterPath heart;
            heart.moveTo(22, 34);
            heart.cubicTo(6, 24, 8, 10, 16, 10);
            heart.cubicTo(20, 10, 22, 14, 22, 16);
            heart.cubicTo(22, 14, 24, 10, 28, 10);
            heart.cubicTo(36, 10, 38, 24, 22, 34);
            p.drawPath(heart);
        });
    drawn(QStringLiteral("personblack.png"), 44, 44, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(22, 16), 6, 6);
        p.drawChord(QRectF(11, 24, 22, 20), 0, 180 * 16);
    });
}

// The office mail's pictures: the inbox's menu button and pop-up, the edit bar, the row
// marks, the category pictures and the detail's collected mark.
void mailImages()
{
    glyphIcon(QStringLiteral("功能.png"), Qt::white, QStringLiteral("＋"));
    {
        QImage img = canvas(260, 400);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(50, 50, 50, 235));
        p.setPen(Qt::NoPen);
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 18, 260, 382), 12, 12);
        path.moveTo(210, 18);
        path.lineTo(226, 0);
        path.lineTo(242, 18);
        p.drawPath(path.simplified());
        save(img, QStringLiteral("点击框-背景.png"));
    }
    {
        QImage img(640, 98, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        QLinearGradient g(0, 0, 0, 98);
        g.setColorAt(0, QColor(70, 70, 70));
        g.setColorAt(1, QColor(40, 40, 40));
        p.fillRect(img.rect(), g);
        save(img, QStringLiteral("bottombar_bg.png"));
    }
    const struct {
        const char *name;
        const char *text;
    } editButtons[] = {{"selectall", "全选"}, {"delete", "删除"}, {"cancel", "取消"}};
    for (const auto &b : editButtons) {
        for (const bool lit : {false, true}) {
            QImage img = canvas(180, 60);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(lit ? QColor(243, 146, 45) : QColor(235, 235, 235));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(1, 1, 178, 58), 10, 10);
            p.setPen(lit ? Qt::white : QColor(60, 60, 60));
            p.setFont(cjk(26));
            p.drawText(img.rect(), Qt::AlignCenter, QString::fromUtf8(b.text));
            save(img, QStringLiteral("%1_%2.png").arg(QLatin1String(b.name), lit ? QStringLiteral("hilight") : QStringLiteral("normal")));
        }
    }
    const QColor red(226, 73, 60), blue(52, 132, 219), green(71, 188, 99), purple(142, 90, 199), grey(120, 130, 140);
    tile(QStringLiteral("通知.png"), red, QStringLiteral("通"), 64);
    tile(QStringLiteral("公文.png"), blue, QStringLiteral("文"), 64);
    tile(QStringLiteral("会议.png"), green, QStringLiteral("会"), 64);
    tile(QStringLiteral("其他.png"), purple, QStringLiteral("他"), 64);
    tile(QStringLiteral("文件.png"), grey, QStringLiteral("件"), 64);
    {
        QImage img = canvas(16, 16);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(52, 132, 219));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(2, 2, 12, 12));
        save(img, QStringLiteral("未读.png"));
    }
    glyphIcon(QStringLiteral("附件.png"), grey, QStringLiteral("附"), 32);
    glyphIcon(QStringLiteral("收件.png"), green, QStringLiteral("收"), 32);
    glyphIcon(QStringLiteral("发件.png"), blue, QStringLiteral("发"), 32);
    for (const bool chosen : {false, true}) {
        QImage img = canvas(44, 44);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(chosen ? QColor(243, 146, 45) : QColor(170, 170, 170), 3));
        p.setBrush(chosen ? QColor(243, 146, 45) : QColor(Qt::transparent));
        p.drawEllipse(QRectF(6, 6, 32, 32));
        if (chosen) {
            p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(14, 22), QPointF(20, 28), QPointF(31, 16)}));
        }
        save(img, chosen ? QStringLiteral("选中.png") : QStringLiteral("未选中.png"));
    }
    // The recipient tree: the chosen marks of sections and members, the open and closed arrows, the confirm button.
    for (const bool chosen : {false, true}) {
        QImage img = canvas(44, 44);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(chosen ? QColor(52, 132, 219) : QColor(170, 170, 170), 3));
        p.setBrush(chosen ? QColor(52, 132, 219) : QColor(Qt::transparent));
        p.drawRoundedRect(QRectF(7, 7, 30, 30), 5, 5);
        if (chosen) {
            p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(14, 22), QPointF(20, 28), QPointF(31, 16)}));
        }
        save(img, chosen ? QStringLiteral("user_select.png") : QStringLiteral("user_unselect.png"));
    }
    for (const bool down : {false, true}) {
        QImage img = canvas(32, 32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(120, 130, 140), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(down ? QPolygonF({QPointF(8, 12), QPointF(16, 20), QPointF(24, 12)})
                            : QPolygonF({QPointF(12, 8), QPointF(20, 16), QPointF(12, 24)}));
        save(img, down ? QStringLiteral("arrow_down.png") : QStringLiteral("arrow_right.png"));
    }
    // The compose screen: the send button and the category drop-down button (closed, open).
    glyphIcon(QStringLiteral("sendMessage_normal.png"), Qt::white, QStringLiteral("发送"), 80);
    for (const bool open : {false, true}) {
        QImage img = canvas(240, 60);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(open ? QColor(243, 146, 45) : QColor(190, 190, 190), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1, 1, 238, 58), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(open ? QColor(243, 146, 45) : QColor(150, 150, 150));
        p.drawPolygon(open ? QPolygonF({QPointF(204, 36), QPointF(224, 36), QPointF(214, 24)})
                           : QPolygonF({QPointF(204, 24), QPointF(224, 24), QPointF(214, 36)}));
        save(img, open ? QStringLiteral("类型副本.png") : QStringLiteral("类型副本2.png"));
    }
    glyphIcon(QStringLiteral("adduser_normal.png"), Qt::white, QStringLiteral("确定"), 80);
    glyphIcon(QStringLiteral("adduser_pressed.png"), QColor(255, 220, 200), QStringLiteral("确定"), 80);
    glyphIcon(QStringLiteral("收藏.png"), QColor(243, 146, 45), QStringLiteral("★"), 44);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/images");
    QDir().mkpath(g_dir);

    const QColor red(226, 73, 60), orange(243, 146, 45), green(71, 188, 99), blue(52, 132, 219),
        purple(142, 90, 199), teal(38, 166, 154), pink(233, 99, 143), brown(166, 121, 82),
        indigo(70, 96, 190), cyan(33, 170, 210), grey(120, 130, 140);
    tile(QStringLiteral("快播.png"), red, QStringLiteral("播"));
    tile(QStringLiteral("每日一题.png"), orange, QStringLiteral("题"));
    tile(QStringLiteral("活动.png"), pink, QStringLiteral("答"));
    tile(QStringLiteral("文.png"), purple, QStringLiteral("文"));
    tile(QStringLiteral("图书商城.png"), brown, QStringLiteral("书"));
    tile(QStringLiteral("识字大卡.png"), teal, QStringLiteral("字"));
    tile(QStringLiteral("看图识字.png"), cyan, QStringLiteral("图"));
    tile(QStringLiteral("图书畅听.png"), green, QStringLiteral("听"));
    tile(QStringLiteral("oa办公.png"), indigo, QStringLiteral("办"));
    tile(QStringLiteral("芸课.png"), blue, QStringLiteral("课"));
    tile(QStringLiteral("应用.png"), grey, QStringLiteral("应"));
    tile(QStringLiteral("icon.png"), red, QStringLiteral("安澜"), 120);
    tile(QStringLiteral("图书商城icon.png"), brown, QStringLiteral("书"), 120);

    chevron(QStringLiteral("返回按钮.png"), Qt::white);
    chevron(QStringLiteral("返回按钮黑.png"), Qt::white);
    homeIcon(QStringLiteral("home.png"), Qt::white);
    userIcon(QStringLiteral("user.png"), Qt::white);
    glyphIcon(QStringLiteral("历史快播消息.png"), Qt::white, QStringLiteral("史"));

    {
        QImage img(640, 128, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        QLinearGradient g(0, 0, 0, 128);
        g.setColorAt(0, QColor(214, 58, 48));
        g.setColorAt(1, QColor(186, 38, 32));
        p.fillRect(img.rect(), g);
        save(img, QStringLiteral("title背景.png"));
    }
    {
        QImage img(640, 240, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 640, 240);
        g.setColorAt(0, QColor(214, 58, 48));
        g.setColorAt(1, QColor(243, 146, 45));
        p.fillRect(img.rect(), g);
        p.setBrush(QColor(255, 255, 255, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(560, 40), 120, 120);
        p.drawEllipse(QPointF(80, 230), 90, 90);
        p.setPen(Qt::white);
        p.setFont(cjk(64));
        p.drawText(QRect(0, 40, 640, 100), Qt::AlignCenter, QStringLiteral("禾木安澜"));
        p.setFont(cjk(28, false));
        p.drawText(QRect(0, 140, 640, 50), Qt::AlignCenter, QStringLiteral("校园安全预警与安全教育"));
        save(img, QStringLiteral("首页头图.png"));
    }
    {
        QImage img = canvas(20, 20);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 18, 18));
        save(img, QStringLiteral("红点.png"));
    }
    roundMark(QStringLiteral("success.png"), Qt::white, QStringLiteral("ok"));
    roundMark(QStringLiteral("error.png"), Qt::white, QStringLiteral("x"));

    glyphIcon(QStringLiteral("图书100.png"), Qt::white, QStringLiteral("听"), 100);
    glyphIcon(QStringLiteral("分类-100.png"), Qt::white, QStringLiteral("类"), 100);
    glyphIcon(QStringLiteral("我的-100.png"), Qt::white, QStringLiteral("我"), 100);
    glyphIcon(QStringLiteral("OA消息选中前.png"), QColor(146, 146, 146), QStringLiteral("信"), 48);
    glyphIcon(QStringLiteral("OA消息选中后.png"), QColor(255, 128, 0), QStringLiteral("信"), 48);
    glyphIcon(QStringLiteral("聊天选中前.png"), QColor(146, 146, 146), QStringLiteral("聊"), 48);
    glyphIcon(QStringLiteral("聊天选中后.png"), QColor(255, 128, 0), QStringLiteral("聊"), 48);
    glyphIcon(QStringLiteral("通讯录选中前.png"), QColor(146, 146, 146), QStringLiteral("通"), 48);
    glyphIcon(QStringLiteral("通讯录选中后.png"), QColor(255, 128, 0), QStringLiteral("通"), 48);
    mailImages();
    {
        QImage img = canvas(40, 26);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(214, 58, 48));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, 40, 26), 4, 4);
        save(img, QStringLiteral("tabselect.png"));
    }
    for (const auto &[name, color] : {std::pair{QStringLiteral("normal.png"), QColor(230, 230, 230)},
                                      std::pair{QStringLiteral("helight.png"), QColor(214, 58, 48)}}) {
        QImage img = canvas(20, 30);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, 20, 30), 5, 5);
        save(img, name);
    }
    rightMenuIcons();
    personalCentre();
    rememberBox();
    adviceHeader();
    joinButton();
    quickBroadcast();
    return 0;
}
