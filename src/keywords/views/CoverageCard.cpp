#include "keywords/views/CoverageCard.h"

#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/views/KeywordCoverageCard.h"
#include "keywords/views/KeywordGauges.h"
#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/ShownText.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/FocusReturn.h"
#include "ui/widgets/FocusRingStyle.h"
#include "ui/widgets/PopupPlacement.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/Tween.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// How far the banner's bottom stands above the card's bottom edge.
constexpr int kBannerLift = 6;
// The card's padding, and the least space between its row and what floats at its foot.
constexpr int kPadding = 12;
constexpr int kOverlayGap = 6;

// A missing term of the popover, one stop of the keyboard: read as an item of the list of missing terms, by the term
// and its target, with the program's focus ring where Tab comes to it. The popover is a list to read; a term that
// only a pointer could reach would be left out for a person at the keyboard.
class MissingTermRow : public QWidget {
public:
    MissingTermRow(const Keyword& keyword, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("missingTermRow"));
        setFocusPolicy(Qt::StrongFocus);
        accessibility::setRole(*this, QAccessible::ListItem);
        const QString term = text::shownName(keyword.term());
        setAccessibleName(CoverageCard::tr("%1, %2").arg(term, keywords::tierAccessibleLabel(keyword.target())));
        auto* line = new QHBoxLayout(this);
        // Room inside the edge for the ring.
        line->setContentsMargins(4, 2, 4, 2);
        line->setSpacing(6);
        QLabel* shown = elidedStyledLabel(term, TextStyle::Body, ColorRole::Primary, this);
        shown->setObjectName(QStringLiteral("missingTerm"));
        line->addWidget(shown);
        line->addStretch(1);
        line->addWidget(new TargetChip(keyword.target(), this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        FocusRingStyle::drawFocusFrame(painter, *this);
    }
};

} // namespace

