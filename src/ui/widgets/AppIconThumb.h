#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

// An app's icon, 26 × 26 with rounded corners: the image at the app's icon address once it has loaded, and
// until then (or when there is no usable address, or loading fails) an accent square with the name's initial.
class AppIconThumb : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(AppIconThumb)
public:
    static constexpr int kSize = 26;

    AppIconThumb(const std::optional<QString>& urlString, const QString& initial, QWidget* parent = nullptr);

    QString initial() const { return m_initial; }
    bool hasImage() const { return !m_image.isNull(); }
    QSize sizeHint() const override { return {kSize, kSize}; }

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> load(QUrl url);
    void paintFallback(QPainter& painter, const QRectF& bounds);

    QString m_initial;
    QPixmap m_image;
};
