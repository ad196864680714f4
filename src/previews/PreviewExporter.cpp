#include "previews/PreviewExporter.h"

#include "model/records/PreviewSlot.h"
#include "platform/system/Log.h"
#include "previews/PanelPainter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QtConcurrent/QtConcurrentMap>

#include <filesystem>
#include <system_error>

namespace previewexporter {

namespace {

constexpr int kSlugLength = 32;

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

std::optional<ExportError> makeFolder(const QString& path)
{
    std::error_code code;
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()), code);
    if (!code)
        return std::nullopt;
    return ExportError{ExportError::Kind::folderFailed, 0, path, QString::fromStdString(code.message())};
}

std::optional<ExportError> writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    return ExportError{ExportError::Kind::writeFailed, 0, path, file.errorString()};
}

} // namespace

QString ExportError::description() const
{
    switch (kind) {
    case Kind::renderFailed:
        return QCoreApplication::translate("PreviewExporter", "Couldn't render panel %1.").arg(slot + 1);
    case Kind::writeFailed:
        return QCoreApplication::translate("PreviewExporter", "Couldn't write %1: %2").arg(path, reason);
    case Kind::folderFailed:
        return QCoreApplication::translate("PreviewExporter", "Couldn't create the folder %1: %2").arg(path, reason);
    }
    return {};
}

QList<PreviewSlot*> exportOrder(QList<PreviewSlot*> panels)
{
    std::stable_sort(panels.begin(), panels.end(),
                     [](const PreviewSlot* a, const PreviewSlot* b) { return a->orderIndex() < b->orderIndex(); });
    return panels;
}

QString slug(const QString& headline)
{
    const QString lower = (headline.isEmpty() ? QStringLiteral("panel") : headline).toLower();
    QStringList characters;   // user-perceived characters of the result
    bool lastWasSeparator = false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QString character = lower.mid(start, end - start);
        start = end;
        const char32_t first = character.toUcs4().value(0);
        if (QChar::isLetterOrNumber(first)) {
            characters << character;
            lastWasSeparator = false;
        } else if (!characters.isEmpty() && !lastWasSeparator) {
            characters << QStringLiteral("-");
            lastWasSeparator = true;
        }
    }
    if (lastWasSeparator)
        characters.removeLast();
    const QString result = characters.mid(0, kSlugLength).join(QString());
    return result.isEmpty() ? QStringLiteral("panel") : result;
}

ExportResult exportPanels(const QList<PreviewSlot*>& panels, const QList<PreviewDevicePreset>& devices,
                          const QString& folder, const Renderer& renderer)
{
    panelpainter::prepare();
    const Renderer render = renderer ? renderer : Renderer(&panelpainter::render);
    const QList<PreviewSlot*> ordered = exportOrder(panels);
    QList<PanelValues> values;
    QStringList names;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        values << PanelValues::of(*ordered[i]);
        names << QStringLiteral("%1-%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(slug(ordered[i]->headline()));
    }

    ExportResult result;
    for (PreviewDevicePreset device : devices) {
        const QString dir = QDir(folder).filePath(previewdevicepreset::exportFolderName(device));
        if (auto failure = makeFolder(dir)) {
            diag::log(QStringLiteral("PreviewExporter"), failure->description());
            return {{}, failure};
        }
        const QSize size = previewdevicepreset::pixelSize(device);
        // Each worker paints and encodes one panel; the files are written here, in order, as they come.
        const QList<QByteArray> pngs = QtConcurrent::blockingMapped(
            values, [&render, size](const PanelValues& v) { return encodePng(render(v, size)); });
        for (qsizetype i = 0; i < pngs.size(); ++i) {
            std::optional<ExportError> failure;
            if (pngs[i].isEmpty())
                failure = ExportError{ExportError::Kind::renderFailed, int(i), {}, {}};
            else
                failure = writeFile(QDir(dir).filePath(names[i]), pngs[i]);
            if (failure) {
                diag::log(QStringLiteral("PreviewExporter"), failure->description());
                return {{}, failure};
            }
            result.paths << QDir(dir).filePath(names[i]);
        }
    }
    return result;
}

} // namespace previewexporter
