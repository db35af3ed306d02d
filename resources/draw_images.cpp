// Draws the application's bundle images (simple shapes and characters) into
// resources/images. Run by resources/draw-images; the pictures are committed, so a build
// does not need it.
#include "devserver/services/GifEncoder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRadialGradient>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <tuple>

namespace {
// The folder the pictures go to, without a closing slash: save() and faces() add the slash
// themselves. main sets it before the first picture is drawn, and an empty value would send the
// files to the root folder.
QString g_dir;

// The size is in pixels, not points, so lettering keeps its proportion to the picture whatever
// resolution the platform reports. Callers work the size out from the picture's own measures; bold
// is the default and the smaller words turn it off.
QFont cjk(int px, bool bold = true)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Writes a finished picture under g_dir. The file type follows from the name's suffix, which
// QImage::save reads when it is given no format; a name ending in ".jpg" takes the longer way
// below. The test is case-sensitive, so ".JPG" would not be flattened.
void save(const QImage &img, const QString &name)
{
    if (!name.endsWith(QLatin1String(".jpg"))) {
        img.save(g_dir + QLatin1Char('/') + name);
        return;
    }
    // JPEG keeps no transparency: the corners become white rather than black.
    QImage flat(img.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill must come before the drawing, which leaves
    // the transparent parts of the source as they were.
    flat.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is complete and the
    // image released before it is saved on the next line.
    QPainter(&flat).drawImage(0, 0, img);
    flat.save(g_dir + QLatin1Char('/') + name, "JPEG", 90);
}

// Gives a clear picture to draw on. The fill is needed because the QImage constructor leaves the
// pixels undefined, and whatever a drawing did not cover would otherwise show leftover memory.
// Pictures that paint their whole area make their QImage directly and skip this.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A rounded tile in a colour with a character in white.
void tile(const QString &name, const QColor &color, const QString &glyph, int size = 80)
{
    // The glyph, corners and shading are worked out from the size, so the same call serves a 40
    // pixel mark and a 120 pixel icon. Only the 2 pixel margin is fixed.
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs straight down: both ends have x = 0, and y goes from the top to the bottom
    // edge. The given colour itself appears between a slightly lighter top and a slightly darker
    // bottom.
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, color.lighter(115));
    g.setColorAt(1, color.darker(110));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // The margin of 2 on each side leaves 76 of 80 pixels for the tile. The corner radius is a
    // fifth of the full size, 16 for a tile of 80 and 12 for one of 60.
    p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 5.0, size / 5.0);
    p.setPen(Qt::white);
    // One character takes half the tile, 40 pixels of 80. Longer text drops to three tenths so
    // that it fits side by side: two characters on a tile of 120 are 36 pixels each, about 72
    // across. The length counts UTF-16 units, so a character outside the basic plane would count
    // as two.
    p.setFont(cjk(glyph.size() > 1 ? size * 3 / 10 : size / 2));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    save(img, name);
}

// Draws a back arrow on a clear 88 x 88 ground. The fixed coordinates put the tip at half the
// height, so a change of the picture's size means changing the points as well.
void chevron(const QString &name, const QColor &color)
{
    QImage img = canvas(88, 88);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The middle point is the tip. It lies at y = 44, with the arms ending 20 above and 20 below
    // it, and as its x is the smallest the arrow points left.
    p.drawPolyline(QPolygonF({QPointF(50, 24), QPointF(30, 44), QPointF(50, 64)}));
    save(img, name);
}

// Puts a character alone on a clear ground, with no tile behind it, so the colour has to stand out
// against whatever the picture is laid on.
void glyphIcon(const QString &name, const QColor &color, const QString &glyph, int size = 88)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color);
    // Four tenths of the size in whole-number arithmetic: 88 gives 35 pixels, 48 gives 19 and 32
    // gives 12. Multiplying before dividing matters, since 4 / 10 on its own would be 0.
    p.setFont(cjk(size * 4 / 10));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    save(img, name);
}

// A title bar button of words, drawn at twice its size in points (w x h) so that a screen
// shows it at half its pixels: the words at 14 points on the button, in a rounded outline.
void barWords(const QString &name, const QColor &color, const QString &words, int w, int h)
{
    QImage img = canvas(2 * w, 2 * h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on the line it follows, so with a width of 2 the outline must lie 1 pixel
    // inside the edge or its outer half would be cut off. For a button of 50 x 20 the canvas is
    // 100 x 40 and this rectangle 98 x 38.
    p.drawRoundedRect(QRectF(1, 1, 2 * w - 2, 2 * h - 2), 8, 8);
    p.setFont(cjk(2 * 14, false));
    p.drawText(QRect(0, 0, 2 * w, 2 * h), Qt::AlignCenter, words);
    save(img, name);
}

// Draws three level bars of the same length, a menu sign. They run from x = 26 to 62 and stand 14
// apart around y = 44, which centres the group in the 88 x 88 picture.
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

// Draws a person as a filled head and shoulders in one colour. The learning pictures use it as
// well as main, so a change of shape here reaches the files of both.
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
    // The shoulders are one curve whose ends lie at y = 66 and whose control points lie at y = 46.
    // Such a curve rises three quarters of the way, to 66 - 15 = 51, which leaves a gap of 7 below
    // the head that ends at y = 44.
    body.cubicTo(26, 46, 62, 46, 64, 66);
    // Closing joins the two lower ends with a straight line, the flat base of the shoulders.
    body.closeSubpath();
    p.drawPath(body);
    save(img, name);
}

// Draws a ring with a tick or a cross inside. The glyph is not printed as text: "ok" chooses the
// tick and other text gives the cross.
void roundMark(const QString &name, const QColor &color, const QString &glyph)
{
    QImage img = canvas(74, 74);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5));
    p.setBrush(Qt::NoBrush);
    // The ring's middle line is 6 from the edge and the pen reaches 2.5 further out, so 3.5 clear
    // pixels are left around it.
    p.drawEllipse(QRectF(6, 6, 62, 62));
    p.setPen(QPen(color, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (glyph == QLatin1String("ok")) {
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(22, 38), QPointF(33, 49), QPointF(53, 27)}));
    } else {
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        // The two strokes cross at (37, 37), the middle of the 74 x 74 picture and of the ring.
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
    // The painter arrives with antialiasing on, a thin black pen and no brush. A drawing function
    // has to set the pen and brush it needs; a shape meant to have no outline needs Qt::NoPen
    // first.
    draw(p);
    // Ending the painter here completes the drawing before save() reads the pixels. A function
    // passed in must therefore not end it itself or keep a reference to it.
    p.end();
    save(img, name);
}

// A white line icon of the right menu, 40 x 40.
void lineIcon(const QString &name, const std::function<void(QPainter &)> &draw)
{
    // The white pen is set before the icon's own function runs, so the icons need only give their
    // lines, and one of them can still change the pen. Capturing by reference is enough because
    // drawn() calls the function before it returns.
    drawn(name, 40, 40, [&](QPainter &p) {
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        draw(p);
    });
}

// Writes the menu's five icons. QPainter takes arc angles in sixteenths of a degree,
// counter-clockwise from three o'clock, which is why the angles here and further down are
// multiplied by 16. The angles given to QPainterPath::arcTo are in whole degrees.
void rightMenuIcons()
{
    lineIcon(QStringLiteral("loginOut.png"), [](QPainter &p) { // a power sign
        // The arc starts at 120 degrees and sweeps 300, ending at 420, which is 60. That leaves a
        // gap from 60 to 120 degrees around the top, where the upright stroke at x = 20 passes
        // through.
        p.drawArc(QRectF(8, 9, 24, 24), 120 * 16, 300 * 16);
        p.drawLine(QPointF(20, 5), QPointF(20, 19));
    });
    lineIcon(QStringLiteral("push.png"), [](QPainter &p) { // a bell
        QPainterPath bell;
        // One closed outline: along the rim from left to right, up the right side, over the top
        // and down the left side back to (9, 29). The curves mirror each other about x = 20, so a
        // point moved on one side needs its partner moved too.
        bell.moveTo(9, 29);
        bell.lineTo(31, 29);
        bell.cubicTo(27, 25, 29, 20, 28, 16);
        bell.cubicTo(27, 9, 13, 9, 12, 16);
        bell.cubicTo(11, 20, 13, 25, 9, 29);
        p.drawPath(bell);
        // Half a turn from 180 degrees passes through the bottom, so only the lower half of the
        // small ellipse is drawn, from y = 32 to 35. It hangs just under the rim as the clapper.
        p.drawArc(QRectF(16, 29, 8, 6), 180 * 16, 180 * 16);
    });
    lineIcon(QStringLiteral("location.png"), [](QPainter &p) { // a map pin
        QPainterPath pin;
        pin.moveTo(20, 35);
        pin.cubicTo(12, 25, 9, 20, 9, 15);
        // A negative sweep goes clockwise, from the left end over the top to the right end at (31,
        // 15). The arc begins exactly where the curve before it stopped, at (9, 15); otherwise
        // arcTo would add a straight joining line.
        pin.arcTo(QRectF(9, 4, 22, 22), 180, -180);
        pin.cubicTo(31, 20, 28, 25, 20, 35);
        p.drawPath(pin);
        // The hole shares its centre with the arc above: the square starts at (9, 4) and is 22
        // wide, so its middle is (20, 15).
        p.drawEllipse(QPointF(20, 15), 4, 4);
    });
    lineIcon(QStringLiteral("feedBack.png"), [](QPainter &p) { // a speech bubble with lines
        p.drawRoundedRect(QRectF(6, 7, 28, 20), 4, 4);
        // The tail starts and ends on the bubble's lower edge, y = 7 + 20 = 27, and is left open
        // so that it adds no second line along that edge.
        p.drawPolyline(QPolygonF({QPointF(13, 27), QPointF(12, 34), QPointF(20, 27)}));
        p.drawLine(QPointF(12, 14), QPointF(28, 14));
        p.drawLine(QPointF(12, 20), QPointF(23, 20));
    });
    lineIcon(QStringLiteral("clearCache.png"), [](QPainter &p) { // a bin
        p.drawLine(QPointF(8, 11), QPointF(32, 11));
        p.drawPolyline(QPolygonF({QPointF(16, 11), QPointF(16, 6), QPointF(24, 6), QPointF(24, 11)}));
        // The body narrows downwards, from 18 wide under the lid to 14 at the base. It is open at
        // the top because the lid's line at y = 11 closes it.
        p.drawPolyline(QPolygonF({QPointF(11, 11), QPointF(13, 34), QPointF(27, 34), QPointF(29, 11)}));
        p.drawLine(QPointF(17, 17), QPointF(17, 28));
        p.drawLine(QPointF(23, 17), QPointF(23, 28));
    });
}

// A rounded rectangle filling a picture, with a pen (none when its width is 0).
void roundedFill(const QString &name, int w, int h, qreal radius, const QColor &fill, const QColor &pen, qreal penWidth)
{
    drawn(name, w, h, [&](QPainter &p) {
        // A width of 0 needs Qt::NoPen explicitly, as a QPen of width 0 still draws a line one
        // pixel wide. The pen colour given with it then plays no part.
        p.setPen(penWidth > 0 ? QPen(pen, penWidth) : QPen(Qt::NoPen));
        p.setBrush(fill);
        // Half the pen's width moves the outline in so that its outer edge meets the picture's
        // edge. A pen of 2 gives an inset of 1 and a rectangle 2 smaller each way; without a pen
        // the fill reaches the border.
        const qreal inset = penWidth / 2;
        p.drawRoundedRect(QRectF(inset, inset, w - penWidth, h - penWidth), radius, radius);
    });
}

