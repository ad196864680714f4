#pragma once

#include "model/FieldVisitor.h"
#include "model/Record.h"

#include <QDateTime>
#include <QUuid>

#include <optional>

// One screenshot panel of an app's gallery in one locale: the imported image, its caption and how the
// composer lays them out. The image bytes live beside the row and are read only when asked for, so listing a
// gallery stays cheap. Names its app by ascId only; its id (unique) is its identity in lists.
class PreviewSlot final : public Record {
public:
    static constexpr RecordType kType = RecordType::PreviewSlot;

    PreviewSlot() = default;
    PreviewSlot(const QString& appAscId, const QString& locale, qint64 orderIndex,
                const std::optional<QByteArray>& sourceImageData = std::nullopt, qint64 sourceWidth = 0,
                qint64 sourceHeight = 0);

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    const QUuid& id() const { return m_id; }
    // Throws StoreError: Invalid for a null id, Duplicate when another slot in the context has it.
    void setId(const QUuid& v);
    const QString& appAscId() const { return m_appAscId; }
    void setAppAscId(const QString& v) { assign(m_appAscId, v); }
    const QString& locale() const { return m_locale; }
    void setLocale(const QString& v) { assign(m_locale, v); }
    qint64 orderIndex() const { return m_orderIndex; }
    void setOrderIndex(qint64 v) { assign(m_orderIndex, v); }
    // Reads the bytes from the store on first use (a failed read is logged and gives none).
    std::optional<QByteArray> sourceImageData() const;
    void setSourceImageData(const std::optional<QByteArray>& v);
    // Without reading the bytes.
    bool hasSourceImage() const { return m_image.loaded ? m_image.bytes.has_value() : m_image.ref != 0; }
    bool isSourceImageLoaded() const { return m_image.loaded; }
    qint64 sourceWidth() const { return m_sourceWidth; }
    void setSourceWidth(qint64 v) { assign(m_sourceWidth, v); }
    qint64 sourceHeight() const { return m_sourceHeight; }
    void setSourceHeight(qint64 v) { assign(m_sourceHeight, v); }
    const QString& aiDescription() const { return m_aiDescription; }
    void setAiDescription(const QString& v) { assign(m_aiDescription, v); }
    const QString& headline() const { return m_headline; }
    void setHeadline(const QString& v) { assign(m_headline, v); }
    const QString& subheadline() const { return m_subheadline; }
    void setSubheadline(const QString& v) { assign(m_subheadline, v); }
    const QString& backgroundHex() const { return m_backgroundHex; }
    void setBackgroundHex(const QString& v) { assign(m_backgroundHex, v); }
    const QString& textColorHex() const { return m_textColorHex; }
    void setTextColorHex(const QString& v) { assign(m_textColorHex, v); }
    const QString& layoutRaw() const { return m_layoutRaw; }
    void setLayoutRaw(const QString& v) { assign(m_layoutRaw, v); }
    double phoneOffsetY() const { return m_phoneOffsetY; }
    void setPhoneOffsetY(double v) { assign(m_phoneOffsetY, v); }
    double phoneOffsetX() const { return m_phoneOffsetX; }
    void setPhoneOffsetX(double v) { assign(m_phoneOffsetX, v); }
    double phoneScale() const { return m_phoneScale; }
    void setPhoneScale(double v) { assign(m_phoneScale, v); }
    double headlineOffsetY() const { return m_headlineOffsetY; }
    void setHeadlineOffsetY(double v) { assign(m_headlineOffsetY, v); }
    double headlineOffsetX() const { return m_headlineOffsetX; }
    void setHeadlineOffsetX(double v) { assign(m_headlineOffsetX, v); }
    double headlineScale() const { return m_headlineScale; }
    void setHeadlineScale(double v) { assign(m_headlineScale, v); }
    const QString& fontName() const { return m_fontName; }
    void setFontName(const QString& v) { assign(m_fontName, v); }
    const QDateTime& createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime& v) { assign(m_createdAt, v); }
    const QDateTime& updatedAt() const { return m_updatedAt; }
    void setUpdatedAt(const QDateTime& v) { assign(m_updatedAt, v); }

protected:
    QString uniqueKey() const override { return m_id.isNull() ? QString() : m_id.toString(QUuid::WithoutBraces); }

private:
    QUuid m_id = QUuid::createUuid();
    QString m_appAscId;
    QString m_locale = QStringLiteral("en-US");
    qint64 m_orderIndex = 0;
    mutable ExternalBytes m_image;
    qint64 m_sourceWidth = 0;
    qint64 m_sourceHeight = 0;
    QString m_aiDescription;
    QString m_headline;
    QString m_subheadline;
    QString m_backgroundHex = QStringLiteral("#4A5D8A");
    QString m_textColorHex = QStringLiteral("#FFFFFF");
    QString m_layoutRaw = QStringLiteral("headlineTop");
    double m_phoneOffsetY = 0;
    double m_phoneOffsetX = 0;
    double m_phoneScale = 1.0;
    double m_headlineOffsetY = 0;
    double m_headlineOffsetX = 0;
    double m_headlineScale = 1.0;
    QString m_fontName;
    QDateTime m_createdAt = QDateTime::currentDateTimeUtc();
    QDateTime m_updatedAt = m_createdAt;
};
