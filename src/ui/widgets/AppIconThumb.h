#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

// An app's icon, 26 × 26 with rounded corners: the image at the app's icon address once it has loaded, and
// until then (or when there is no usable address, or loading fails) an accent square with the name's initial.
// Images come from RemoteImages, so an address is fetched once per run however many thumbs show it.
class AppIconThumb : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(AppIconThumb)
public:
    static constexpr int kSize = 26;

    AppIconThumb(const std::optional<QString>& urlString, const QString& initial, QWidget* parent = nullptr);

    // Shows another address or initial; the same ones again change nothing.
    void setSource(const std::optional<QString>& urlString, const QString& initial);
    QString initial() const { return m_initial; }
    bool hasImage() const { return !m_image.isNull(); }
    QSize sizeHint() const override { return {kSize, kSize}; }

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFallback(QPainter& painter, const QRectF& bounds);

    std::optional<QString> m_url;
    QString m_initial;
    QPixmap m_image;
    // Which request an arriving image answers; a thumb shown another address since ignores the old one.
    quint64 m_request = 0;
};
