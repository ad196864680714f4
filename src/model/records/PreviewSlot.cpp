#include "model/records/PreviewSlot.h"

#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "platform/system/Log.h"

PreviewSlot::PreviewSlot(const QString& appAscId, const QString& locale, qint64 orderIndex,
                         const std::optional<QByteArray>& sourceImageData, qint64 sourceWidth, qint64 sourceHeight)
    : m_appAscId(appAscId)
    , m_locale(locale)
    , m_orderIndex(orderIndex)
    , m_sourceWidth(sourceWidth)
    , m_sourceHeight(sourceHeight)
{
    m_image.bytes = sourceImageData;
    m_image.dirty = sourceImageData.has_value();
}

void PreviewSlot::visitFields(FieldVisitor& v)
{
    v.field("id", m_id);
    v.field("appAscId", m_appAscId);
    v.field("locale", m_locale);
    v.field("orderIndex", m_orderIndex);
    v.external("sourceImageData", m_image);
    v.field("sourceWidth", m_sourceWidth);
    v.field("sourceHeight", m_sourceHeight);
    v.field("aiDescription", m_aiDescription);
    v.field("headline", m_headline);
    v.field("subheadline", m_subheadline);
    v.field("backgroundHex", m_backgroundHex);
    v.field("textColorHex", m_textColorHex);
    v.field("layoutRaw", m_layoutRaw);
    v.field("phoneOffsetY", m_phoneOffsetY);
    v.field("phoneOffsetX", m_phoneOffsetX);
    v.field("phoneScale", m_phoneScale);
    v.field("headlineOffsetY", m_headlineOffsetY);
    v.field("headlineOffsetX", m_headlineOffsetX);
    v.field("headlineScale", m_headlineScale);
    v.field("fontName", m_fontName);
    v.field("createdAt", m_createdAt);
    v.field("updatedAt", m_updatedAt);
}

void PreviewSlot::setId(const QUuid& v)
{
    if (v == m_id)
        return;
    checkUnique(v.isNull() ? QString() : v.toString(QUuid::WithoutBraces));
    assign(m_id, v);
}

std::optional<QByteArray> PreviewSlot::sourceImageData() const
{
    if (!m_image.loaded && context()) {
        try {
            m_image.bytes = context()->readExternal(m_image.ref);
            m_image.loaded = true;
        } catch (const StoreError& e) {
            diag::log(QStringLiteral("Store"), QStringLiteral("reading a panel image failed: %1").arg(e.description()));
        }
    }
    return m_image.bytes;
}

void PreviewSlot::setSourceImageData(const std::optional<QByteArray>& v)
{
    if (sourceImageData() == v && m_image.loaded)
        return;
    m_image.bytes = v;
    m_image.loaded = true;
    m_image.dirty = true;
    markChanged(&m_image);
}