// A rounded button face of w x h in a colour, lighter at the top.
void buttonFace(const QString &name, int w, int h, const QColor &color)
{
    drawn(name, w, h, [&](QPainter &p) {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, color.lighter(112));
        g.setColorAt(1, color.darker(108));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        // The corner radius is a quarter of the height, so the low buttons stay in proportion: 7
        // for a height of 28 and 4.75 for 19.
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), h / 4.0, h / 4.0);
    });
}

// The learning pictures: the daily question's panel, buttons and answer tag (its empty state
// shares the answer activities' person and shadow);
// the contest's banner, menu icons and the guide area's question and answer marks.
void learningImages()
{
    // A white panel with a thin sand-coloured border. The rectangle is 2 smaller than the picture
    // each way, which keeps the pen of width 2 within it.
    drawn(QStringLiteral("QuestionBGImg.png"), 314, 235, [](QPainter &p) {
        p.setPen(QPen(QColor(236, 214, 180), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1, 1, 312, 233), 8, 8);
    });
    // The buttons come in pairs of one size: the name with 01 has the brighter colour and the name
    // with 02 a deeper shade of it. A pair must keep the same measures, or the button would change
    // size when one picture replaces the other.
    buttonFace(QStringLiteral("LookAnswer01.png"), 56, 19, QColor(243, 146, 45));
    buttonFace(QStringLiteral("LookAnswer02.png"), 56, 19, QColor(214, 110, 20));
    buttonFace(QStringLiteral("LogoInAndAnswer01@2x.png"), 90, 28, QColor(52, 132, 219));
    buttonFace(QStringLiteral("LogoInAndAnswer02@2x.png"), 90, 28, QColor(30, 100, 180));
    buttonFace(QStringLiteral("AnonymousAnswer01.png"), 90, 28, QColor(71, 188, 99));
    buttonFace(QStringLiteral("AnonymousAnswer02.png"), 90, 28, QColor(50, 150, 75));
    drawn(QStringLiteral("AnswerImg@2x.png"), 95, 22, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(226, 73, 60));
        // The tag is a flat strip that ends in a point: the right side runs from (85, 0) out to
        // (95, 11), half the height, and back to (85, 22).
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(85, 0), QPointF(95, 11), QPointF(85, 22), QPointF(0, 22)}));
    });
    // main writes this same file with the same colour, and this later call replaces it. A change
    // to only one of the two calls could be lost or have no effect, so they belong together.
    userIcon(QStringLiteral("person.png"), Qt::white);
    {
        // No clear canvas is needed here: the opaque gradient covers the full rectangle and so
        // overwrites the undefined pixels before anything is laid on top.
        QImage img(640, 290, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // This gradient runs from the upper left corner to the lower right one, unlike the upright
        // ones on the buttons.
        QLinearGradient g(0, 0, 640, 290);
        g.setColorAt(0, QColor(52, 132, 219));
        g.setColorAt(1, QColor(142, 90, 199));
        p.fillRect(img.rect(), g);
        p.setBrush(QColor(255, 255, 255, 40));
        p.setPen(Qt::NoPen);
        // A faint white disc for decoration. With a radius of 110 around (580, 40) it would reach
        // x = 690 and y = -70, so the picture's edges cut it on the right and at the top.
        p.drawEllipse(QPointF(580, 40), 110, 110);
        p.setPen(Qt::white);
        p.setFont(cjk(60));
        // The title's box spans the full width from y = 70 to 160 and the line below it has its
        // own box from 170 to 220. Centring is done within each box, so a longer text stays in the
        // middle as long as it fits the width.
        p.drawText(QRect(0, 70, 640, 90), Qt::AlignCenter, QStringLiteral("作文大赛"));
        p.setFont(cjk(28, false));
        p.drawText(QRect(0, 170, 640, 50), Qt::AlignCenter, QStringLiteral("书香校园 · 我身边的安全守护者"));
        save(img, QStringLiteral("作文大赛横幅.png"));
    }
    tile(QStringLiteral("大赛详情.png"), QColor(52, 132, 219), QStringLiteral("详"), 60);
    tile(QStringLiteral("赛事安排.png"), QColor(71, 188, 99), QStringLiteral("程"), 60);
    tile(QStringLiteral("奖项设置.png"), QColor(243, 146, 45), QStringLiteral("奖"), 60);
    tile(QStringLiteral("指导区.png"), QColor(142, 90, 199), QStringLiteral("导"), 60);
    // The two marks are single letters, so they get half of 40, which is 20 pixels, and corners of
    // 8.
    tile(QStringLiteral("问题标记.png"), QColor(52, 132, 219), QStringLiteral("Q"), 40);
    tile(QStringLiteral("回答标记.png"), QColor(226, 73, 60), QStringLiteral("A"), 40);
}

// The personal centre: its edit button, row icons, the arrow of the password row and the
// membership badge's two caps and middle.
void personalCentre()
{
    drawn(QStringLiteral("setting.png"), 88, 88, [](QPainter &p) { // a pencil on the red title bar
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The slanted outline is the pencil's shaft, with the writing tip at (28, 66), the lowest
        // point on the left.
        p.drawPolygon(QPolygonF({QPointF(30, 58), QPointF(54, 34), QPointF(60, 40), QPointF(36, 64), QPointF(28, 66)}));
        // A stroke across the shaft, parallel to its upper end and 5 pixels further down each way,
        // marks off the end of the pencil.
        p.drawLine(QPointF(49, 39), QPointF(55, 45));
    });
    // These eight shades have the same values as main's own list. They are separate constants, so
    // a shade meant to match in both places has to be changed twice.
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
        // The tip is at x = 20, right of both ends, and at half the height of 30, so the arrow
        // points right.
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(20, 15), QPointF(11, 24)}));
    });
    // The badge: gold, its caps round; the middle is a tile the badge repeats, 20 high.
    const QColor gold(232, 178, 58);
    // Both caps come from one drawing so that their curves match; the flag decides the file name
    // and which half of the ellipse is visible.
    for (const bool left : {true, false})
        drawn(left ? QStringLiteral("左.png") : QStringLiteral("右.png"), 18, 40, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(gold);
            // The ellipse is 36 wide on a picture of 18, so one half falls outside. Starting at 0
            // shows its left half and starting at -18 shows its right half, each with its flat
            // side towards the badge's middle.
            p.drawEllipse(QRectF(left ? 0 : -18, 0, 36, 40));
        });
    // A single opaque colour needs no painter: the fill sets the 4 x 20 pixels at once, in the
    // same gold as the caps so that no seam shows between them.
    QImage middle(4, 20, QImage::Format_ARGB32_Premultiplied);
    middle.fill(gold);
    save(middle, QStringLiteral("中.png"));
}

// The login's remember box, ticked and clear.
void rememberBox()
{
    // Both boxes have the same frame and position, so changing one picture for the other moves
    // nothing on the screen. The colour, the fill and the tick alone tell the two states apart.
    const QColor blue(42, 142, 224);
    for (const bool ticked : {true, false})
        drawn(ticked ? QStringLiteral("打勾.png") : QStringLiteral("未打勾.png"), 44, 44, [&](QPainter &p) {
            p.setPen(QPen(ticked ? blue : QColor(160, 160, 160), 3));
            p.setBrush(ticked ? blue : QColor(Qt::white));
            p.drawRoundedRect(QRectF(4, 4, 36, 36), 7, 7);
            if (ticked) {
                p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                // The corner of the tick is its lowest point, (19, 30), with a short arm to the
                // left and a longer one rising to the right. It is drawn last so that it lies on
                // the blue fill.
                p.drawPolyline(QPolygonF({QPointF(12, 23), QPointF(19, 30), QPointF(32, 15)}));
            }
        });
}

// The advice board's header: the name line's backdrop, the topic's bubble, the advice icon,
// the input's frame and the send button; drawn at twice the size they show at.
void adviceHeader()
{
    // The radius is half the height of 40, which turns both ends into half circles. Black at an
    // alpha of 28 only darkens what lies behind, so the backdrop of the screen stays visible.
    roundedFill(QStringLiteral("round.png"), 340, 40, 20, QColor(0, 0, 0, 28), Qt::transparent, 0);
    roundedFill(QStringLiteral("pubBG.png"), 500, 90, 10, Qt::white, QColor(214, 214, 214), 2);
    // The border of 2 lies wholly inside the 592 x 190 pixels, because roundedFill moves the
    // outline in by half the pen.
    roundedFill(QStringLiteral("inField.png"), 592, 190, 10, Qt::white, QColor(200, 200, 200), 2);
    roundedFill(QStringLiteral("sendButton.png"), 100, 42, 8, QColor(42, 142, 224), Qt::transparent, 0);
    drawn(QStringLiteral("advice.png"), 76, 76, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(243, 146, 45));
        p.drawEllipse(QRectF(2, 2, 72, 72));
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The brush was the disc's orange until the line above cleared it; the bubble is meant to
        // be an outline in white.
        p.drawRoundedRect(QRectF(18, 20, 40, 28), 6, 6);
        // The tail hangs from the bubble's lower edge at y = 20 + 28 = 48 and stays open at the
        // top, as in the menu's speech bubble.
        p.drawPolyline(QPolygonF({QPointF(28, 48), QPointF(26, 58), QPointF(38, 48)}));
    });
}

// The organisation join's title-bar button.
void joinButton()
{
    // The measures are in points, so the file itself is 100 x 40 pixels. Two characters of 28
    // pixels take about 56 of that width.
    barWords(QStringLiteral("申请入组.png"), Qt::white, QStringLiteral("申请"), 50, 20);
}

// The quick-broadcast pages: a picture's placeholder, a block's card, the praise hearts and
// the reader mark.
void quickBroadcast()
{
    drawn(QStringLiteral("主图大1.png"), 160, 120, [](QPainter &p) {
        // The plain grey is laid over the full picture first; the sun and the hills are then a
        // darker grey on top of it.
        p.fillRect(QRect(0, 0, 160, 120), QColor(228, 228, 228));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 200, 200));
        // A landscape: a sun and two hills.
        p.drawEllipse(QPointF(118, 36), 12, 12);
        // Both hills are a single shape: up to a peak at (50, 60), down to the dip at (85, 95), up
        // to the lower peak at (110, 75) and down again. The two outer points lie on the bottom
        // edge, which closes the shape.
        p.drawPolygon(QPolygonF({QPointF(0, 120), QPointF(50, 60), QPointF(85, 95), QPointF(110, 75), QPointF(160, 120)}));
    });
    roundedFill(QStringLiteral("今日特别推荐.png"), 40, 40, 8, Qt::white, QColor(220, 220, 220), 1);
    for (const bool filled : {false, true})
        drawn(filled ? QStringLiteral("news_praise_ok.png") : QStringLiteral("news_praise.png"), 44, 44, [&](QPainter &p) {
            const QColor red(220, 60, 60);
            p.setPen(QPen(filled ? red : QColor(120, 120, 120), 2));
            // The empty heart is filled with a transparent colour, so the ground behind the button
            // shows through it.
            p.setBrush(filled ? red : QColor(Qt::transparent));
            QPainterPath heart;
            // The outline starts at the lower point, goes up around the left lobe to the notch at
            // (22, 16) and returns around the right lobe. The two sides mirror each other about x
            // = 22: 6 pairs with 38, 8 with 36 and 16 with 28.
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
        // A chord over the first 180 degrees is the upper half of the ellipse with a straight
        // base, from y = 24 to 34. It makes the shoulders, with 2 pixels between them and the head
        // above.
        p.drawChord(QRectF(11, 24, 22, 20), 0, 180 * 16);
    });
}