CoverageCard::CoverageCard(AppRecord& app, ModelContext& context, AppNavigationModel& nav, Options options,
                           QWidget* parent)
    : TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.20, 10}, parent)
    , m_app(app)
    , m_context(context)
    , m_nav(nav)
    , m_options(std::move(options))
    , m_ring(new MetricRing(std::nullopt, true, 34, 3.5, this))
    , m_title(styledLabel(QString(), TextStyle::Subheadline, ColorRole::Primary, this, QFont::Bold))
    , m_summary(styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this))
    , m_actions(new QStackedWidget(this))
    , m_missingButton(new QPushButton(m_actions))
    , m_allDeployed(new SymbolTextLabel(QStringLiteral("checkmark.seal.fill"), tr("All tracked terms deployed"),
                                        ColorRole::Green, TextStyle::Caption, m_actions))
    , m_noActions(new QWidget(m_actions))
    , m_error(new ErrorLine(this))
    , m_banner(new Banner({ColorRole::Green, 0.16, ColorRole::Green, 0.45, 11, 1, true}, this))
    , m_bannerOpacity(new QGraphicsOpacityEffect(m_banner))
    , m_bannerFade(new QPropertyAnimation(m_bannerOpacity, "opacity", this))
    , m_review(new QPushButton(tr("Review in Markets"), m_banner))
{
    setObjectName(QStringLiteral("coverageCard"));
    if (!m_options.schedule) {
        // One named timer for the banner's time, restarted by a newer banner (whose token the older task would
        // find changed anyway): what counts down the banner can be found, read and held.
        auto* timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("packBannerTimer"));
        timer->setSingleShot(true);
        m_options.schedule = [timer](std::chrono::milliseconds delay, std::function<void()> task) {
            QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
            QObject::connect(timer, &QTimer::timeout, timer, std::move(task));
            timer->start(delay);
        };
    }

    auto* column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    m_ring->setObjectName(QStringLiteral("coverageRing"));
    row->addWidget(m_ring, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setObjectName(QStringLiteral("coverageTitle"));
    m_summary->setObjectName(QStringLiteral("coverageSummary"));
    m_summary->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_summary);
    row->addLayout(texts, 1);

    auto* buttons = new QWidget(m_actions);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    m_missingButton->setParent(buttons);
    m_missingButton->setObjectName(QStringLiteral("missingButton"));
    m_missingButton->setIcon(symbols::icon(QStringLiteral("list.bullet")));
    m_missingButton->setAutoDefault(false);
    connect(m_missingButton, &QPushButton::clicked, this, &CoverageCard::showMissingPopover);
    buttonRow->addWidget(m_missingButton);
    auto* pack = new QPushButton(tr("Pack into keywords"), buttons);
    pack->setObjectName(QStringLiteral("packButton"));
    pack->setAutoDefault(false);
    tint::prominent(pack, QStringLiteral("text.append"));
    pack->setToolTip(tr("Append as many missing priority terms as fit the 100-char budget. Does not overwrite "
                        "what's there."));
    connect(pack, &QPushButton::clicked, this, &CoverageCard::packIntoKeywords);
    buttonRow->addWidget(pack);
    m_allDeployed->setObjectName(QStringLiteral("allDeployedLabel"));
    m_actions->addWidget(buttons);
    // At the trailing edge, where the buttons stand while something is missing.
    auto* deployedPage = new QWidget(m_actions);
    auto* deployedRow = new QHBoxLayout(deployedPage);
    deployedRow->setContentsMargins(0, 0, 0, 0);
    deployedRow->addStretch(1);
    m_allDeployed->setParent(deployedPage);
    deployedRow->addWidget(m_allDeployed);
    m_actions->addWidget(deployedPage);
    m_actions->addWidget(m_noActions);
    m_actions->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    row->addWidget(m_actions, 0, Qt::AlignVCenter);
    column->addLayout(row);

    // The last failure and the banner of the last pack float at the card's foot (placeOverlay), each on the card's own
    // background.
    m_error->setObjectName(QStringLiteral("applyErrorLabel"));
    m_error->setContentsMargins(6, 6, 6, 6);
    m_error->setAutoFillBackground(true);
    m_error->setBackgroundRole(QPalette::Base);
    m_error->hide();
    m_banner->setObjectName(QStringLiteral("packBanner"));
    m_banner->hide();
    new FocusReturn(*m_banner);
    m_bannerOpacity->setOpacity(0.0);
    m_banner->setGraphicsEffect(m_bannerOpacity);
    m_bannerFade->setObjectName(QStringLiteral("packBannerFade"));
    m_bannerFade->setDuration(Tween::kDurationMs);
    m_bannerFade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_bannerFade, &QPropertyAnimation::finished, this, [this] {
        if (!m_bannerShown)
            m_banner->hide();
    });
    m_banner->setPadding(QMargins(8, 4, 8, 4), 6);
    m_banner->setTextStyle(TextStyle::Caption, QFont::DemiBold);
    m_banner->setMessage(QStringLiteral("checkmark.circle.fill"), QString(), ColorRole::Green);
    m_review->setObjectName(QStringLiteral("reviewInMarketsButton"));
    m_review->setFlat(true);
    m_review->setAutoDefault(false);
    m_review->setFont(textstyle::font(TextStyle::Caption));
    QFont reviewFont = m_review->font();
    reviewFont.setWeight(QFont::DemiBold);
    m_review->setFont(reviewFont);
    tint::text(m_review, ColorRole::Green);
    connect(m_review, &QPushButton::clicked, this, &CoverageCard::reviewInMarkets);
    m_banner->addAction(m_review, Qt::AlignVCenter);

    // A fresh report whenever what it reads changes: the keywords, their classes, the field, the primary locale.
    auto* keywords = new RecordWatch(app, RecordType::Keyword, FieldSet::all(), this);
    connect(keywords, &RecordWatch::changed, this, &CoverageCard::refresh);
    auto* metrics = new RecordWatch(context, RecordType::KeywordMetrics, FieldSet::all(), this);
    connect(metrics, &RecordWatch::changed, this, &CoverageCard::refresh);
    auto* locales = new RecordWatch(app, RecordType::Localization,
                                    fieldsOf<Localization>({"locale", "keywords"}), this);
    connect(locales, &RecordWatch::changed, this, &CoverageCard::refresh);
    auto* appWatch = new RecordWatch(app, fieldsOf<AppRecord>({"primaryLocale"}), this);
    connect(appWatch, &RecordWatch::changed, this, &CoverageCard::refresh);
    refresh();
    renderOverlay();
}

