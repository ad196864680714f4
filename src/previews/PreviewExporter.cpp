/*
 * Writes panels as PNG files, one folder per device, and words the messages about panels whose
 * screenshot could not be drawn. makePlan() copies the records into values, names and a renderer;
 * for each device renderAll() then decodes, paints and encodes on worker threads, and writeAll()
 * saves the results in order. exportPanels() blocks while the workers run, whereas
 * exportPanelsAwaited() awaits them and also heeds a stop flag. Files already written stay on disk
 * when a later step fails.
 */
#include "previews/PreviewExporter.h"

#include "model/records/PreviewSlot.h"
#include "platform/system/Desktop.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "previews/PanelPainter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QtConcurrent/QtConcurrentMap>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace previewexporter {

namespace {

constexpr int kSlugLength = 32;

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Any failure comes back as empty bytes, which writeAll() reports as a panel that could not be
    // rendered.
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
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves an earlier file of that name as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    return ExportError{ExportError::Kind::writeFailed, 0, path, file.errorString()};
}

// What is read of the panels on the main thread before any worker starts.
struct Plan {
    QList<PanelValues> values;
    QStringList names;
    QStringList locales;
    Renderer render;
};

Plan makePlan(const QList<PreviewSlot*>& panels, const Renderer& renderer)
{
    panelpainter::prepare();
    Plan plan;
    plan.render = renderer ? renderer : Renderer(&panelpainter::renderOnce);
    // Values, names and locales are filled in step from this order; index i means the same panel
    // in all three and in the rendered results.
    const QList<PreviewSlot*> ordered = exportOrder(panels);
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        // Read here, decoded by the worker that paints it.
        plan.values << PanelValues::read(*ordered[i]);
        plan.locales << ordered[i]->locale();
        // The number is padded to two digits and keeps names apart when headlines match: a third
        // panel headed "Track Habits!" becomes 03-track-habits.png.
        plan.names << QStringLiteral("%1-%2.png")
                          .arg(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), slug(ordered[i]->headline()));
    }
    return plan;
}

// One panel painted and encoded: no bytes for a panel that could not be rendered or was skipped after a stop.
struct Rendered {
    QByteArray png;
    QString withoutScreenshot;  // why its screenshot is not drawn, when it is set but does not draw
};

// Each worker decodes, paints and encodes one panel.
QFuture<Rendered> renderAll(const Plan& plan, QSize size, const StopFlag& stop = {})
{
    const Renderer render = plan.render;
    return QtConcurrent::mapped(plan.values, [render, size, stop](const PanelValues& values) {
        // A stop does not interrupt a panel already being painted; it only empties those not yet
        // begun.
        if (stop && stop->load())
            return Rendered();
        // The mapped element is const, and decode() fills in the screenshot and its note, so each
        // worker needs its own copy.
        PanelValues v = values;
        v.decode();
        return Rendered{encodePng(render(v, size)), v.screenNote};
    });
}

// Writes in export order and stops at the first failure, so the folder holds what an export one panel at a
// time would have left.
std::optional<ExportError> writeAll(const Plan& plan, PreviewDevicePreset device, const QString& dir,
                                    const QList<Rendered>& pngs, ExportResult& result, const StopFlag& stop = {})
{
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        // Checked before the empty-bytes test, because a panel skipped after a stop is empty too
        // and would be reported as a render failure.
        if (stop && stop->load())
            return std::nullopt;
        if (pngs[i].png.isEmpty())
            return ExportError{ExportError::Kind::renderFailed, int(i), {}, {}};
        const QString path = QDir(dir).filePath(plan.names[i]);
        if (auto failure = writeFile(path, pngs[i].png))
            return failure;
        result.paths << path;
        // Written all the same, so the folder stays whole, but never passed off as a finished screenshot.
        if (!pngs[i].withoutScreenshot.isEmpty())
            result.withoutScreenshot.append({plan.locales[i], device, int(i) + 1, pngs[i].withoutScreenshot});
    }
    return std::nullopt;
}

void logWithoutScreenshot(const ExportResult& result)
{
    for (const WithoutScreenshot& file : result.withoutScreenshot)
        diag::log(QStringLiteral("PreviewExporter"),
                  QStringLiteral("panel %1 of %2 written without its screenshot for %3: %4")
                      .arg(QString::number(file.panel), file.locale, previewdevicepreset::exportFolderName(file.device),
                           file.reason));
}