// The office mail's pictures: the inbox's menu button and pop-up, the edit bar, the row
// marks, the category pictures and the detail's collected mark.
void mailImages()
{
    // No size is given, so this is an 88 x 88 picture with a sign of 35 pixels, the same frame as
    // the other title bar buttons of that size.
    glyphIcon(QStringLiteral("功能.png"), Qt::white, QStringLiteral("＋"));
    {
        QImage img = canvas(260, 400);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(50, 50, 50, 235));
        p.setPen(Qt::NoPen);
        QPainterPath path;
        // The box begins 18 pixels down, which leaves the strip above it for the pointer. It ends
        // at y = 400, the picture's lower edge.
        path.addRoundedRect(QRectF(0, 18, 260, 382), 12, 12);
        // The pointer is a second part of the same path, with its base on the box's top edge from
        // x = 210 to 242 and its tip at (226, 0). It sits near the right side, so a change of the
        // picture's width means moving these points too.
        path.moveTo(210, 18);
        path.lineTo(226, 0);
        path.lineTo(242, 18);
        // simplified() merges the box and the pointer into one outline. Filling them together in
        // one go keeps the slightly transparent grey even where they touch.
        p.drawPath(path.simplified());
        save(img, QStringLiteral("点击框-背景.png"));
    }
    // An edit bar's background: a vertical gradient, with a line along the top when given.
    auto barBackground = [](const QString &name, const QColor &top, const QColor &bottom, const QColor &line) {
        // The gradient covers the whole picture with opaque colour, so the undefined pixels of the
        // new image do not show. The size of 640 x 98 is fixed for the bars drawn with this
        // function.
        QImage img(640, 98, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        QLinearGradient g(0, 0, 0, 98);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillRect(img.rect(), g);
        // A QColor made without arguments is invalid, and that is how a caller asks for no line.
        // Black would not do as such a sign, because it is a valid colour.
        if (line.isValid()) {
            p.setPen(line);
            p.drawLine(0, 0, 640, 0);
        }
        save(img, name);
    };
    // The dark bar passes an empty colour as its last argument and so gets no line along the top;
    // the light bar further down gives a grey one.
    barBackground(QStringLiteral("bottombar_bg.png"), QColor(70, 70, 70), QColor(40, 40, 40), QColor());
    // The names are plain Latin letters used in file names, while the texts are UTF-8 bytes. They
    // need the two different conversions used in the loop below, since reading the texts as
    // Latin-1 would garble them.
    const struct {
        const char *name;
        const char *text;
    } editButtons[] = {{"selectall", "全选"}, {"delete", "删除"}, {"cancel", "取消"}, {"reduction", "还原"}};
    // Draws one button face: orange with white words when lit, light grey with dark words
    // otherwise. The file name comes last because the two groups of callers build theirs in
    // different ways.
    auto editButton = [](const QString &text, bool lit, const QString &name) {
        QImage img = canvas(180, 60);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(lit ? QColor(243, 146, 45) : QColor(235, 235, 235));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(1, 1, 178, 58), 10, 10);
        p.setPen(lit ? Qt::white : QColor(60, 60, 60));
        // Texts of more than two characters get smaller lettering. Four characters at 22 pixels
        // take about 88 of the 180 pixels, where two at 26 take about 52.
        p.setFont(cjk(text.size() > 2 ? 22 : 26));
        p.drawText(img.rect(), Qt::AlignCenter, text);
        save(img, name);
    };
    // Four buttons in two states give eight files, such as "selectall_normal.png" and
    // "selectall_hilight.png". The spelling is part of the file names, so whatever loads them must
    // use it as it stands.
    for (const auto &b : editButtons)
        for (const bool lit : {false, true})
            editButton(QString::fromUtf8(b.text), lit,
                       QStringLiteral("%1_%2.png").arg(QLatin1String(b.name), lit ? QStringLiteral("hilight") : QStringLiteral("normal")));
    // The collected folder's bottom bar names its pictures by their text.
    for (const char *text : {"全选", "删除", "取消收藏", "取消"})
        for (const bool lit : {false, true})
            editButton(QString::fromUtf8(text), lit, QString::fromUtf8(text) + (lit ? QStringLiteral("-点击.png") : QStringLiteral(".png")));
    // The bar under the light buttons, with a grey line on its top edge to set it off from the
    // list above.
    barBackground(QStringLiteral("下栏底图.png"), QColor(250, 250, 250), QColor(225, 225, 225), QColor(200, 200, 200));
    const QColor red(226, 73, 60), blue(52, 132, 219), green(71, 188, 99), purple(142, 90, 199), grey(120, 130, 140);
    // At 64 pixels the character is 32 high and the corners are 12.8. The five categories differ
    // in colour as well as in character, so they can be told apart at a small size.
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
        // A dot of 12 pixels in a picture of 16, which leaves 2 clear on each side for its smooth
        // edge.
        p.drawEllipse(QRectF(2, 2, 12, 12));
        save(img, QStringLiteral("未读.png"));
    }
    // These row marks are small: 32 pixels give a character of 12, and the two of 40 pixels below
    // give 16. The received and sent marks use the same character and colour at both sizes.
    glyphIcon(QStringLiteral("附件.png"), grey, QStringLiteral("附"), 32);
    glyphIcon(QStringLiteral("收件.png"), green, QStringLiteral("收"), 32);
    glyphIcon(QStringLiteral("发件.png"), blue, QStringLiteral("发"), 32);
    glyphIcon(QStringLiteral("收到邮件.png"), green, QStringLiteral("收"), 40);
    glyphIcon(QStringLiteral("发出邮件.png"), blue, QStringLiteral("发"), 40);
    for (const bool chosen : {false, true}) {
        QImage img = canvas(44, 44);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The ring has the same place and width in both states, so a row does not shift when it is
        // chosen. The grey ring is left empty and the orange one is filled.
        p.setPen(QPen(chosen ? QColor(243, 146, 45) : QColor(170, 170, 170), 3));
        p.setBrush(chosen ? QColor(243, 146, 45) : QColor(Qt::transparent));
        p.drawEllipse(QRectF(6, 6, 32, 32));
        if (chosen) {
            p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The same three points draw the tick in the square boxes of the recipient tree below,
            // so a correction to the shape belongs in both places.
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
        // A square box with slightly rounded corners, unlike the round marks of the mail list
        // above. Its middle is (22, 22), the middle of the picture, as for the round ones.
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
        // Both arrows are centred on (16, 16): one spans 16 across and 8 down, the other 8 across
        // and 16 down. Being a quarter turn of each other, they appear to rotate in place when a
        // section opens.
        p.drawPolyline(down ? QPolygonF({QPointF(8, 12), QPointF(16, 20), QPointF(24, 12)})
                            : QPolygonF({QPointF(12, 8), QPointF(20, 16), QPointF(12, 24)}));
        save(img, down ? QStringLiteral("arrow_down.png") : QStringLiteral("arrow_right.png"));
    }
    // The compose screen: the send button and the category drop-down button (closed, open).
    barWords(QStringLiteral("sendMessage_normal.png"), Qt::white, QStringLiteral("发送"), 40, 20);
    for (const bool open : {false, true}) {
        QImage img = canvas(240, 60);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The border and the small triangle take the same orange when the list is open and turn
        // grey when it is closed; the white face stays as it is.
        p.setPen(QPen(open ? QColor(243, 146, 45) : QColor(190, 190, 190), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1, 1, 238, 58), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(open ? QColor(243, 146, 45) : QColor(150, 150, 150));
        // The open state's triangle has its tip at y = 24, above its base, and so points up. The
        // closed one has the tip at y = 36 and points down. Both keep x from 204 to 224, so the
        // space to their left stays clear.
        p.drawPolygon(open ? QPolygonF({QPointF(204, 36), QPointF(224, 36), QPointF(214, 24)})
                           : QPolygonF({QPointF(204, 24), QPointF(224, 24), QPointF(214, 36)}));
        save(img, open ? QStringLiteral("类型副本.png") : QStringLiteral("类型副本2.png"));
    }
    // The normal and pressed faces share their measures and words and differ in the colour of the
    // outline and lettering. The file is 80 x 40 pixels.
    barWords(QStringLiteral("adduser_normal.png"), Qt::white, QStringLiteral("确定"), 40, 20);
    barWords(QStringLiteral("adduser_pressed.png"), QColor(255, 220, 200), QStringLiteral("确定"), 40, 20);
    glyphIcon(QStringLiteral("收藏.png"), QColor(243, 146, 45), QStringLiteral("★"), 44);
}
// ---- faces: 108 animated pictures and the face table ----

// Frames for the GIF writer: one palette of the frames' most used colours (plus a
// transparent entry), each frame as indices into it.
class GifWriter {
public:
    // The palette is built at once from a copy of the frames, so encode() finds it ready and
    // changes nothing. At least one frame is required, as encode() takes the picture's size from
    // the first.
    explicit GifWriter(const QList<QImage> &frames) : m_frames(frames) { buildPalette(); }

    QByteArray encode(int delayCentiseconds) const
    {
        // The frames are translated to palette indices first, because the encoder takes bytes and
        // one shared palette rather than images.
        QList<QByteArray> indexed;
        for (const QImage &frame : m_frames)
            indexed.append(indices(frame));
        // The first frame's size is given for the whole animation, so the frames must be equally
        // large. Those from faceFrame are, at 32 x 32.
        const QSize size = m_frames.first().size();
        return devserver::GifEncoder::encode(size.width(), size.height(), m_palette, indexed, delayCentiseconds);
    }

private:
    // The encoder's index for a clear pixel. It is also the limit on the number of colours: the
    // palette stays below it, so no opaque pixel can be given this index by accident.
    static constexpr int kTransparent = devserver::GifEncoder::kTransparent;

    // Groups similar colours by keeping the upper 4 bits of each channel, which gives at most 4096
    // groups. The colour (255, 204, 51) becomes 15, 12 and 3, packed as 0xFC3. Without this, the
    // many shades of a smooth edge or gradient would crowd the palette.
    static int bucket(QRgb c) { return (qRed(c) >> 4) << 8 | (qGreen(c) >> 4) << 4 | (qBlue(c) >> 4); }

    // Counts how often each colour group occurs across the frames, sorts the groups by use and
    // turns the leading ones into palette entries. Sharing one palette keeps a colour the same
    // from frame to frame, so the still parts of a face do not flicker.
    void buildPalette()
    {
        QHash<int, int> counts;
        for (const QImage &frame : m_frames)
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const QRgb c = frame.pixel(x, y);
                    // Pixels less than half opaque are left out, since indices() makes them clear
                    // by the same limit. If the two limits differed, colours could be counted that
                    // no pixel uses, or used without being counted.
                    if (qAlpha(c) >= 128)
                        ++counts[bucket(c)];
                }
        QList<std::pair<int, int>> byUse;
        // The count goes first in the pair and the group second, the order in which the comparison
        // below reads them.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            byUse.append({it.value(), it.key()});
        std::sort(byUse.begin(), byUse.end(), [](const auto &a, const auto &b) {
            // The most used groups come first. Equal counts are ordered by the group's number,
            // because a QHash gives its entries in no fixed order and the palette could otherwise
            // differ from one run to the next.
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        // Stops at the transparent index even if there are more groups. The rarest colours are
        // then dropped, and indices() replaces them with the nearest one kept.
        for (int i = 0; i < byUse.size() && i < kTransparent; ++i) {
            const int b = byUse[i].second;
            // Multiplying by 17 spreads the 4 bits over the full range, so 0 stays 0 and 15
            // becomes 255. The group 0xFC3 returns as (255, 204, 51). The mask removes the opaque
            // alpha that qRgb adds and leaves a plain 0xRRGGBB number.
            m_palette.append(qRgb(((b >> 8) & 15) * 17, ((b >> 4) & 15) * 17, (b & 15) * 17) & 0xFFFFFF);
        }
    }

    // Gives one byte per pixel, row by row from the top left, so a frame of 32 x 32 yields 1024
    // bytes.
    QByteArray indices(const QImage &frame) const
    {
        QByteArray out;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb c = frame.pixel(x, y);
                // GIF knows no half-transparent pixels: a pixel is either clear or fully coloured,
                // so a soft edge has to be decided one way or the other.
                if (qAlpha(c) < 128) {
                    out.append(char(kTransparent));
                    continue;
                }
                // Searches the whole palette for the nearest colour. An opaque pixel was counted
                // when the palette was built, so there is an entry to find.
                int best = 0;
                int bestDistance = INT_MAX;
                for (int i = 0; i < m_palette.size(); ++i) {
                    const int dr = qRed(m_palette[i]) - qRed(c);
                    const int dg = qGreen(m_palette[i]) - qGreen(c);
                    const int db = qBlue(m_palette[i]) - qBlue(c);
                    // The squared distance orders the colours just as the distance itself would
                    // and needs no root. Its largest value, 3 x 255 x 255 = 195075, fits an int
                    // easily.
                    const int d = dr * dr + dg * dg + db * db;
                    // Only a smaller distance replaces the choice, so of two equally near colours
                    // the earlier one stays, which is the more used.
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = i;
                    }
                }
                out.append(char(best));
            }
        return out;
    }

    // The frames are kept because encode() reads their pixels again after the palette has been
    // made from them.
    QList<QImage> m_frames;
    // Colours as 0xRRGGBB, the most used first. A colour's position is the index written for its
    // pixels, so the order must not change once the palette is built.
    QList<quint32> m_palette;
};

