#include "pdfdocument.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>

namespace platform {

QByteArray pdfDocument(const QString& title, double marginMm,
                       const std::function<bool(QPagedPaintDevice&)>& paint)
{
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    {
        // The writer finishes the document when it goes, before the bytes are taken.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm),
                              QPageLayout::Millimeter);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("parl"));
        if (!paint(writer))
            return {};
    }
    return buffer.data();
}

} // namespace platform