ExportResult failed(const ExportError& error)
{
    // The returned result holds just the error: paths written before it are not listed, though the
    // files remain.
    diag::log(QStringLiteral("PreviewExporter"), error.description());
    return {{}, error, false, {}};
}

} // namespace

QString ExportError::description() const
{
    switch (kind) {
    case Kind::renderFailed:
        // The slot counts from 0, so slot 0 is shown as panel 1; the panel number in
        // WithoutScreenshot already counts from 1.
        return QCoreApplication::translate("PreviewExporter", "Couldn't render panel %1.").arg(slot + 1);
    case Kind::writeFailed:
        return QCoreApplication::translate("PreviewExporter", "Couldn't write %1: %2").arg(path, reason);
    case Kind::folderFailed:
        return QCoreApplication::translate("PreviewExporter", "Couldn't create the folder %1: %2").arg(path, reason);
    }
    return {};
}

namespace {

// A panel written without its screenshot, with every device it was written for.
struct PanelWithout {
    QString locale;
    int number = 0;
    QString reason;
    QStringList devices;
};

// One entry a panel, in the order the files name them: a screenshot that does not draw fails alike for every device.
QList<PanelWithout> panelsWithout(const QList<WithoutScreenshot>& files)
{
    QList<PanelWithout> panels;
    for (const WithoutScreenshot& file : files) {
        // Locale and number identify a panel together. Panel 2 of "de" written for iphone-6.9 and
        // ipad-13 gives one entry with two devices and the reason of its first file.
        auto same = std::find_if(panels.begin(), panels.end(), [&file](const PanelWithout& panel) {
            return panel.number == file.panel && panel.locale == file.locale;
        });
        if (same == panels.end())
            same = panels.insert(panels.end(), PanelWithout{file.locale, file.panel, file.reason, {}});
        same->devices << previewdevicepreset::exportFolderName(file.device);
    }
    return panels;
}

} // namespace

QStringList withoutScreenshotLines(const QList<WithoutScreenshot>& files, qsizetype shown)
{
    const QList<PanelWithout> panels = panelsWithout(files);
    QStringList lines;
    for (qsizetype i = 0; i < std::min(shown, panels.size()); ++i) {
        lines << QCoreApplication::translate("PreviewExporter", "Panel %1 (%2) in %3: %4")
                     .arg(QString::number(panels[i].number), panels[i].locale, text::joinAsList(panels[i].devices),
                          panels[i].reason);
    }
    // With 5 panels and a limit of 3, three lines are followed by one that counts 2 more; with 3
    // or fewer panels that line is absent.
    if (const qsizetype more = panels.size() - shown; more > 0) {
        const QString counted = text::countedNoun(more, QCoreApplication::translate("PreviewExporter", "more panel"),
                                                  QCoreApplication::translate("PreviewExporter", "more panels"));
        lines << (more == 1
                      ? QCoreApplication::translate("PreviewExporter", "Also without its screenshot: %1").arg(counted)
                      : QCoreApplication::translate("PreviewExporter", "Also without their screenshots: %1")
                            .arg(counted));
    }
    return lines;
}

QString withoutScreenshotSummary(const QList<WithoutScreenshot>& files)
{
    const QList<PanelWithout> panels = panelsWithout(files);
    if (panels.isEmpty())
        return {};
    const QString first = QString::number(panels.first().number);
    if (panels.size() == 1)
        return QCoreApplication::translate("PreviewExporter", "Panel %1 (%2)").arg(first, panels.first().locale);
    // The first panel is already named, so it is taken off the count: 3 panels read as "Panel 2
    // (de) and 2 more".
    return QCoreApplication::translate("PreviewExporter", "Panel %1 (%2) and %3 more")
        .arg(first, panels.first().locale, QString::number(panels.size() - 1));
}

QList<PreviewSlot*> exportOrder(QList<PreviewSlot*> panels)
{
    // Stable, so panels with an equal orderIndex keep the order they were passed in.
    std::stable_sort(panels.begin(), panels.end(),
                     [](const PreviewSlot* a, const PreviewSlot* b) { return a->orderIndex() < b->orderIndex(); });
    return panels;
}