// The face codes' names, by picture number.
const char *const kFaceNames[] = {
    "开心", "微笑", "大笑", "偷笑", "憨笑", "害羞", "得意", "调皮", "眨眼",
    "可爱", "亲亲", "爱心", "色", "酷", "惊讶", "惊恐", "流汗", "流泪",
    "大哭", "委屈", "难过", "撇嘴", "生气", "发怒", "抓狂", "鄙视", "疑问",
    "思考", "晕", "困", "睡觉", "打哈欠", "饿", "吐", "闭嘴", "嘘",
    "衰", "再见", "擦汗", "抠鼻", "鼓掌", "握手", "胜利", "拳头", "好的",
    "赞", "踩", "抱拳", "勾引", "爱你", "强", "弱", "左哼哼", "右哼哼",
    "白眼", "傲慢", "冷汗", "快哭了", "可怜", "奋斗", "咒骂", "敲打", "骷髅",
    "猪头", "玫瑰", "凋谢", "礼物", "蛋糕", "咖啡", "饭", "西瓜", "啤酒",
    "篮球", "足球", "太阳", "月亮", "闪电", "炸弹", "刀", "便便", "拥抱",
    "心碎", "飞吻", "跳跳", "发抖", "转圈", "磕头", "回头", "跳绳", "挥手",
    "激动", "街舞", "献吻", "左太极", "右太极", "兴奋", "无聊", "尴尬", "安慰",
    "加油", "坏笑", "阴险", "吓", "笑哭", "捂脸", "机智", "皱眉", "耶",
};

// One frame of face number n: a round face whose eyes, mouth and mark follow from n, with a
// blink and a small bounce across the four frames.
QImage faceFrame(int n, int frame)
{
    // Nothing here is random: the same number and frame give the same picture each time, so the
    // faces can be drawn again without changing. The coordinates below are written for this size
    // of 32.
    const int size = 32;
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The number is split like digits: n = 36 x mark + 6 x mouth + eyes. Six eyes, six mouths and
    // three marks make 108 different faces. Number 50, for example, has eyes 2, mouth 2 and mark
    // 1, as 36 + 12 + 2 = 50.
    const int eyes = n % 6;
    const int mouth = (n / 6) % 6;
    const int mark = (n / 36) % 3;
    // The face rises by 1 in frame 1, as y grows downwards, and sinks by 1 in frame 3; frames 0
    // and 2 are at rest. Each part adds this value to its own y, so a new part that left it out
    // would slide about on the face.
    const qreal bounce = frame == 1 ? -1 : (frame == 3 ? 1 : 0);
    // The mark also chooses the skin, so this list needs one colour for each of the three marks.
    const QColor skins[] = {QColor(255, 204, 51), QColor(255, 176, 59), QColor(250, 216, 90)};
    // The light centre lies up and to the left of the face's middle, which makes the disc look
    // like a ball.
    QRadialGradient g(QPointF(12, 10 + bounce), 20);
    g.setColorAt(0, skins[mark].lighter(115));
    g.setColorAt(1, skins[mark].darker(108));
    p.setBrush(g);
    p.setPen(QPen(QColor(196, 120, 20), 1.2));
    // The disc spans 2 to 30. Adding the bounce of 1 and half the pen's 1.2, it reaches from 0.4
    // to 31.6 and so is never cut by the picture's edge.
    p.drawEllipse(QRectF(2, 2 + bounce, 28, 28));
    const QColor ink(90, 52, 20);
    const QPen inkPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap);
    p.setPen(inkPen);
    p.setBrush(ink);
    // In frame 2 both eyes become short lines, whatever kind they are otherwise. The check stands
    // before the switch, so a new kind of eye blinks without further work.
    const bool blink = frame == 2;
    // The eyes lie 5 pixels to either side of x = 16, the middle of the face.
    for (const qreal ex : {11.0, 21.0}) {
        const QPointF c(ex, 13 + bounce);
        if (blink) {
            p.drawLine(c + QPointF(-2, 0), c + QPointF(2, 0));
            continue;
        }
        switch (eyes) {
        case 0: p.drawEllipse(c, 1.8, 2.2); break;
        // The upper half of a small ellipse: an eye closed in a smile.
        case 1: p.drawArc(QRectF(c.x() - 2.5, c.y() - 1, 5, 4), 0, 180 * 16); break;
        case 2: p.drawLine(c + QPointF(-2.5, 0), c + QPointF(2.5, 0)); break;
        case 3:
            p.drawLine(c + QPointF(-2, -2), c + QPointF(2, 2));
            p.drawLine(c + QPointF(-2, 2), c + QPointF(2, -2));
            break;
        case 4: {
            // The heart needs a red brush and no outline. Both are put back after it, because the
            // loop comes round again for the second eye and the mouth still draws with the ink
            // pen.
            p.setBrush(QColor(230, 40, 60));
            p.setPen(Qt::NoPen);
            QPainterPath heart;
            heart.moveTo(c + QPointF(0, 2.5));
            heart.cubicTo(c + QPointF(-4, -1), c + QPointF(-1.5, -3.5), c + QPointF(0, -1.2));
            heart.cubicTo(c + QPointF(1.5, -3.5), c + QPointF(4, -1), c + QPointF(0, 2.5));
            p.drawPath(heart);
            p.setPen(inkPen);
            p.setBrush(ink);
            break;
        }
        default:
            p.setBrush(Qt::white);
            p.drawEllipse(c, 3, 3);
            p.setBrush(ink);
            // The pupil looks to the right in odd frames and to the left in frame 0; frame 2 shows
            // the blink instead. Over the loop the eyes seem to wander.
            p.drawEllipse(c + QPointF(frame % 2 ? 1 : -1, 0), 1.3, 1.3);
            break;
        }
    }
    // The eyes leave the brush dark. Without this the round mouth below would be filled instead of
    // being an outline.
    p.setBrush(Qt::NoBrush);
    const QPointF m(16, 22 + bounce);
    switch (mouth) {
    // From 200 degrees the arc sweeps 140 to 340, through the bottom at 270, and so gives a smile.
    // The frown in case 3 runs from 20 to 160 degrees, through the top.
    case 0: p.drawArc(QRectF(m.x() - 6, m.y() - 5, 12, 8), 200 * 16, 140 * 16); break;
    case 1:
        p.setBrush(QColor(170, 40, 40));
        // The lower half of an ellipse closed by a straight line: a laughing mouth, filled with
        // dark red.
        p.drawChord(QRectF(m.x() - 6, m.y() - 6, 12, 10), 180 * 16, 180 * 16);
        break;
    case 2: p.drawLine(m + QPointF(-4, 0), m + QPointF(4, 0)); break;
    case 3: p.drawArc(QRectF(m.x() - 5, m.y() - 1, 10, 7), 20 * 16, 140 * 16); break;
    // The mouth is round in even frames and taller in odd ones, 2.8 against 2.2, so it appears to
    // open and shut.
    case 4: p.drawEllipse(m, 2.2, frame % 2 ? 2.8 : 2.2); break;
    default:
        // Two strokes that meet at (-1, 1) from the mouth's centre form a crooked mouth, with the
        // right end higher than the left.
        p.drawLine(m + QPointF(-5, -1), m + QPointF(-1, 1));
        p.drawLine(m + QPointF(-1, 1), m + QPointF(5, -2));
        break;
    }
    // The marks are soft spots without an outline. Mark 0 adds nothing, so the first 36 faces are
    // plain.
    p.setPen(Qt::NoPen);
    if (mark == 1) {
        p.setBrush(QColor(255, 120, 120, 150));
        // Two half-transparent blushes, 8 to either side of the middle, which let the skin's
        // shading show through.
        p.drawEllipse(QPointF(8, 19 + bounce), 2.6, 1.6);
        p.drawEllipse(QPointF(24, 19 + bounce), 2.6, 1.6);
    } else if (mark == 2) {
        p.setBrush(QColor(90, 170, 240));
        // The drop slides down by half a pixel per frame on top of the bounce. Its y runs 8, 7.5,
        // 9 and 10.5 over the four frames, then starts again.
        p.drawEllipse(QPointF(26, 8 + bounce + frame * 0.5), 1.6, 2.4);
    }
    return img;
}