CoverageCard::~CoverageCard() = default;

QString CoverageCard::localeName() const
{
    return localenames::englishName(m_app.primaryLocale());
}

void CoverageCard::refresh()
{
    if (m_app.isDeleted())
        return;
    const keywordcoverage::Report report = KeywordCoverageCard::report(m_app);
    m_ring->setValue(KeywordCoverageCard::coverage(report));
    m_title->setText(KeywordCoverageCard::title(localeName()));
    m_summary->setText(KeywordCoverageCard::summary(report));
    m_missingButton->setText(KeywordCoverageCard::missingButtonText(report.allMissing.size()));
    if (!report.allMissing.isEmpty()) {
        m_actions->setCurrentIndex(0);
    } else if (report.totalCount >= 1) {
        const KeywordCoverageCard::SettledFace settled = KeywordCoverageCard::settled(report);
        m_allDeployed->setContent(settled.symbol, settled.text, settled.role);
        m_actions->setCurrentWidget(m_allDeployed->parentWidget());
    } else {
        m_actions->setCurrentWidget(m_noActions);
    }
    m_review->setToolTip(KeywordCoverageCard::reviewToolTip(localeName()));
    // An open popover lists what is missing now.
    if (m_popover && m_popover->isVisible())
        buildPopover();
}

void CoverageCard::renderOverlay()
{
    m_error->setText(m_applyError.value_or(QString()));
    m_error->setVisible(m_applyError.has_value());
    const bool banner = !m_applyError && m_packSuccessCount >= 1;
    if (banner) {
        m_banner->setText(KeywordCoverageCard::bannerText(m_packSuccessCount, localeName()));
        m_banner->setAccessibleName(KeywordCoverageCard::bannerAccessibleText(m_packSuccessCount));
    }
    fadeBanner(banner);
    placeOverlay();
    if (m_applyError)
        m_error->raise();
}

void CoverageCard::fadeBanner(bool shown)
{
    // A new count on a banner that shows changes only its text.
    if (shown == m_bannerShown)
        return;
    m_bannerShown = shown;
    // A banner on its way out takes no click meant for what it is uncovering.
    m_banner->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    m_bannerFade->stop();
    m_bannerFade->setStartValue(m_bannerOpacity->opacity());
    m_bannerFade->setEndValue(shown ? 1.0 : 0.0);
    if (shown) {
        m_banner->show();
        m_banner->raise();
    }
    if (Tween::motionIsReduced()) {
        m_bannerOpacity->setOpacity(shown ? 1.0 : 0.0);
        m_banner->setVisible(shown);
        return;
    }
    m_bannerFade->start();
}

void CoverageCard::placeOverlay()
{
    // Centred at the card's foot and no wider than the card: out of every layout, so that their coming and going
    // moves nothing on the screen.
    const int room = std::max(0, width() - 2 * kPadding);
    QSize size = m_banner->sizeHint();
    size.setWidth(std::min(size.width(), room));
    size.setHeight(m_banner->heightForWidth(size.width()));
    m_banner->setGeometry((width() - size.width()) / 2, height() - kBannerLift - size.height(), size.width(),
                          size.height());
    // On one line where the card has room: a wrapped text's own hint breaks a short sentence in two. Beside the
    // text's own width, the line takes its margins and its symbol, what it asks for with the least of its text.
    const int besideText = m_error->minimumSizeHint().width() - m_error->textView()->minimumSizeHint().width();
    const QFontMetricsF metrics(m_error->textView()->font());
    const int oneLine = int(std::ceil(metrics.horizontalAdvance(m_error->text()))) + besideText + 2;
    const int errorWidth = std::min(oneLine, room);
    const int errorHeight = m_error->heightForWidth(errorWidth);
    m_error->setGeometry((width() - errorWidth) / 2, height() - kBannerLift - errorHeight, errorWidth, errorHeight);
    // They float over a band of their own under the card's row, never over its texts and buttons: as tall as a
    // banner of one line, which a failure of one line fits too, so either comes and goes with nothing moving; a
    // failure that wraps at the card's width makes it taller while it shows.
    int band = m_banner->minimumSizeHint().height();
    if (m_bannerShown || m_banner->isVisible())
        band = std::max(band, size.height());
    if (m_applyError)
        band = std::max(band, errorHeight);
    const int foot = kBannerLift + band + kOverlayGap;
    if (m_column->contentsMargins().bottom() != foot)
        m_column->setContentsMargins(kPadding, kPadding, kPadding, foot);
}

