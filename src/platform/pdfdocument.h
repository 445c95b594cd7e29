#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QPagedPaintDevice;

namespace platform {

// A PDF document of A4 pages with equal margins, made in memory so that the save routine writes
// it: paint draws the pages. Empty when the document cannot be made or paint fails.
QByteArray pdfDocument(const QString& title, double marginMm,
                       const std::function<bool(QPagedPaintDevice&)>& paint);

} // namespace platform