// The 108 face pictures "f000.gif" ... "f107.gif", the face table "BiaoQing.plist" beside
// the images folder (code "[name]" to picture, one to one), and the delete key.
void faces()
{
    // The table is put together as text while the pictures are written, so a code and its file
    // name come from the same turn of the loop and cannot drift apart.
    QString plist = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n");
    // The count matches the 108 names in kFaceNames and the 108 combinations of faceFrame. A
    // higher number would read past the end of the names and repeat faces.
    for (int n = 0; n < 108; ++n) {
        // The number is padded with zeros to three digits, so 7 gives "f007.gif", and the names
        // sort in the order of the faces.
        const QString file = QStringLiteral("f%1.gif").arg(n, 3, 10, QLatin1Char('0'));
        QList<QImage> frames;
        // Four frames, as faceFrame's bounce, blink and sliding drop are laid out for the numbers
        // 0 to 3.
        for (int f = 0; f < 4; ++f)
            frames.append(faceFrame(n, f));
        QFile out(g_dir + QLatin1Char('/') + file);
        // The bytes are written directly rather than through save(), because Qt reads GIF files
        // but does not write them. The delay of 25 hundredths makes each frame last a quarter of a
        // second and the whole loop one second.
        if (out.open(QIODevice::WriteOnly))
            out.write(GifWriter(frames).encode(25));
        // The names go into the XML as they are, without escaping, so a new name must not contain
        // characters such as "<" or "&". Passing both texts to one arg() call fills the two places
        // in a single pass.
        plist += QStringLiteral("\t<key>[%1]</key>\n\t<string>%2</string>\n").arg(QString::fromUtf8(kFaceNames[n]), file);
    }
    plist += QStringLiteral("</dict>\n</plist>\n");
    QFile table(g_dir + QStringLiteral("/../BiaoQing.plist"));
    // The text is stored as UTF-8, as its XML heading says. With the default folder the file is
    // resources/BiaoQing.plist, one level above the pictures.
    if (table.open(QIODevice::WriteOnly))
        table.write(plist.toUtf8());

    // The face keyboard's delete key: a key cap pointing left with a cross on it.
    QImage key = canvas(48, 48);
    QPainter p(&key);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath cap;
    // The path starts at the tip, (6, 24), half the height of 48, and goes round the cap
    // clockwise. Closing it draws the last slanted edge back to the tip.
    cap.moveTo(6, 24);
    cap.lineTo(16, 12);
    cap.lineTo(42, 12);
    cap.lineTo(42, 36);
    cap.lineTo(16, 36);
    cap.closeSubpath();
    p.setBrush(QColor(250, 250, 250));
    p.setPen(QPen(QColor(120, 120, 120), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(cap);
    // The cross is centred on (28, 24), right of the picture's middle, which places it in the
    // square part of the cap and clear of the pointed end.
    p.drawLine(QPointF(23, 19), QPointF(33, 29));
    p.drawLine(QPointF(23, 29), QPointF(33, 19));
    save(key, QStringLiteral("DeleteEmoticonBtn_ios7@2x.png"));
}

// The member-level rows' backgrounds (a rounded top, a plain middle, a rounded bottom, with
// a hairline between rows) and the "new" badge of the points menu row.
void pointsPictures()
{
    // Shared by the three backgrounds, so that the fill and the border run on without a break when
    // the rows are stacked.
    const QColor fill(255, 248, 240), line(230, 205, 180);
    drawn(QStringLiteral("topcell.png"), 600, 88, [&](QPainter &p) {
        QPainterPath path;
        // The shape is 100 high and reaches y = 101, below the picture's end at 88. Its lower
        // corners are therefore outside, and what is left has round corners at the top and
        // straight sides down to the edge.
        path.addRoundedRect(QRectF(1, 1, 598, 100), 12, 12);
        p.setClipRect(QRectF(0, 0, 600, 88));
        p.setPen(QPen(line, 2));
        p.setBrush(fill);
        p.drawPath(path);
        // The line between rows is centred on y = 87, and with a pen of 2 it fills the last two
        // pixel rows, 86 and 87.
        p.drawLine(QPointF(0, 87), QPointF(600, 87));
    });
    drawn(QStringLiteral("middlecell.png"), 600, 88, [&](QPainter &p) {
        p.fillRect(QRectF(0, 0, 600, 88), fill);
        p.setPen(QPen(line, 2));
        // The sides lie at x = 1 and 599, exactly where the rounded shapes of the top and bottom
        // rows have theirs, so the border lines up from row to row.
        p.drawLine(QPointF(1, 0), QPointF(1, 88));
        p.drawLine(QPointF(599, 0), QPointF(599, 88));
        p.drawLine(QPointF(0, 87), QPointF(600, 87));
    });
    drawn(QStringLiteral("bottomcell.png"), 600, 88, [&](QPainter &p) {
        QPainterPath path;
        // The shape begins 20 above the picture, which hides its upper corners, and ends at -20 +
        // 107 = 87. The lower border is then fully visible, and it needs no separate line as the
        // other two rows do.
        path.addRoundedRect(QRectF(1, -20, 598, 107), 12, 12);
        p.setClipRect(QRectF(0, 0, 600, 88));
        p.setPen(QPen(line, 2));
        p.setBrush(fill);
        p.drawPath(path);
    });
    drawn(QStringLiteral("new.png"), 60, 44, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(226, 73, 60));
        // The radius of 18 is half the height of 36, so the badge has round ends. It is centred in
        // the 44 high picture with 4 clear above and below.
        p.drawRoundedRect(QRectF(0, 4, 60, 36), 18, 18);
        p.setPen(Qt::white);
        p.setFont(cjk(22));
        p.drawText(QRectF(0, 4, 60, 36), Qt::AlignCenter, QStringLiteral("new"));
    });
}
} // namespace

// The answer activities: backgrounds, the level pictures, the bottom bar and the red packets.
void examImages()
{
    // A small square for a patterned ground. The two dots lie 20 apart both across and down, half
    // the picture's size, so copies laid side by side continue the same even pattern.
    drawn(QStringLiteral("dt背景.png"), 40, 40, [](QPainter &p) {
        p.fillRect(QRect(0, 0, 40, 40), QColor(250, 241, 222));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(244, 230, 200));
        p.drawEllipse(QPointF(10, 10), 3, 3);
        p.drawEllipse(QPointF(30, 30), 3, 3);
    });
    drawn(QStringLiteral("标题背景.png"), 120, 120, [](QPainter &p) {
        p.setPen(QPen(QColor(226, 190, 140), 2));
        p.setBrush(QColor(255, 252, 243));
        // The outline is 1 in from the edge for its pen of 2. The answer board below uses a pen of
        // 3 and so 1.5; a change of either pen calls for a new inset.
        p.drawRoundedRect(QRectF(1, 1, 118, 118), 12, 12);
    });
    drawn(QStringLiteral("文字背景.png"), 40, 30, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 244, 220));
        p.drawRoundedRect(QRectF(0, 0, 40, 30), 6, 6);
    });
    drawn(QStringLiteral("第一关结束答案板.png"), 80, 80, [](QPainter &p) {
        p.setPen(QPen(QColor(226, 190, 140), 3));
        p.setBrush(QColor(255, 250, 236));
        p.drawRoundedRect(QRectF(1.5, 1.5, 77, 77), 10, 10);
    });
    // Unlike buttonFace, this one prints its words and has a flat colour. The inner function
    // captures by reference, which is fine as drawn() uses it before the arguments go away.
    const auto button = [](const QString &name, int w, int h, const QColor &color, const QString &text) {
        drawn(name, w, h, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            // Half the height as radius gives round ends, and as there is no pen the fill can go
            // right to the edge.
            p.drawRoundedRect(QRectF(0, 0, w, h), h / 2.0, h / 2.0);
            p.setPen(Qt::white);
            // Half the height in whole numbers: 16 pixels for 33 and 15 for 30. Six characters of
            // 16 take about 96 of the 140 pixels, and four of 15 about 60 of 80.
            p.setFont(cjk(h / 2));
            p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, text);
        });
    };
    button(QStringLiteral("查看历史答题.png"), 140, 33, QColor(40, 171, 89), QStringLiteral("查看历史答题"));
    button(QStringLiteral("开始答题.png"), 80, 30, QColor(232, 83, 74), QStringLiteral("开始答题"));
    glyphIcon(QStringLiteral("dt奖品.png"), Qt::white, QStringLiteral("奖"), 44);
    drawn(QStringLiteral("personBG.png"), 153, 218, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 200, 200));
        p.drawEllipse(QPointF(76, 50), 34, 34);
        QPainterPath body;
        body.moveTo(16, 218);
        // The body rises three quarters of the way from y = 218 to the control points at 100, up
        // to about 129, well below the head that ends at 84. It starts at the bottom edge, so the
        // figure looks cut off there.
        body.cubicTo(20, 100, 132, 100, 137, 218);
        body.closeSubpath();
        p.drawPath(body);
    });
    drawn(QStringLiteral("shadowBG.png"), 320, 35, [](QPainter &p) {
        // The gradient's radius of 120 is half the ellipse's width of 240, so the shadow has faded
        // to nothing exactly at its left and right ends.
        QRadialGradient g(QPointF(160, 17), 120);
        g.setColorAt(0, QColor(0, 0, 0, 60));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(40, 5, 240, 25));
    });
    const auto arrow = [](const QString &name, bool left) {
        drawn(name, 19, 20, [left](QPainter &p) {
            p.setPen(QPen(QColor(134, 84, 39), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Exchanging the two x values turns the arrow round. They add up to 19, the picture's
            // width, so the two arrows mirror each other: for the left one the tip is at 6 and the
            // ends at 13.
            const qreal a = left ? 13 : 6, b = left ? 6 : 13;
            p.drawPolyline(QPolygonF({QPointF(a, 3), QPointF(b, 10), QPointF(a, 17)}));
        });
    };
    arrow(QStringLiteral("上一题.png"), true);
    arrow(QStringLiteral("下一题-.png"), false);
    drawn(QStringLiteral("提交.png"), 19, 20, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(232, 83, 74));
        p.drawRoundedRect(QRectF(0, 1, 19, 18), 4, 4);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The tick's corner is at (8, 14). The same kind of tick is drawn alone and in green for
        // the next picture, where it has no ground behind it.
        p.drawPolyline(QPolygonF({QPointF(4, 10), QPointF(8, 14), QPointF(15, 6)}));
    });
    drawn(QStringLiteral("对勾.png"), 22, 22, [](QPainter &p) {
        p.setPen(QPen(QColor(40, 171, 89), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(9, 18), QPointF(19, 5)}));
    });
    // The colours and the file names are matched by position, so a new marker needs an entry in
    // both lists and a higher count in the loop below.
    const QColor markers[]{QColor(232, 83, 74), QColor(40, 171, 89), QColor(52, 120, 246), QColor(160, 110, 60)};
    const QString markerNames[]{QStringLiteral("dta.png"), QStringLiteral("dtb.png"), QStringLiteral("dtc.png"),
                                QStringLiteral("dtd.png")};
    for (int i = 0; i < 4; ++i)
        drawn(markerNames[i], 26, 26, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(markers[i]);
            p.drawEllipse(QRectF(1, 1, 24, 24));
        });
    // A result picture: a coloured disc with a white ring and the words across the middle. Success
    // and failure differ in the colour and the text passed in.
    const auto level = [](const QString &name, const QColor &color, const QString &text) {
        drawn(name, 240, 240, [&](QPainter &p) {
            p.setPen(QPen(Qt::white, 6));
            p.setBrush(color);
            // The ring's pen of 6 reaches 3 beyond the disc, to 7 from the edge. Four characters
            // of 40 pixels are about 160 wide and fit inside the 220 of the disc.
            p.drawEllipse(QRectF(10, 10, 220, 220));
            p.setPen(Qt::white);
            p.setFont(cjk(40));
            p.drawText(QRect(0, 0, 240, 240), Qt::AlignCenter, text);
        });
    };
    level(QStringLiteral("闯关成功.png"), QColor(40, 171, 89), QStringLiteral("闯关成功"));
    level(QStringLiteral("闯关失败.png"), QColor(150, 150, 150), QStringLiteral("闯关失败"));
    // Both packets are the same red envelope; the colour of the round seal, gold or grey, is what
    // tells a prize from none.
    const auto packet = [](const QString &name, const QColor &flap) {
        drawn(name, 260, 340, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(214, 58, 48));
            p.drawRoundedRect(QRectF(0, 0, 260, 340), 18, 18);
            p.setBrush(flap);
            // The circle is centred across the width, (100 + 160) / 2 = 130, in the lower part of
            // the envelope.
            p.drawEllipse(QRectF(100, 250, 60, 60));
        });
    };
    packet(QStringLiteral("红包抽到奖励.png"), QColor(255, 214, 102));
    packet(QStringLiteral("红包未中奖.png"), QColor(190, 190, 190));
}

