/*
 * Paints the program's own tool bar icons onto a transparent 24 by 24 pixmap with antialiasing and
 * wraps the pixmap in a QIcon. DrawnIcon picks one painter function by name. Any unmatched name,
 * including the empty one IconFor passes when a resource icon fails to load, gets a question mark.
 * Each call uses a new pixmap and a new painter, so nothing is cached, and every painter function
 * starts from the default pen and an empty brush.
 */
#include "commands/drawn_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vantorel {
namespace {

// Every coordinate below is in pixels of this size, so changing it would need each shape rescaled.
constexpr int kSize = 24;
const QColor kInk(46, 52, 54);       // the dark grey of the icon theme
const QColor kAccent(52, 101, 164);  // its blue
const QColor kRed(204, 0, 0);

void Magnifier(QPainter& p, bool plus) {
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(238, 238, 236));
    // The lens spans (3,3) to (16,16), and the handle runs from its lower right edge at (15,15) to
    // (21,21).
    p.drawEllipse(QRectF(3, 3, 13, 13));
    p.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21, 21));
    p.setPen(QPen(kAccent, 2));
    // The horizontal bar alone is the minus. Zoom in adds a vertical bar through the same centre
    // (9.5, 9.5).
    p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
    if (plus) {
        p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
    }
}

void Arrow(QPainter& p) {
    QPainterPath path;
    // An arrow pointer with its tip at (6,3); closeSubpath returns the outline to the tip.
    path.moveTo(6, 3);
    path.lineTo(6, 19);
    path.lineTo(10, 15);
    path.lineTo(13, 21);
    path.lineTo(15.5, 20);
    path.lineTo(12.5, 14);
    path.lineTo(18, 14);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

void Rotate(QPainter& p) {
    p.setPen(QPen(kAccent, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree. The arc starts at 12 o'clock and sweeps 270
    // degrees clockwise (the negative span), leaving the quarter between 9 and 12 o'clock open.
    // The head sits at the arc's start, pointing right along the sweep.
    p.drawArc(QRectF(4, 4, 16, 16), 90 * 16, -270 * 16);
    QPainterPath head;
    head.moveTo(12, 0.5);
    head.lineTo(17, 4);
    head.lineTo(12, 7.5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPath(head);
}

void Path(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    // The same four points get dots below, drawn after the line so the dots cover its corners.
    p.drawPolyline(QPolygonF({QPointF(4, 19), QPointF(9, 6), QPointF(15, 17), QPointF(20, 5)}));
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    for (QPointF c : {QPointF(4, 19), QPointF(9, 6), QPointF(15, 17), QPointF(20, 5)}) {
        p.drawEllipse(c, 2.2, 2.2);
    }
}

void Merge(QPainter& p) {
    // Two lines meet at (11,12) and continue as one thicker accent line to the right edge.
    p.setPen(QPen(kInk, 2));
    p.drawLine(QPointF(3, 6), QPointF(11, 12));
    p.drawLine(QPointF(3, 18), QPointF(11, 12));
    p.setPen(QPen(kAccent, 2.5));
    p.drawLine(QPointF(11, 12), QPointF(21, 12));
}

void Radius(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.drawRect(QRectF(7, 7, 10, 10));
    // The dashed red rounded square lies 4 pixels outside the solid square on each side (3 against
    // 7).
    QPen dashed(kRed, 1.2, Qt::DashLine);
    p.setPen(dashed);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 4, 4);
}

void Pen(QPainter& p) {
    QPainterPath body;
    body.moveTo(5, 19);
    body.lineTo(7, 14);
    body.lineTo(17, 4);
    body.lineTo(20, 7);
    body.lineTo(10, 17);
    body.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(252, 233, 79));
    p.drawPath(body);
    p.setPen(QPen(kAccent, 1.5));
    // The digit is centred in the box from (12,12) to (24,24), which ends exactly at the pixmap's
    // edge.
    p.drawText(QRectF(12, 12, 12, 12), Qt::AlignCenter, QStringLiteral("1"));
}

void Arrange(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(114, 159, 207));
    // Three coloured blocks fill the square with gaps of at least 2 pixels between them.
    p.drawRect(QRectF(3, 3, 8, 11));
    p.setBrush(QColor(138, 226, 52));
    p.drawRect(QRectF(13, 3, 8, 7));
    p.setBrush(QColor(252, 175, 62));
    p.drawRect(QRectF(3, 16, 18, 5));
}

void Contour(QPainter& p) {
    QPainterPath blob;
    blob.moveTo(5, 12);
    // Three cubic segments, the last ending back at the start point (5,12), so the shape closes
    // without closeSubpath.
    blob.cubicTo(3, 4, 14, 2, 18, 6);
    blob.cubicTo(23, 11, 20, 21, 12, 20);
    blob.cubicTo(7, 20, 6, 16, 5, 12);
    p.setPen(QPen(kAccent, 2, Qt::DashLine));
    p.setBrush(QColor(238, 238, 236));
    p.drawPath(blob);
}

void Drag(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.drawLine(QPointF(12, 3), QPointF(12, 21));
    p.drawLine(QPointF(3, 12), QPointF(21, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // One triangle with its tip 11 pixels above the centre is drawn four times, rotated by 90
    // degrees about (12,12). save and restore undo each translate and rotate.
    for (int r = 0; r < 4; ++r) {
        p.save();
        p.translate(12, 12);
        p.rotate(90.0 * r);
        p.drawPolygon(QPolygonF({QPointF(0, -11), QPointF(-3.5, -7), QPointF(3.5, -7)}));
        p.restore();
    }
}

void Order(QPainter& p) {
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    // A black band from y 6 to 18 behind the digits, which are drawn in bold white at 11 pixels.
    p.drawRect(QRectF(1, 6, 22, 12));
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 6, 22, 12), Qt::AlignCenter, QStringLiteral("123"));
}

void Unknown(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    // The question mark uses the painter's default font, centred over the whole icon.
    p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("?"));
}

}  // namespace

QIcon DrawnIcon(const QString& name) {
    // A new QPixmap's content is undefined, so it is cleared to transparent before anything is
    // painted.
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("select")) {
        Arrow(p);
    } else if (name == QLatin1String("zoom-in")) {
        Magnifier(p, true);
    } else if (name == QLatin1String("zoom-out")) {
        Magnifier(p, false);
    } else if (name == QLatin1String("rotate")) {
        Rotate(p);
    } else if (name == QLatin1String("path")) {
        Path(p);
    } else if (name == QLatin1String("merge")) {
        Merge(p);
    } else if (name == QLatin1String("radius")) {
        Radius(p);
    } else if (name == QLatin1String("pen")) {
        Pen(p);
    } else if (name == QLatin1String("arrange")) {
        Arrange(p);
    } else if (name == QLatin1String("contour")) {
        Contour(p);
    } else if (name == QLatin1String("drag")) {
        Drag(p);
    } else if (name == QLatin1String("order")) {
        Order(p);
    } else {
        Unknown(p);
    }
    // Ends the painter before the pixmap goes into the icon, so all painting is finished by then.
    p.end();
    return QIcon(pixmap);
}

}  // namespace vantorel