void CoverageCard::resizeEvent(QResizeEvent* event)
{
    TintedPanel::resizeEvent(event);
    placeOverlay();
}

void CoverageCard::packIntoKeywords()
{
    m_applyError.reset();
    const QDateTime now = m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc();
    const KeywordCoverageCard::PackOutcome outcome = KeywordCoverageCard::pack(m_app, m_context, now);
    if (outcome.error) {
        m_applyError = outcome.error;
        renderOverlay();
        return;
    }
    // A newer banner takes over: the older one's timer finds the token changed and leaves the count alone.
    const quint64 token = ++m_bannerToken;
    m_packSuccessCount = outcome.added.size();
    m_options.schedule(kBannerDelay, [card = QPointer<CoverageCard>(this), token] {
        if (card && card->m_bannerToken == token) {
            card->m_packSuccessCount = 0;
            card->renderOverlay();
        }
    });
    renderOverlay();
}

void CoverageCard::reviewInMarkets()
{
    ++m_bannerToken;
    m_packSuccessCount = 0;
    renderOverlay();
    const QString locale = m_app.primaryLocale();
    m_nav.setActiveView(AppView::markets);
    m_nav.setMarketsSelectedLocale(locale);
    m_nav.setPendingLocale(locale);
}

void CoverageCard::showMissingPopover()
{
    if (!m_popover) {
        m_popover = new QFrame(this, Qt::Popup);
        m_popover->setObjectName(QStringLiteral("missingPopover"));
        m_popover->setFrameShape(QFrame::StyledPanel);
        m_popover->setFixedSize(320, 380);
    }
    buildPopover();
    popupplacement::openBelow(*m_popover, tr("Missing from metadata"), *m_missingButton);
}

void CoverageCard::buildPopover()
{
    const keywordcoverage::Report report = KeywordCoverageCard::report(m_app);
    delete m_popover->layout();
    for (QWidget* child : m_popover->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;

    auto* column = new QVBoxLayout(m_popover);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->addWidget(styledLabel(tr("Missing from metadata"), TextStyle::Headline, ColorRole::Primary, m_popover));
    header->addStretch(1);
    QLabel* count = styledLabel(QString::number(report.allMissing.size()), TextStyle::Caption, ColorRole::Secondary,
                                m_popover);
    count->setObjectName(QStringLiteral("missingCount"));
    header->addWidget(count);
    column->addLayout(header);
    column->addWidget(horizontalDivider(m_popover));

    auto* scroll = new QScrollArea(m_popover);
    scroll->setAccessibleName(tr("Missing keywords"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The terms take the keyboard, one by one; the page that holds them only follows it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scrollpage::setUp(*scroll);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A long term is shortened to the popover's width, not scrolled to.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("missingTermList"));
    list->setAccessibleName(tr("Missing keywords"));
    accessibility::setRole(*list, QAccessible::List);
    auto* groups = new QVBoxLayout(list);
    groups->setContentsMargins(8, 12, 8, 12);
    groups->setSpacing(6);
    const auto addGroup = [list, groups](const QString& title, const QList<Keyword*>& keywords) {
        if (keywords.isEmpty())
            return;
        groups->addSpacing(4);
        QLabel* heading = styledLabel(title, TextStyle::Caption, ColorRole::Secondary, list, QFont::Bold);
        heading->setObjectName(QStringLiteral("missingGroupHeader"));
        heading->setContentsMargins(4, 0, 4, 0);  // in line with the terms inside their rows
        groups->addWidget(heading);
        for (const Keyword* keyword : keywords)
            groups->addWidget(new MissingTermRow(*keyword, list));
    };
    addGroup(tr("★ Favorites"), report.missingFavorites);
    addGroup(tr("Priority targets"), report.missingPriority);
    addGroup(tr("Other tracked terms"), report.missingOther);
    groups->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}
