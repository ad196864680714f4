/*
 * Hosts the three Research sections under a segmented picker, keeping just one section's widget
 * alive at a time. The stored preference is the source of truth: a click writes it, and follow
 * reads it back and has showSection swap the content. A pending keyword request can override that
 * by showing the tracked section without writing the preference. Requests are looked at when they
 * change while the view is visible, and again when it is shown.
 */
#include "research/views/ResearchView.h"

#include "keywords/views/KeywordsView.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "nav/AppNavigationModel.h"
#include "platform/prefs/PrefKeys.h"
#include "research/views/CompetitorsSection.h"
#include "research/views/DiscoverSection.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Section = ResearchView::Section;
// Sets the order of the segments and the values resolve can return. A section left out would have
// no button, and showSection would dereference a null one.
constexpr Section kSections[] = {Section::tracked, Section::discover, Section::competitors};

QString symbolOf(Section section)
{
    switch (section) {
    case Section::tracked: return QStringLiteral("key");
    case Section::discover: return QStringLiteral("sparkles");
    case Section::competitors: return QStringLiteral("person.2");
    }
    return {};
}

QString titleOf(Section section)
{
    switch (section) {
    case Section::tracked: return ResearchView::tr("Tracked");
    case Section::discover: return ResearchView::tr("Discover");
    case Section::competitors: return ResearchView::tr("Competitors");
    }
    return {};
}

QString summaryOf(Section section)
{
    switch (section) {
    case Section::tracked: return ResearchView::tr("Manage tracked keywords — ranks, tags, notes, and per-row scans.");
    case Section::discover:
        return ResearchView::tr("AI-driven keyword discovery — propose candidates and verify them against the store.");
    case Section::competitors:
        return ResearchView::tr("Apps that appear alongside yours during scans — your real competition.");
    }
    return {};
}

// Built from the raw value and not the translated title, so the name is the same in every
// language: discover gives "discoverSectionButton".
QString buttonName(Section section)
{
    return ResearchView::rawValue(section).toLower() + QStringLiteral("SectionButton");
}

} // namespace

