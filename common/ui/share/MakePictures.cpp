// Draws the pictures the programs show (year-state lights, splash) into a folder at build time.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Draws a 48 by 48 light: a grey rim, then a radial gradient lit from above left, running from the
// lightened colour through the colour to a darker one, then a half-transparent white highlight.
// Returns false when the PNG cannot be written.
bool led(QString const& path, QColor colour)
{
    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(90, 90, 90));
    p.drawEllipse(QRectF(2, 2, 44, 44));
    QRadialGradient glow(QPointF(19, 17), 22);
    glow.setColorAt(0, colour.lighter(170));
    glow.setColorAt(0.6, colour);
    glow.setColorAt(1, colour.darker(160));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(6, 6, 36, 36));
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawEllipse(QRectF(13, 11, 12, 8));
    p.end();
    return img.save(path);
}

// A 420 by 200 blue-to-black gradient with three rising bars. Each bar sits 22 px further right,
// 30 px higher and 30 px taller than the last, so for i = 2 the bar is at x 74, y 80, 90 px tall.
// The program's name is drawn beside the bars.
bool splash(QString const& path)
{
    QImage img(420, 200, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 420, 200);
    g.setColorAt(0, QColor(10, 25, 45));
    g.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor(40 + 60 * i, 120 + 30 * i, 200, 180));
        p.drawRoundedRect(QRectF(30 + i * 22, 140 - i * 30, 16, 30 + i * 30), 3, 3);
    }
    QFont f = p.font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(230, 235, 240));
    p.drawText(QRectF(120, 40, 290, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orbalt"));
    p.end();
    return img.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    // The application object comes before any painting, since drawing text needs the platform's
    // fonts.
    QGuiApplication app(argc, argv);
    // Exit code 2 when no target folder is given, 1 when a picture fails; the && chain stops at
    // the first failure, so later pictures are not written.
    if (argc < 2)
        return 2;
    QString dir = QString::fromLocal8Bit(argv[1]);
    bool ok = led(dir + QStringLiteral("/Led1.png"), QColor(40, 190, 60))      // open year
           && led(dir + QStringLiteral("/Led2.png"), QColor(240, 180, 20))     // closed, entries allowed
           && led(dir + QStringLiteral("/Led3.png"), QColor(220, 40, 40))      // closed, read-only
           && splash(dir + QStringLiteral("/Splash.png"));
    return ok ? 0 : 1;
}