QString slug(const QString& headline)
{
    const QString lower = (headline.isEmpty() ? QStringLiteral("panel") : headline).toLower();
    QStringList characters;   // user-perceived characters of the result
    bool lastWasSeparator = false;
    // Walking by grapheme keeps a letter and its combining marks together, so the cut to length
    // cannot split them.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QString character = lower.mid(start, end - start);
        start = end;
        // The first code point decides for the whole grapheme; toUcs4() joins a surrogate pair, so
        // letters outside the basic plane count as letters.
        const char32_t first = character.toUcs4().value(0);
        if (QChar::isLetterOrNumber(first)) {
            characters << character;
            lastWasSeparator = false;
        } else if (!characters.isEmpty() && !lastWasSeparator) {
            // Reached only after a kept character, so a run of other characters becomes one dash
            // and none leads: "  Plan & Go!" gives plan-go.
            characters << QStringLiteral("-");
            lastWasSeparator = true;
        }
    }
    if (lastWasSeparator)
        characters.removeLast();
    const QString result = characters.mid(0, kSlugLength).join(QString());
    // A headline of symbols alone ends up empty here and takes the same fallback as an empty
    // headline.
    return result.isEmpty() ? QStringLiteral("panel") : result;
}

ExportResult exportPanels(const QList<PreviewSlot*>& panels, const QList<PreviewDevicePreset>& devices,
                          const QString& folder, const Renderer& renderer)
{
    const Plan plan = makePlan(panels, renderer);
    ExportResult result;
    for (PreviewDevicePreset device : devices) {
        const QString dir = QDir(folder).filePath(previewdevicepreset::exportFolderName(device));
        if (auto failure = makeFolder(dir))
            return failed(*failure);
        // Each device is finished before the next starts, so the encoded images of only one device
        // are held at a time.
        QFuture<Rendered> pngs = renderAll(plan, previewdevicepreset::pixelSize(device));
        pngs.waitForFinished();
        if (auto failure = writeAll(plan, device, dir, pngs.results(), result))
            return failed(*failure);
    }
    logWithoutScreenshot(result);
    return result;
}

QCoro::Task<ExportResult> exportPanelsAwaited(const QList<PreviewSlot*>& panels,
                                              const QList<PreviewDevicePreset>& devices, const QString& folder,
                                              Renderer renderer, StopFlag stop)
{
    // Reads the panel records before the first wait, while the caller's references are still
    // valid. Devices and folder are copied for the same reason, as a reference parameter of a
    // coroutine may dangle once it has suspended.
    const Plan plan = makePlan(panels, renderer);
    const QList<PreviewDevicePreset> chosen = devices;
    const QString destination = folder;
    ExportResult result;
    const auto stopped = [&stop] { return stop && stop->load(); };
    for (PreviewDevicePreset device : chosen) {
        if (stopped())
            break;
        const QString dir = QDir(destination).filePath(previewdevicepreset::exportFolderName(device));
        // Must be asked before makeFolder(), after which the folder exists either way.
        const bool hadFolder = QFileInfo::exists(dir);
        if (auto failure = makeFolder(dir))
            co_return failed(*failure);
        QFuture<Rendered> pngs = renderAll(plan, previewdevicepreset::pixelSize(device), stop);
        co_await QFuture<void>(pngs);
        if (stopped()) {
            // Nothing of this device is written after a stop: a folder this export made for it goes again (only
            // while empty, so never one the user had).
            if (!hadFolder)
                QDir().rmdir(dir);
            break;
        }
        // A stop during the writing returns no error and keeps the files written so far; the check
        // at the top of the loop then ends it.
        if (auto failure = writeAll(plan, device, dir, pngs.results(), result, stop))
            co_return failed(*failure);
    }
    logWithoutScreenshot(result);
    // Asked again because a stop inside writeAll() for the last device ends the loop without a
    // break.
    if (stopped()) {
        result.stopped = true;
        diag::log(QStringLiteral("PreviewExporter"),
                  QStringLiteral("stopped after %1 files in %2").arg(QString::number(result.paths.size()), destination));
    }
    co_return result;
}

void reveal(const QStringList& paths)
{
    if (!paths.isEmpty())
        desktop::revealFile(paths.first());
}

} // namespace previewexporter
