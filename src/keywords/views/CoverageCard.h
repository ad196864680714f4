#pragma once

#include "ui/widgets/TintedPanel.h"

#include <QDateTime>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class AppNavigationModel;
class AppRecord;
class Banner;
class ErrorLine;
class MetricRing;
class ModelContext;
class QFrame;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class SymbolTextLabel;

// The keyword coverage of an app's primary locale at the top of the tracked-keywords screen: a ring, the
// summary, the missing terms in a popover and "Pack into keywords", which appends the missing terms that fit to
// that locale's keywords field and saves. A failure stays under the card until the next attempt; a success shows
// a banner for 3.5 seconds with "Review in Markets", faded in and out (the animation "packBannerFade"). Both float
// in a band kept free for them at the card's foot, over none of its texts, with nothing around them moving. Reads a
// fresh report whenever the keywords, their metrics or the field change. Main thread only.
class CoverageCard : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(CoverageCard)
public:
    // Runs `task` once `delay` has passed; the banner's hiding is scheduled through it.
    using Schedule = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;
    struct Options {
        Schedule schedule;                   // none: the card's timer "packBannerTimer"
        std::function<QDateTime()> now;      // the stamp of a packed locale; the clock when empty
    };
    static constexpr std::chrono::milliseconds kBannerDelay{3500};

    CoverageCard(AppRecord& app, ModelContext& context, AppNavigationModel& nav, Options options = {},
                 QWidget* parent = nullptr);
    ~CoverageCard() override;

    void packIntoKeywords();
    // Hides the banner and opens the primary locale in Markets: the workspace, then the selected and the
    // pending locale.
    void reviewInMarkets();
    void showMissingPopover();

    const std::optional<QString>& applyError() const { return m_applyError; }
    qsizetype packSuccessCount() const { return m_packSuccessCount; }
    QFrame* missingPopover() const { return m_popover; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void renderOverlay();
    void fadeBanner(bool shown);
    void placeOverlay();
    void buildPopover();
    QString localeName() const;

    AppRecord& m_app;
    ModelContext& m_context;
    AppNavigationModel& m_nav;
    Options m_options;
    std::optional<QString> m_applyError;
    qsizetype m_packSuccessCount = 0;
    quint64 m_bannerToken = 0;  // a timer of an older banner finds it changed and leaves the count alone

    QVBoxLayout* m_column = nullptr;
    MetricRing* m_ring;
    QLabel* m_title;
    QLabel* m_summary;
    QStackedWidget* m_actions;
    QPushButton* m_missingButton;
    SymbolTextLabel* m_allDeployed;
    QWidget* m_noActions;
    ErrorLine* m_error;
    Banner* m_banner;
    QGraphicsOpacityEffect* m_bannerOpacity;
    QPropertyAnimation* m_bannerFade;
    bool m_bannerShown = false;  // where the fade goes: a banner fading out is still on screen
    QPushButton* m_review;
    QPointer<QFrame> m_popover;
};
