#pragma once

#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/views/KeywordPainters.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

// The keyword gauges as small widgets, for sheets and cards that show one at a time: each draws through the
// same painter as the keywords table and carries the face's tooltip and accessible texts. Pure views: they hold
// the value they were given and nothing else. Main thread only.

// One 0–100 score as a ring with its rounded number.
class QVariantAnimation;

class MetricRing : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(MetricRing)
public:
    MetricRing(std::optional<double> value, bool higherIsBetter, qreal diameter = 28, qreal lineWidth = 3.5,
               QWidget* parent = nullptr);

    // A new value moves the arc there over a quarter of a second; the number and the texts change at once.
    void setValue(std::optional<double> value);
    const keywords::MetricRingFace& face() const { return m_face; }
    // How much of the circle the arc covers now, on its way to the face's fraction.
    qreal shownFraction() const { return m_shownFraction; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    keywords::MetricRingFace m_face;
    qreal m_diameter;
    qreal m_lineWidth;
    qreal m_shownFraction;
    QVariantAnimation* m_animation;
};

// Rank positions of recent scans (oldest first; absent: not found) as a tiny line chart.
class RankSparkline : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(RankSparkline)
public:
    explicit RankSparkline(QList<std::optional<qint64>> ranks, QSizeF size = {64, 18}, QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_size.toSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<std::optional<qint64>> m_ranks;
    QSizeF m_size;
};

// The step between the last two scans: an arrow and the places moved, or a sign; nothing for a first scan.
class RankTrendIndicator : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(RankTrendIndicator)
public:
    explicit RankTrendIndicator(const RankTrend& trend, QWidget* parent = nullptr);

    const keywords::TrendIndicatorFace& face() const { return m_face; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    keywords::TrendIndicatorFace m_face;
};

// A keyword's target class as a coloured label, with its advice as the tooltip.
class TargetChip : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(TargetChip)
public:
    explicit TargetChip(KeywordTarget target, QWidget* parent = nullptr);

    const keywords::TargetFace& face() const { return m_face; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    keywords::TargetFace m_face;
};

// Which of the app's locales in a keyword's country carry the term: up to four flags, faded where the keyword
// field lacks it, and a count of the rest; "—" when the country has none. Each part has its own tooltip.
class KeywordLocaleChips : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordLocaleChips)
public:
    KeywordLocaleChips(const QStringList& all, const QStringList& included, QWidget* parent = nullptr);

    const keywords::LocaleChipsFace& face() const { return m_face; }
    // The tooltip of the part at `at`, in the widget's coordinates; empty between parts.
    QString toolTipAt(const QPoint& at) const;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    keywordpaint::LocaleChipsLayout layout() const;

    keywords::LocaleChipsFace m_face;
};

// One top app's icon, 22 × 22 and rounded, loaded once per address (web addresses only); the grey placeholder
// while it loads, when it fails and without an address. The tooltip is the app's name, as given.
class TopAppIcon : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(TopAppIcon)
public:
    TopAppIcon(const std::optional<QString>& url, const QString& toolTip, QWidget* parent = nullptr);

    bool hasImage() const { return !m_image.isNull(); }
    QSize sizeHint() const override;

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_image;
};
