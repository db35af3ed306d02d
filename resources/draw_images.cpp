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
    glyphIcon(QStringLiteral("OA消息.png"), QColor(146, 146, 146), QStringLiteral("信"), 48);
    glyphIcon(QStringLiteral("OA消息选中.png"), QColor(255, 128, 0), QStringLiteral("信"), 48);
    glyphIcon(QStringLiteral("聊天.png"), QColor(146, 146, 146), QStringLiteral("聊"), 48);
    glyphIcon(QStringLiteral("聊天选中.png"), QColor(255, 128, 0), QStringLiteral("聊"), 48);
    glyphIcon(QStringLiteral("通讯录.png"), QColor(146, 146, 146), QStringLiteral("通"), 48);
    glyphIcon(QStringLiteral("通讯录选中.png"), QColor(255, 128, 0), QStringLiteral("通"), 48);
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
    return 0;
}
