#pragma once

// Small PDF files written by hand: one page of a given size holding filled
// rectangles, plus ways to spoil them. Coordinates are PDF page units with the
// origin at the bottom left, as in the file.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace TestPdf {

struct Fill {
    QRectF rect;
    QColor color;
};

inline QByteArray number(double value) { return QByteArray::number(value, 'f', 6); }

// A PDF file of the given objects, numbered from 1; the first is the catalog.
inline QByteArray document(const QList<QByteArray> &objects)
{
    QByteArray pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const int xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A one-page PDF of the given size; content is the page's content stream,
// fills are drawn first.
inline QByteArray page(QSizeF size, const QList<Fill> &fills, const QByteArray &content = QByteArray(), int pages = 1)
{
    QByteArray stream;
    for (const Fill &fill : fills) {
        stream += number(fill.color.redF()) + ' ' + number(fill.color.greenF()) + ' ' + number(fill.color.blueF())
            + " rg " + number(fill.rect.x()) + ' ' + number(fill.rect.y()) + ' ' + number(fill.rect.width()) + ' '
            + number(fill.rect.height()) + " re f\n";
    }
    stream += content;

    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(3 + i) + " 0 R ";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    const int contentObject = 3 + pages;
    for (int i = 0; i < pages; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(size.width()) + ' ' + number(size.height())
                + "] /Resources << >> /Contents " + QByteArray::number(contentObject) + " 0 R >>";
    }
    objects << "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream";

    return document(objects);
}

inline QByteArray filledPage(QSizeF size, QColor color)
{
    return page(size, {Fill{QRectF(QPointF(0, 0), size), color}});
}

} // namespace TestPdf