// The chat screens: avatar, empty-list picture, unread mark, bubbles, editor bar and panels.
void chatImages()
{
    drawn(QStringLiteral("boy.png"), 80, 80, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 170, 230));
        // The coloured ground fills the picture without a margin, so the avatar's size on the
        // screen is that of the file.
        p.drawRoundedRect(QRectF(0, 0, 80, 80), 12, 12);
        p.setBrush(QColor(255, 224, 189));
        p.drawEllipse(QPointF(40, 34), 17, 17);
        p.setBrush(QColor(60, 60, 60));
        // The hair is the upper half of an ellipse, from y = 15 to 30, laid over the top of the
        // face. It must come after the face, or the face would cover it.
        p.drawChord(QRectF(23, 15, 34, 30), 0, 180 * 16);
        p.setBrush(Qt::white);
        QPainterPath body;
        body.moveTo(12, 80);
        // The shoulders start and end on the lower edge and rise to about y = 60, below the chin
        // at 51.
        body.cubicTo(16, 54, 64, 54, 68, 80);
        body.closeSubpath();
        p.drawPath(body);
    });
    drawn(QStringLiteral("no_chat.png"), 256, 172, [](QPainter &p) {
        p.setPen(QPen(QColor(190, 190, 190), 6));
        p.setBrush(QColor(240, 240, 240));
        p.drawRoundedRect(QRectF(20, 20, 140, 90), 24, 24);
        // The second bubble is drawn over the corner of the first, and its opaque fill hides the
        // lines beneath, so the two look like one in front of the other.
        p.drawRoundedRect(QRectF(110, 70, 126, 80), 24, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 190, 190));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(142 + 30 * i, 110), 8, 8);
    });
    drawn(QStringLiteral("recent_unread_bg.9.png"), 30, 30, [](QPainter &p) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(230, 40, 40));
        p.drawEllipse(QRectF(2, 2, 26, 26));
    });
    drawn(QStringLiteral("txl_qunliao_btn.png"), 88, 88, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Two figures side by side, 14 to either side of the picture's middle at x = 44. The body
        // is worked out from the head's centre, so moving a point in this list moves a whole
        // figure.
        for (const QPointF c : {QPointF(30, 34), QPointF(58, 34)}) {
            p.drawEllipse(c, 9, 9);
            QPainterPath body;
            body.moveTo(c.x() - 16, 66);
            body.cubicTo(c.x() - 14, 48, c.x() + 14, 48, c.x() + 16, 66);
            body.closeSubpath();
            p.drawPath(body);
        }
    });
    // Bubbles: rounded, with a tail near the top on the sender's side; the corners stay
    // outside the cap insets the conversation stretches them with.
    for (const auto &[name, fill, right] : {std::tuple{QStringLiteral("SenderTextNodeBkg.png"), QColor(162, 229, 99), true},
                                           std::tuple{QStringLiteral("ReceiverTextNodeBkg.png"), QColor(255, 255, 255), false}}) {
        drawn(name, 60, 70, [fill = fill, right = right](QPainter &p) {
            p.setPen(QPen(QColor(200, 200, 200), 1));
            p.setBrush(fill);
            // The body is 50 wide on a picture of 60. It stands at the left when the tail is on
            // the right, and at 9 when the tail is on the left, which leaves the remaining strip
            // for the tail.
            const qreal x = right ? 1 : 9;
            QPainterPath path;
            path.addRoundedRect(QRectF(x, 1, 50, 68), 10, 10);
            QPainterPath tail;
            if (right)
                tail.addPolygon(QPolygonF({QPointF(50, 18), QPointF(59, 24), QPointF(50, 30)}));
            else
                tail.addPolygon(QPolygonF({QPointF(10, 18), QPointF(1, 24), QPointF(10, 30)}));
            // The tail reaches 1 pixel into the body, so joining the two gives a single outline.
            // Drawn one after the other they would show a line across the place where they meet.
            p.drawPath(path.united(tail));
        });
    }
    const QColor grey(110, 110, 110);
    drawn(QStringLiteral("ToolViewInputVoice_ios7.png"), 80, 80, [grey](QPainter &p) {
        p.setPen(QPen(grey, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 8, 64, 64));
        // The arcs sweep from -60 to 60 degrees and so bulge to the right, like sound waves. Both
        // have their centre at (38, 40), which keeps them parallel.
        p.drawArc(QRectF(28, 26, 20, 28), -60 * 16, 120 * 16);
        p.drawArc(QRectF(20, 18, 36, 44), -60 * 16, 120 * 16);
    });
    drawn(QStringLiteral("ToolViewKeyboard_ios7.png"), 80, 80, [grey](QPainter &p) {
        p.setPen(QPen(grey, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 8, 64, 64));
        p.setBrush(grey);
        p.setPen(Qt::NoPen);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawRect(QRectF(22 + 10 * c, 28 + 10 * r, 6, 6));
        p.drawRect(QRectF(28, 48, 24, 5));
    });
    drawn(QStringLiteral("ToolViewEmotion_ios7.png"), 80, 80, [grey](QPainter &p) {
        p.setPen(QPen(grey, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 8, 64, 64));
        // The negative sweep goes clockwise from -20 to -160 degrees through the bottom, which
        // makes the mouth smile.
        p.drawArc(QRectF(24, 24, 32, 30), -20 * 16, -140 * 16);
        p.setBrush(grey);
        // The pen is still on while the brush is set, so each eye is a radius of 3 plus half the
        // pen's width of 4, about 5 in all.
        p.drawEllipse(QPointF(30, 32), 3, 3);
        p.drawEllipse(QPointF(50, 32), 3, 3);
    });
    drawn(QStringLiteral("TypeSelectorBtn_Black_ios7.png"), 80, 80, [grey](QPainter &p) {
        p.setPen(QPen(grey, 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 8, 64, 64));
        // The two strokes cross at (40, 40), the centre of the ring, and are 32 long each.
        p.drawLine(40, 24, 40, 56);
        p.drawLine(24, 40, 56, 40);
    });
    // These two use tile's default of 80 pixels, so the character is 40 high.
    tile(QStringLiteral("sharemore_pic_ios7.png"), QColor(90, 160, 220), QStringLiteral("图"));
    tile(QStringLiteral("sharemore_video_ios7.png"), QColor(110, 190, 110), QStringLiteral("拍"));
    for (const auto &[name, text, color] : {std::tuple{QStringLiteral("sendFace.png"), QStringLiteral("发送"), QColor(40, 130, 230)},
                                           std::tuple{QStringLiteral("jingdianFace.png"), QStringLiteral("经典"), QColor(150, 150, 150)}}) {
        // The face keyboard's two lower keys share this shape and differ in the word and colour.
        // The corners of 10 are clear, so the keyboard's own ground shows there.
        drawn(name, 120, 72, [text = text, color = color](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(QRectF(0, 0, 120, 72), 10, 10);
            p.setPen(Qt::white);
            p.setFont(cjk(30));
            p.drawText(QRect(0, 0, 120, 72), Qt::AlignCenter, text);
        });
    }
    // The voice icon: a speaker and up to three waves (the still picture shows all three;
    // frame n shows n of them).
    for (const auto &[side, color, mirrored] : {std::tuple{QStringLiteral("Sender"), QColor(60, 120, 40), true},
                                               std::tuple{QStringLiteral("Receiver"), QColor(90, 90, 90), false}}) {
        // Makes a drawing function for a given number of waves, so the still picture and the four
        // frames share one description of the icon.
        auto voice = [color = color, mirrored = mirrored](int waves) {
            // The values are copied into the function that is returned. A reference to the wave
            // count would point to a parameter that is gone by the time drawn() runs it.
            return [color, mirrored, waves](QPainter &p) {
                if (mirrored) {
                    // Moving by 50 and then flipping turns x into 50 - x, so the speaker at 12
                    // lands at 38 and its waves open to the left. The order matters: flipping
                    // first would move the drawing out of the picture.
                    p.translate(50, 0);
                    p.scale(-1, 1);
                }
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawEllipse(QPointF(12, 25), 5, 5);
                p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
                p.setBrush(Qt::NoBrush);
                // Wave i has a radius of 10 x i around the speaker at (12, 25) and covers 90
                // degrees. The third reaches x = 42 and stays about 4 inside the top and bottom
                // edges. With no waves the speaker stands alone.
                for (int i = 1; i <= waves; ++i)
                    p.drawArc(QRectF(12 - 10 * i, 25 - 10 * i, 20 * i, 20 * i), -45 * 16, 90 * 16);
            };
        };
        // The still picture carries no number. The frames that follow end in 000 to 003, and the
        // last of them looks the same as this one.
        drawn(side + QStringLiteral("VoiceNodePlaying_ios7.png"), 50, 50, voice(3));
        for (int n = 0; n < 4; ++n)
            drawn(side + QStringLiteral("VoiceNodePlaying00%1_ios7.png").arg(n), 50, 50, voice(n));
    }
}

// ---- teaching content, literacy, audio books, picture cards and the news feed ----