// The picker and summary row must exist before follow runs at the end, since showSection writes to
// them and adds the content below the divider.
ResearchView::ResearchView(AppRecord& app, ModelContext& context, AppNavigationModel& nav,
                           std::function<void()> openPlatformCapabilities, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_context(context)
    , m_nav(nav)
    , m_openPlatformCapabilities(std::move(openPlatformCapabilities))
{
    setObjectName(QStringLiteral("researchView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("researchHeader"));
    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(4);

    auto* pickerRow = new QHBoxLayout;
    m_picker = new QWidget(header);
    m_picker->setObjectName(QStringLiteral("sectionPicker"));
    m_picker->setToolTip(tr("Tracked — your keyword universe with ranks · Discover — AI-driven candidate generation · "
                            "Competitors — apps that show up alongside yours in scans"));
    auto* segments = new QHBoxLayout(m_picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_buttons = new QButtonGroup(this);
    m_buttons->setExclusive(true);
    for (Section section : kSections) {
        auto* button = new QToolButton(m_picker);
        button->setObjectName(buttonName(section));
        button->setText(titleOf(section));
        button->setIcon(symbols::icon(symbolOf(section)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setAutoRaise(false);
        // The section's number is the button's id; the click handler casts it back and showSection
        // finds the button by it.
        m_buttons->addButton(button, int(section));
        segments->addWidget(button);
    }
    // idClicked comes from clicks and not from setChecked, so showSection can check a button
    // without writing the preference.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) { setSection(Section(id)); });
    pickerRow->addWidget(m_picker);
    pickerRow->addStretch();
    rows->addLayout(pickerRow);

    m_summaryRow = new QWidget(header);
    m_summaryRow->setObjectName(QStringLiteral("sectionSummaryRow"));
    auto* summary = new QHBoxLayout(m_summaryRow);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(6);
    m_summaryIcon = new SymbolLabel(symbolOf(Section::tracked), ColorRole::Tertiary, TextStyle::Caption2, m_summaryRow);
    summary->addWidget(m_summaryIcon);
    m_summary = styledLabel(QString(), TextStyle::Caption2, ColorRole::Secondary, m_summaryRow);
    m_summary->setObjectName(QStringLiteral("sectionSummary"));
    summary->addWidget(m_summary);
    summary->addStretch();
    rows->addWidget(m_summaryRow);

    m_layout->addWidget(header);
    m_layout->addWidget(horizontalDivider(this));

    // Any write to this preference moves the view, whether or not it came from this picker.
    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key == pref::ResearchSection)
            follow();
    });
    // While hidden, the request is left alone; showEvent looks at it once the view appears.
    connect(&nav, &AppNavigationModel::pendingIntentChanged, this, [this] {
        if (isVisible())
            showPendingKeywordRequest();
    });
    follow();
}

ResearchView::~ResearchView() = default;

// These texts are stored and compared, so they stay untranslated. Changing one would make values
// already stored under it resolve to Tracked.
QString ResearchView::rawValue(Section section)
{
    switch (section) {
    case Section::tracked: return QStringLiteral("Tracked");
    case Section::discover: return QStringLiteral("Discover");
    case Section::competitors: return QStringLiteral("Competitors");
    }
    return {};
}

// The match is exact and case-sensitive: "Discover" gives discover, while "discover", an empty
// text or an unknown one falls back to tracked.
ResearchView::Section ResearchView::resolve(const QString& raw)
{
    for (Section section : kSections) {
        if (raw == rawValue(section))
            return section;
    }
    return Section::tracked;
}

// Suppose Discover is stored but a request has brought up Tracked. Clicking Discover writes the
// same text again, and the direct follow is what brings Discover back.
void ResearchView::setSection(Section section)
{
    prefs().set(pref::ResearchSection, rawValue(section));
    // The stored text may already name this section and emit nothing; the view follows either way.
    follow();
}

// The cast yields null while another section is showing. The pointer is good only until the next
// switch, so callers shouldn't keep it.
KeywordsView* ResearchView::keywordsView() const
{
    return qobject_cast<KeywordsView*>(m_content);
}

void ResearchView::follow()
{
    showSection(resolve(prefs().get(pref::ResearchSection)));
}

void ResearchView::showSection(Section section)
{
    // m_built lets the first call through even if m_section already holds the requested value;
    // later calls for the current section keep its widget and state.
    if (m_built && section == m_section)
        return;
    // Both are set before the content is built, so a nested call for the same section returns at
    // once instead of building it twice.
    m_built = true;
    m_section = section;
    m_buttons->button(int(section))->setChecked(true);
    m_picker->setAccessibleName(tr("Research section. Currently: %1.").arg(rawValue(section)));
    m_summaryIcon->setSymbol(symbolOf(section));
    m_summary->setText(summaryOf(section));
    m_summaryRow->setAccessibleName(summaryOf(section));

    // The old content may be what triggered the switch, for example through a request it sent, so
    // it is deleted later from the event loop. Until then it must be out of the layout and hidden,
    // or it would share the space with the new one.
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    switch (section) {
    case Section::tracked:
        m_content = new KeywordsView(m_app, m_context, m_nav, m_openPlatformCapabilities, this);
        break;
    case Section::discover: m_content = new DiscoverSection(m_app, m_context, this); break;
    case Section::competitors: m_content = new CompetitorsSection(m_app, m_context, m_nav, this); break;
    }
    m_layout->addWidget(m_content, 1);
    // Built while the view is on screen: shown now, so the tracked screen takes a pending request at once.
    if (isVisible())
        m_content->show();
}

// Picks up a request that arrived while the view was hidden.
void ResearchView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showPendingKeywordRequest();
}

// Only reads the request and never clears it, so it is still pending when the tracked screen is
// built.
void ResearchView::showPendingKeywordRequest()
{
    using Kind = AppIntent::Kind;
    const std::optional<AppIntent> intent = m_nav.pendingIntent();
    if (!intent || m_section == Section::tracked || m_app.isDeleted())
        return;
    bool ours = false;
    // Requests about a whole app are matched by the app they carry. A keyword scan is matched by
    // looking its keyword up among this app's keywords, with null standing for an absent one.
    // Other kinds leave the section as it is.
    switch (intent->kind()) {
    case Kind::scanAllKeywords:
    case Kind::openCountryScan:
    case Kind::openKeywordDensity:
    case Kind::exportKeywordsCSV: ours = intent->appId() == &m_app; break;
    case Kind::scanKeyword: ours = m_app.keywords().contains(intent->keywordId().value_or(nullptr)); break;
    default: break;
    }
    // Only the tracked screen carries these out; left behind another section they would never run. The
    // request is not the user's choice of section, so the stored one stays and comes back next time.
    if (ours)
        showSection(Section::tracked);
}
