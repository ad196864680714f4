/*
 * Inline helpers that put app, locale and panel records into a ModelContext, and small files into
 * a directory, for tests to work on. The record helpers hand a freshly built object to the context
 * through a unique_ptr and return a plain pointer, so the test borrows the record and must not
 * delete it. None of them saves the context; that is left to the caller.
 */
#pragma once

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>

#include <memory>

// Apps, locales, panels and screenshot files for the Previews workspace's tests.
namespace previewstest {

inline AppRecord* addApp(ModelContext& ctx, const QString& ascId = QStringLiteral("app-1"),
                         const QString& primary = QStringLiteral("en-US"))
{
    return ctx.insert(std::make_unique<AppRecord>(ascId, ascId + QStringLiteral(".bundle"), QStringLiteral("Tally"),
                                                  primary, std::nullopt, std::nullopt, Storefront::appStore,
                                                  std::nullopt, QDateTime::currentDateTimeUtc()));
}

inline Localization* addLocale(ModelContext& ctx, AppRecord* app, const QString& code)
{
    auto* loc = ctx.insert(std::make_unique<Localization>(code, QStringLiteral("Title"), QString(), QString(),
                                                          QString(), QString(), QString(), std::nullopt, std::nullopt,
                                                          QDateTime::currentDateTimeUtc()));
    loc->setApp(app);
    return loc;
}

// A panel is tied to its app by the `ascId` string, not by a record pointer, so the value has to
// match the one given to addApp, "app-1" by default.
inline PreviewSlot* addPanel(ModelContext& ctx, const QString& ascId, const QString& locale, qint64 orderIndex,
                             const QString& headline = {})
{
    auto* slot = ctx.insert(std::make_unique<PreviewSlot>(ascId, locale, orderIndex));
    slot->setHeadline(headline);
    return slot;
}

// A PNG of `size` pixels stored at `dpi` (so its size in points differs from its pixels).
inline QString writePng(const QDir& dir, const QString& name, QSize size = {129, 279}, int dpi = 72,
                        QColor colour = QColor(0x3a, 0x7b, 0xd5))
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage starts with uninitialised pixels.
    image.fill(colour);
    // QImage keeps its density per metre and an inch is 0.0254 m: 72 dpi gives 72 / 0.0254 =
    // 2834.6, rounded to 2835.
    const int perMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

inline QString writeBytes(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    // WriteOnly empties a file that already exists, and the destructor closes this one on return,
    // so the bytes are flushed before the caller uses the path.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace previewstest