// A play (triangle) or pause (two bars) mark in a colour, optionally on a round face.
void playMark(const QString &name, bool play, const QColor &color, const QColor &face, int size = 88)
{
    drawn(name, size, size, [&](QPainter &p) {
        // The size is taken as a real number so that the fractions below keep their exact value at
        // 60, 80, 88 and 120 pixels alike.
        const qreal s = size;
        // A fully transparent face means a bare mark, so the disc is left out.
        if (face.alpha() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(face);
            p.drawEllipse(QRectF(2, 2, s - 4, s - 4));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        if (play) {
            // The three corners average to half the size across, (0.38 + 0.38 + 0.74) / 3 = 0.5,
            // so the triangle's centre of gravity is in the middle of the disc. Placing it by its
            // outer edges would make it look too far left.
            p.drawPolygon(QPolygonF({QPointF(s * 0.38, s * 0.28), QPointF(s * 0.38, s * 0.72), QPointF(s * 0.74, s * 0.5)}));
        } else {
            // The bars take 0.32 to 0.44 and 0.56 to 0.68 of the width, equally far from the
            // middle, and have the same height as the triangle.
            p.drawRoundedRect(QRectF(s * 0.32, s * 0.28, s * 0.12, s * 0.44), 2, 2);
            p.drawRoundedRect(QRectF(s * 0.56, s * 0.28, s * 0.12, s * 0.44), 2, 2);
        }
    });
}

// A five-pointed star, outlined or filled.
void star(const QString &name, const QColor &color, bool filled, int size = 60)
{
    drawn(name, size, size, [&](QPainter &p) {
        QPolygonF points;
        for (int i = 0; i < 10; ++i) {
            // Even corners are the points of the star and odd ones the notches between them. At 60
            // pixels the radii are 27 and 12.
            const qreal r = (i % 2 ? 0.2 : 0.45) * size;
            // The first corner is straight up, as y grows downwards, and the ten corners are 36
            // degrees apart.
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            // A star reaches less far down than up, so its centre is moved down by 4 in 100 of the
            // size. At 60 pixels that is 32.4, which leaves about 5 clear pixels both above and
            // below.
            points << QPointF(size / 2.0 + r * std::cos(a), size / 2.0 + 0.04 * size + r * std::sin(a));
        }
        // The pen grows with the star, 3 pixels at 60, and does not go below 2. Round joins keep
        // the sharp points from sticking out.
        p.setPen(QPen(color, qMax(2.0, size / 20.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(filled ? QBrush(color) : QBrush(Qt::NoBrush));
        p.drawPolygon(points);
    });
}

// A thumb up (praise) or down (tread), outlined or filled.
void thumb(const QString &name, bool up, const QColor &color, bool filled)
{
    drawn(name, 60, 60, [&](QPainter &p) {
        if (!up) {
            // Moving down by 60 and flipping the y axis turns the hand over, y becoming 60 - y.
            // The thumb down is thus the same shape as the thumb up.
            p.translate(0, 60);
            p.scale(1, -1);
        }
        QPainterPath hand;
        // The outline climbs the thumb to its tip, comes down to the fingers, goes round their
        // ends on the right and returns along the lower edge at y = 48.
        hand.moveTo(20, 26);
        hand.lineTo(28, 10);
        hand.cubicTo(34, 8, 36, 14, 34, 22);
        hand.lineTo(48, 22);
        hand.cubicTo(52, 22, 53, 27, 51, 30);
        hand.lineTo(46, 48);
        hand.lineTo(20, 48);
        hand.closeSubpath();
        p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(filled ? QBrush(color) : QBrush(Qt::NoBrush));
        p.drawPath(hand);
        // The cuff is a separate piece, with 3 pixels between it and the hand, and has the hand's
        // height from 26 to 48. It takes the same pen and fill.
        p.drawRect(QRectF(9, 26, 8, 22));
    });
}

// A flat banner of w x h in a colour, darker at the bottom.
void band(const QString &name, int w, int h, const QColor &color)
{
    // The gradient fills the picture from edge to edge, so the bare QImage needs no clearing. A
    // banner has no text or rounding and can be laid under a title bar.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, color.lighter(108));
    g.setColorAt(1, color.darker(112));
    p.fillRect(img.rect(), g);
    save(img, name);
}

// A round badge with a short text, for the book pages' serial state.
void badge(const QString &name, const QColor &color, const QString &text)
{
    drawn(name, 120, 48, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The radius of 23 is half of 46, which gives round ends. Three characters of 24 pixels
        // take about 72 of the 120.
        p.drawRoundedRect(QRectF(1, 1, 118, 46), 23, 23);
        p.setPen(Qt::white);
        p.setFont(cjk(24));
        p.drawText(QRect(0, 0, 120, 48), Qt::AlignCenter, text);
    });
}

// Writes the pictures of several screens in turn. The colours named first are local to it, and
// some differ from main's colours of the same name: the red and green here are other shades. Many
// of the drawing functions capture them by reference, which works because drawn() runs each before
// it returns.
void contentImages()
{
    const QColor red(214, 58, 48), grey(150, 150, 150), light(225, 225, 225), green(71, 168, 99),
        orange(243, 146, 45), blue(52, 132, 219);

    // Teaching catalogue and player.
    tile(QStringLiteral("58_icon.png"), QColor(190, 190, 190), QStringLiteral("课"), 116);
    // Both hands start at (44, 44), the middle of the dial that spans 18 to 70. The long one
    // points straight up and the short one to the lower right.
    drawn(QStringLiteral("time.png"), 88, 88, [](QPainter &p) { // a clock
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QRectF(18, 18, 52, 52));
        p.drawLine(QPointF(44, 44), QPointF(44, 28));
        p.drawLine(QPointF(44, 44), QPointF(56, 50));
    });
    // The player names its button's pictures after the state on show: "播放.png" while it
    // plays (so the pause mark, what a press does), "暂停.png" while paused (the play mark).
    playMark(QStringLiteral("播放.png"), false, Qt::white, red, 120);
    playMark(QStringLiteral("暂停.png"), true, Qt::white, red, 120);
    // The reader's button shows what a press does: "暂停bf.png" (pause) while it plays.
    playMark(QStringLiteral("播放bf.png"), true, red, Qt::transparent, 60);
    playMark(QStringLiteral("暂停bf.png"), false, red, Qt::transparent, 60);
    // The same bare triangle in green, for a second place; it has no pause picture beside it.
    playMark(QStringLiteral("播放fl.png"), true, green, Qt::transparent, 60);
    drawn(QStringLiteral("sliderThum.png"), 40, 40, [&](QPainter &p) {
        p.setPen(QPen(red, 3));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 28, 28));
    });
    // The two halves of the slider's track have the same height and round ends, the radius being
    // half of 6. They differ in colour alone, so they meet without a step.
    roundedFill(QStringLiteral("sliderLeft.png"), 20, 6, 3, red, Qt::transparent, 0);
    roundedFill(QStringLiteral("sliderRight.png"), 20, 6, 3, light, Qt::transparent, 0);
    for (const auto &[name, colour, pen] : {std::tuple{QStringLiteral("beginRecord.png"), red, false},
                                            std::tuple{QStringLiteral("endRecord.png"), red, true},
                                            std::tuple{QStringLiteral("recordPlay.png"), green, false},
                                            std::tuple{QStringLiteral("recordPause.png"), green, true}}) {
        // The test is case-sensitive and meant to be: "beginRecord" and "endRecord" contain
        // "Record", while "recordPlay" and "recordPause" have a small r and do not. A file renamed
        // with another capital would get the wrong sign.
        const bool isRecord = name.contains(QLatin1String("Record"));
        // The flag marks the second state of a pair. Recording shows a dot and then a stop square;
        // playing back shows a triangle and then two bars. The disc and its colour stay the same
        // within the pair.
        drawn(name, 120, 120, [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRectF(4, 4, 112, 112));
            p.setBrush(Qt::white);
            if (isRecord && !pen)
                p.drawEllipse(QPointF(60, 60), 22, 22); // record
            else if (isRecord)
                p.drawRoundedRect(QRectF(40, 40, 40, 40), 5, 5); // stop
            else if (!pen)
                p.drawPolygon(QPolygonF({QPointF(48, 36), QPointF(48, 84), QPointF(86, 60)}));
            else {
                p.drawRect(QRectF(42, 38, 13, 44));
                p.drawRect(QRectF(65, 38, 13, 44));
            }
        });
    }
    // The outline and the filled star come from the same corners, so the star keeps its place when
    // the state changes.
    star(QStringLiteral("collection.png"), Qt::white, false, 60);
    star(QStringLiteral("collected.png"), Qt::white, true, 60); // the same star, filled: collected

    // Literacy: title bar, word strip, practice buttons, search.
    band(QStringLiteral("title背景green.png"), 640, 128, green);
    roundedFill(QStringLiteral("识字-红边-选中状态.png"), 100, 100, 10, Qt::white, red, 4);
    // The chosen frame above has a red border of 4 and this one a grey border of 2. roundedFill
    // adjusts the inset to the pen, so both frames end at the picture's edge.
    roundedFill(QStringLiteral("识字-灰色-未选中状态.png"), 100, 100, 10, QColor(245, 245, 245), QColor(200, 200, 200), 2);
    // A radius of 40 on 80 pixels makes the button a circle. The outline itself is slightly
    // smaller because of its pen, and Qt limits the radius to half of what is left.
    roundedFill(QStringLiteral("小字按钮（显示）.png"), 80, 80, 40, Qt::white, QColor(200, 200, 200), 2);
    roundedFill(QStringLiteral("小字按钮（按下）.png"), 80, 80, 40, QColor(255, 236, 232), red, 4);
    drawn(QStringLiteral("图层-3.png"), 16, 36, [&](QPainter &p) {
        p.setPen(QPen(grey, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The tip is on the left, at half the height of 36. The next picture exchanges the x
        // values 3 and 13, which add up to the width of 16, and so points right.
        p.drawPolyline(QPolygonF({QPointF(13, 3), QPointF(3, 18), QPointF(13, 33)}));
    });
    drawn(QStringLiteral("图层-3-拷贝.png"), 16, 36, [&](QPainter &p) {
        p.setPen(QPen(grey, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 3), QPointF(13, 18), QPointF(3, 33)}));
    });
    // Two characters on a tile, so the lettering is three tenths of 100, 30 pixels each.
    tile(QStringLiteral("清除.png"), grey, QStringLiteral("清除"), 100);
    tile(QStringLiteral("确定.png"), green, QStringLiteral("确定"), 100);
    drawn(QStringLiteral("search-icon.png"), 48, 48, [&](QPainter &p) { // a magnifier
        p.setPen(QPen(grey, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QRectF(8, 8, 24, 24));
        // The handle starts at (29, 29), just outside the glass, whose centre is (20, 20) and
        // radius 12. The widths of the two strokes close the small gap between them.
        p.drawLine(QPointF(29, 29), QPointF(41, 41));
    });

    // Audio books: collect and download marks (the long dash and the hyphen name two
    // different pictures), the serial badges, the bin of "我的".
    // Each pair reads as its state at one size and place: an outline for "not collected",
    // filled for "collected".
    star(QStringLiteral("收藏wd.png"), QColor(110, 110, 110), false); // on the white book header
    star(QStringLiteral("收藏—点击.png"), orange, true);
    // The names of this pair differ from the one above by a hyphen in place of a long dash, so the
    // two must not be made alike: one file would replace the other.
    star(QStringLiteral("收藏bf.png"), QColor(225, 225, 225), false); // on the reader's dark bar
    star(QStringLiteral("收藏-点击.png"), red, true);
    drawn(QStringLiteral("下载—点击.png"), 60, 60, [&](QPainter &p) { // an arrow into a tray
        p.setPen(QPen(orange, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(30, 10), QPointF(30, 38));
        // The arrow's head ends at (30, 39), a pixel below the shaft, and so covers the shaft's
        // end.
        p.drawPolyline(QPolygonF({QPointF(19, 28), QPointF(30, 39), QPointF(41, 28)}));
        // The tray is open at the top, where the arrow enters it, and its base at y = 50 lies 11
        // below the arrow's tip.
        p.drawPolyline(QPolygonF({QPointF(12, 40), QPointF(12, 50), QPointF(48, 50), QPointF(48, 40)}));
    });
    badge(QStringLiteral("简介页面（ 连载中）.png"), green, QStringLiteral("连载中"));
    badge(QStringLiteral("简介页面（已完结）.png"), red, QStringLiteral("已完结"));
    drawn(QStringLiteral("垃圾.png"), 88, 88, [](QPainter &p) { // on the white bar of "我的"
        // A dark pen, because white lines would not show on a white bar.
        p.setPen(QPen(QColor(34, 34, 34), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(22, 28), QPointF(66, 28));
        // The handle stands on the lid's line at y = 28, and the body below hangs from the same
        // line, so all three strokes join without gaps.
        p.drawPolyline(QPolygonF({QPointF(36, 28), QPointF(36, 20), QPointF(52, 20), QPointF(52, 28)}));
        p.drawPolyline(QPolygonF({QPointF(28, 28), QPointF(32, 70), QPointF(56, 70), QPointF(60, 28)}));
    });

    // Picture cards.
    band(QStringLiteral("背景图.png"), 640, 128, orange);
    playMark(QStringLiteral("视频.png"), true, Qt::white, blue, 80);
    // The same sign on a grey disc: the button keeps its shape and place where there is no video
    // and looks switched off.
    playMark(QStringLiteral("没有视频.png"), true, Qt::white, QColor(190, 190, 190), 80);

    // News feed.
    drawn(QStringLiteral("channel_glide.png"), 80, 80, [&](QPainter &p) {
        p.setPen(QPen(grey, 5, Qt::SolidLine, Qt::RoundCap));
        // A plus sign around (40, 40), with strokes 36 long. The pressed picture below repeats
        // these lines in red, so the two should be changed together.
        p.drawLine(QPointF(40, 22), QPointF(40, 58));
        p.drawLine(QPointF(22, 40), QPointF(58, 40));
    });
    drawn(QStringLiteral("channel_glide_press.png"), 80, 80, [&](QPainter &p) {
        p.setPen(QPen(red, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(40, 22), QPointF(40, 58));
        p.drawLine(QPointF(22, 40), QPointF(58, 40));
    });
    drawn(QStringLiteral("emptyicon.png"), 230, 170, [](QPainter &p) { // a picture placeholder
        p.fillRect(QRectF(0, 0, 230, 170), QColor(236, 236, 236));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 200, 200));
        // The hills are one shape on a level base at y = 120, with peaks at (100, 70) and (150,
        // 85). Here they keep clear of the picture's edges.
        p.drawPolygon(QPolygonF({QPointF(60, 120), QPointF(100, 70), QPointF(130, 105), QPointF(150, 85), QPointF(175, 120)}));
        p.drawEllipse(QPointF(150, 55), 12, 12);
    });
    drawn(QStringLiteral("articleList_headerBack.png"), 640, 500, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 500);
        // Black that grows denser from an alpha of 40 at the top to 200 at the bottom. The picture
        // behind stays visible, most of all in its upper part, and light text stands out near the
        // lower edge.
        g.setColorAt(0, QColor(0, 0, 0, 40));
        g.setColorAt(1, QColor(0, 0, 0, 200));
        p.fillRect(QRectF(0, 0, 640, 500), g);
    });
    roundedFill(QStringLiteral("progress_select.png"), 16, 16, 8, Qt::white, Qt::transparent, 0);
    // The same white dot as the one above, thinned to an alpha of 110. Size and radius are equal,
    // 16 and 8, so both are circles.
    roundedFill(QStringLiteral("progress_unselect.png"), 16, 16, 8, QColor(255, 255, 255, 110), Qt::transparent, 0);
    star(QStringLiteral("collectionImage.png"), grey, false);
    star(QStringLiteral("hadcollectionImage.png"), orange, true);
    // The first flag gives the direction and the last one the fill. A filled, coloured hand is the
    // state after a press, and the grey outline the state before it, for praise and tread alike.
    thumb(QStringLiteral("praise.png"), true, red, true);
    thumb(QStringLiteral("unpraise.png"), true, grey, false);
    thumb(QStringLiteral("steped.png"), false, blue, true);
    thumb(QStringLiteral("unstep.png"), false, grey, false);
    drawn(QStringLiteral("reviewimage.png"), 60, 60, [&](QPainter &p) { // a speech bubble
        p.setPen(QPen(grey, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawRoundedRect(QRectF(8, 10, 44, 30), 6, 6);
        // The tail leaves the bubble's lower edge, y = 10 + 30 = 40, and returns to it. The next
        // picture uses the same bubble and tail with dots added.
        p.drawPolyline(QPolygonF({QPointF(18, 40), QPointF(16, 50), QPointF(28, 40)}));
    });
    drawn(QStringLiteral("morereviewimage.png"), 60, 60, [&](QPainter &p) { // bubble with dots
        p.setPen(QPen(grey, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawRoundedRect(QRectF(8, 10, 44, 30), 6, 6);
        p.drawPolyline(QPolygonF({QPointF(18, 40), QPointF(16, 50), QPointF(28, 40)}));
        p.setPen(Qt::NoPen);
        p.setBrush(grey);
        // The three dots are 10 apart around the bubble's middle, which is at x = 30 and y = 25.
        for (int x : {20, 30, 40})
            p.drawEllipse(QPointF(x, 25), 3, 3);
    });
    drawn(QStringLiteral("shareimage.png"), 60, 60, [&](QPainter &p) { // three joined dots
        p.setPen(QPen(grey, 3));
        // The lines come first and run from centre to centre, so that the dots drawn afterwards
        // cover their ends.
        p.drawLine(QPointF(18, 30), QPointF(42, 16));
        p.drawLine(QPointF(18, 30), QPointF(42, 44));
        p.setPen(Qt::NoPen);
        p.setBrush(grey);
        for (const QPointF &c : {QPointF(18, 30), QPointF(42, 16), QPointF(42, 44)})
            p.drawEllipse(c, 7, 7);
    });
    drawn(QStringLiteral("report.png"), 60, 60, [&](QPainter &p) { // a warning sign
        p.setPen(QPen(grey, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(QPolygonF({QPointF(30, 8), QPointF(54, 50), QPointF(6, 50)}));
        p.drawLine(QPointF(30, 22), QPointF(30, 36));
        // A point drawn with a pen of 3 and round caps appears as a small round dot, the lower
        // part of the exclamation mark.
        p.drawPoint(QPointF(30, 43));
    });
}

// Sets up Qt without a screen, settles the output folder and draws the pictures one after another.
// The folder may be given as the first argument; without it the path is relative to the current
// directory, so the program is then meant to be started from above "resources".
int main(int argc, char **argv)
{
    // This has to come before the application object, which chooses its platform plugin while it
    // is being made. The offscreen plugin needs no display, so the pictures can be drawn on a
    // machine without one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The object is not used by name, but it must exist: Qt needs a QGuiApplication for fonts and
    // for drawing text.
    QGuiApplication app(argc, argv);
    g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/images");
    // Creates missing parent folders as well and does no harm to a folder that is already there.
    // save() does not create folders, so this must come first.
    QDir().mkpath(g_dir);

    // The tile colours. tile() lightens and darkens each one for its gradient, so these are the
    // middle shades rather than what the edges show.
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
    // Two characters at 120 pixels: three tenths gives 36 each, about 72 across.
    tile(QStringLiteral("icon.png"), red, QStringLiteral("安澜"), 120);
    // The picture a shared gallery carries, which the share targets take as JPEG.
    tile(QStringLiteral("share.jpg"), red, QStringLiteral("安澜"), 120);
    tile(QStringLiteral("图书商城icon.png"), brown, QStringLiteral("书"), 120);

    // The plain arrow stands on the red and green bars; the black one on white, orange and
    // picture grounds, where white would not show.
    chevron(QStringLiteral("返回按钮.png"), Qt::white);
    // A very dark grey rather than pure black. The shape is the same as that of the white arrow,
    // so either can stand in the same place.
    chevron(QStringLiteral("返回按钮黑.png"), QColor(34, 34, 34));
    homeIcon(QStringLiteral("home.png"), Qt::white);
    userIcon(QStringLiteral("user.png"), Qt::white);
    // learningImages() writes this file again later with the same result; a new colour would have
    // to go into both calls.
    userIcon(QStringLiteral("person.png"), Qt::white);
    glyphIcon(QStringLiteral("历史快播消息.png"), QColor(34, 34, 34), QStringLiteral("史")); // the white broadcast bar

    {
        // The opaque gradient covers the whole picture, so it starts from a plain QImage without
        // clearing. It is like band(), but with its two shades given outright instead of being
        // derived from one colour.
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
        // Two faint discs for decoration, both partly outside: this one passes the top and right
        // edges, and the other the left and bottom edges.
        p.drawEllipse(QPointF(560, 40), 120, 120);
        p.drawEllipse(QPointF(80, 230), 90, 90);
        p.setPen(Qt::white);
        p.setFont(cjk(64));
        // The title's box runs from y = 40 to 140 and the smaller line's box follows directly,
        // from 140 to 190.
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
        // The dot leaves 1 clear pixel on each side, enough for its smooth edge.
        p.drawEllipse(QRectF(1, 1, 18, 18));
        save(img, QStringLiteral("红点.png"));
    }
    roundMark(QStringLiteral("success.png"), Qt::white, QStringLiteral("ok"));
    roundMark(QStringLiteral("error.png"), Qt::white, QStringLiteral("x"));

    // At 100 pixels the character is 40 high. These marks are white on a clear ground, so they
    // show only on a coloured bar.
    glyphIcon(QStringLiteral("图书100.png"), Qt::white, QStringLiteral("听"), 100);
    glyphIcon(QStringLiteral("分类-100.png"), Qt::white, QStringLiteral("类"), 100);
    glyphIcon(QStringLiteral("我的-100.png"), Qt::white, QStringLiteral("我"), 100);
    // The tab marks come in pairs with the same character and size, grey before the tab is chosen
    // and orange after. At 48 pixels the character is 19 high.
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
    // Two plain rounded blocks of one size, light grey and red, drawn by the same lines so that
    // they match except in colour.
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
    // Takes the most work of these calls: it draws 4 x 108 = 432 frames and compares each opaque
    // pixel with the palette. It also writes the face table outside the picture folder.
    faces();
    pointsPictures();
    examImages();
    chatImages();
    // Runs after main's own pictures, so its copy of "person.png" is the one that remains.
    learningImages();
    contentImages();
    return 0;
}
