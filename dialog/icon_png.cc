// icon_png SOURCE PNG [SIZE]: writes the program icon in the PNG form that desktop icon themes
// expect, from one drawn as XPM or from its drawing as SVG, drawn SIZE pixels square. Run by the
// build. The SVG is read as the icon's drawing uses it: rectangles and polygons filled or
// stroked in one colour, no transforms.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>

namespace {

// Returns false after printing, so a caller can report a problem and give up in one return
// statement.
bool Fail(const char* source, const QString& why) {
  std::fprintf(stderr, "icon_png: %s: %s\n", source, why.toLocal8Bit().constData());
  return false;
}

// Sets brush and pen anew for each shape, so no colour carries over from the one before. A missing
// attribute counts as "none"; a stroke without a width is 1 unit wide, in viewBox units because
// the painter is already scaled.
void SetPaint(QPainter& painter, const QXmlStreamAttributes& attributes) {
  const QString fill = attributes.value(QStringLiteral("fill")).toString();
  const QString stroke = attributes.value(QStringLiteral("stroke")).toString();
  painter.setBrush(fill.isEmpty() || fill == QStringLiteral("none") ? QBrush(Qt::NoBrush)
                                                                     : QBrush(QColor(fill)));
  if (stroke.isEmpty() || stroke == QStringLiteral("none")) {
    painter.setPen(Qt::NoPen);
  } else {
    const QString width = attributes.value(QStringLiteral("stroke-width")).toString();
    QPen pen(QColor(stroke), width.isEmpty() ? 1.0 : width.toDouble());
    // Qt joins lines with a bevel unless told otherwise, while SVG's default is a sharp miter
    // corner.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
  }
}

// A missing or unreadable attribute gives 0, so a rectangle without rx and ry gets square corners.
double Number(const QXmlStreamAttributes& attributes, const char* name) {
  return attributes.value(QLatin1StringView(name)).toDouble();
}

// Paints shapes as they are read, so later ones cover earlier ones. After a failure the image may
// be half drawn; main then exits without saving it.
bool DrawSvg(const char* source, QImage& image) {
  QFile file(QString::fromLocal8Bit(source));
  if (!file.open(QIODevice::ReadOnly)) return Fail(source, file.errorString());
  QXmlStreamReader xml(&file);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  while (!xml.atEnd()) {
    // Malformed XML also ends the loop, which is why the reader's error is checked after it.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringView name = xml.name();
    if (name == QStringLiteral("svg")) {
      const QStringList box =
          attributes.value(QStringLiteral("viewBox")).toString().split(QLatin1Char(' '));
      if (box.size() != 4) return Fail(source, QStringLiteral("no viewBox"));
      // The painter applies the latest transform first: a point is moved by the viewBox origin,
      // then scaled. With viewBox "8 8 16 16" and SIZE 64 the factor is 4, so (8,8) lands on (0,0)
      // and (24,24) on (64,64).
      painter.scale(image.width() / box[2].toDouble(), image.height() / box[3].toDouble());
      painter.translate(-box[0].toDouble(), -box[1].toDouble());
      continue;
    }
    SetPaint(painter, attributes);
    if (name == QStringLiteral("rect")) {
      const QRectF rect(Number(attributes, "x"), Number(attributes, "y"),
                        Number(attributes, "width"), Number(attributes, "height"));
      painter.drawRoundedRect(rect, Number(attributes, "rx"), Number(attributes, "ry"));
    } else if (name == QStringLiteral("polygon")) {
      QPolygonF polygon;
      const QStringList points = attributes.value(QStringLiteral("points"))
                                     .toString()
                                     .split(QLatin1Char(' '), Qt::SkipEmptyParts);
      for (const QString& point : points) {
        const QStringList xy = point.split(QLatin1Char(','));
        if (xy.size() != 2) return Fail(source, QStringLiteral("bad point ") + point);
        polygon << QPointF(xy[0].toDouble(), xy[1].toDouble());
      }
      painter.drawPolygon(polygon);
    } else {
      // An unknown element, even a group or a title, stops the build step rather than leaving a
      // part out of the icon.
      return Fail(source, QStringLiteral("cannot draw <") + name.toString() + QStringLiteral(">"));
    }
  }
  if (xml.hasError()) return Fail(source, xml.errorString());
  return true;
}

}  // namespace

// Exits with 2 for wrong arguments, 1 when reading, drawing or saving fails, and 0 once the PNG is
// written.
int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: icon_png SOURCE PNG [SIZE]\n");
    return 2;
  }
  const QString source = QString::fromLocal8Bit(argv[1]);
  QImage image;
  if (source.endsWith(QStringLiteral(".svg"))) {
    // atoi gives 0 for text that is not a number, so a missing, non-numeric, zero or negative SIZE
    // is refused by one test.
    const int size = argc == 4 ? std::atoi(argv[3]) : 0;
    if (size <= 0) {
      std::fprintf(stderr, "icon_png: an SVG needs a SIZE\n");
      return 2;
    }
    image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without this, they would show wherever no shape is
    // drawn.
    image.fill(Qt::transparent);
    if (!DrawSvg(argv[1], image)) return 1;
  } else {
    // SIZE has no effect here: the picture keeps its own size. A failed load leaves the image
    // null, which the test below reports.
    image.load(source);
  }
  if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "icon_png: cannot turn %s into %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
