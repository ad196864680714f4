/*
 * Builds a dialog with a fixed header and footer around a scrolling comparison of the two stores.
 * The frame of the dialog is made once, while the category sections are thrown away and rebuilt by
 * renderSections() whenever the switch is toggled. The checkbox is the single record of the
 * filter, and m_current, set at construction, decides which store is marked throughout. What is
 * hidden, collapsed or listed is decided by the capabilitymatrix functions; the code here turns
 * their answers into widgets.
 */
#include "workspace/views/PlatformCapabilitiesSheet.h"

#include "ui/content/SheetPresenter.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/ShapeBox.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "workspace/CapabilityMatrix.h"
#include "workspace/views/CapabilityTable.h"
#include "ui/widgets/StyledLabel.h"
#include "workspace/views/FrameText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using platformcapabilities::Category;

} // namespace

// The order matters here: the title is set before buildHeader() reads it back, m_content exists
// before the sections are inserted, and renderSections() comes last because it uses the checkbox
// and the hiding label made by buildHeader().
PlatformCapabilitiesSheet::PlatformCapabilitiesSheet(std::optional<Storefront> currentStorefront, QWidget* parent)
    : QDialog(parent)
    , m_current(currentStorefront)
{
    setObjectName(QStringLiteral("platformCapabilitiesSheet"));
    setWindowTitle(tr("iOS vs Android — what Quorvix can do"));
    setMinimumSize(kMinimumSize);
    resize(kIdealSize);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("matrixScrollArea"));
    // Tab stops here so the keyboard can scroll the matrix, which has no controls of its own.
    scroll->setAccessibleName(tr("Capabilities of both stores"));
    scroll->setFrameShape(QFrame::NoFrame);
    scrollpage::setUp(*scroll);
    // Sideways scrolling is off, so the content has to fit the width by wrapping. The vertical bar
    // is always present, so the columns do not shift sideways when filtering makes the content
    // short enough to need no scrolling.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("matrixContent"));
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(20, 20, 20, 20);
    m_content->setSpacing(18);
    // The strip takes index 0 and the stretch follows it; renderSections() relies on this when it
    // inserts at index 1.
    m_content->addWidget(buildSummaryStrip(content));
    m_content->addStretch(1);
    // The scroll area takes ownership of the content. Its layout is already installed by now, as
    // QScrollArea expects.
    scroll->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* header = buildHeader();
    layout->addWidget(header);
    layout->addWidget(ShapeBox::divider(this));
    // The only part with a stretch factor, so extra height goes to the matrix while header and
    // footer keep theirs.
    layout->addWidget(scroll, 1);
    layout->addWidget(ShapeBox::divider(this));
    layout->addWidget(buildFooter());
    // The matrix was made before the header above it.
    focuschain::placeAfter(header, {scroll});

    renderSections();
}

// Reads the checkbox directly, so there is no second flag to keep in step. It must not be called
// before buildHeader() has made the checkbox.
bool PlatformCapabilitiesSheet::onlyDifferences() const
{
    return m_onlyDifferences->isChecked();
}

// Makes the title block and the filter switch, and sets m_onlyDifferences and m_hidingLabel as it
// goes. The heading reuses the window title, so the two cannot differ.
QWidget* PlatformCapabilitiesSheet::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("matrixHeader"));

    auto* title = styledLabel(windowTitle(), TextStyle::Title2, ColorRole::Primary, header, QFont::Bold);
    title->setWordWrap(true);  // at the smallest size the title shares its line with the switch
    auto* description =
        styledLabel(capabilitymatrix::description(m_current), TextStyle::Callout, ColorRole::Secondary, header);
    description->setObjectName(QStringLiteral("descriptionLabel"));
    description->setWordWrap(true);
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(4);
    titleBlock->addWidget(title);
    titleBlock->addWidget(description);

    m_onlyDifferences = new QCheckBox(tr("Show only differences"), header);
    m_onlyDifferences->setObjectName(QStringLiteral("onlyDifferencesSwitch"));
    m_onlyDifferences->setFont(textstyle::font(TextStyle::Callout));
    m_onlyDifferences->setToolTip(tr("Hide rows where App Store and Google Play behave the same."));
    // The number of identical rows does not depend on the switch, so the line is written once and
    // later only shown or hidden.
    m_hidingLabel = styledLabel(capabilitymatrix::hidingLine(capabilitymatrix::identicalRowCount()),
                              TextStyle::Caption2, ColorRole::Secondary, header);
    m_hidingLabel->setObjectName(QStringLiteral("hidingLabel"));
    // Matches the switch, which starts unchecked.
    m_hidingLabel->hide();
    auto* switchBlock = new QVBoxLayout;
    switchBlock->setSpacing(2);
    switchBlock->addWidget(m_onlyDifferences, 0, Qt::AlignRight);
    switchBlock->addWidget(m_hidingLabel, 0, Qt::AlignRight);
    // Keeps the switch at the top when the wrapped description makes the header taller.
    switchBlock->addStretch(1);

    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    // The title block takes all spare width, leaving the switch only the width it needs.
    row->addLayout(titleBlock, 1);
    row->addLayout(switchBlock);

    // The slot ignores the new value carried by the signal and reads the checkbox, which is
    // already updated when toggled is sent.
    connect(m_onlyDifferences, &QCheckBox::toggled, this, &PlatformCapabilitiesSheet::renderSections);
    return header;
}

// Makes the line of two store chips with the count of differing rows. It is built once, since the
// count covers the whole matrix and stays the same when rows are filtered.
QWidget* PlatformCapabilitiesSheet::buildSummaryStrip(QWidget* parent)
{
    auto* strip = new ShapeBox(parent);
    strip->setObjectName(QStringLiteral("summaryStrip"));
    strip->setRadius(10);
    strip->setFill({ColorRole::Secondary, 0.06});
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(14);
    row->addWidget(buildChip(Storefront::appStore, strip));
    row->addWidget(new SymbolLabel(QStringLiteral("arrow.left.and.right"), ColorRole::Secondary, TextStyle::Body,
                                   strip));
    row->addWidget(buildChip(Storefront::playStore, strip));
    // Pushes the count to the far end of the strip.
    row->addStretch(1);

    auto* count = new QHBoxLayout;
    count->setSpacing(6);
    count->addWidget(new SymbolLabel(QStringLiteral("rectangle.split.2x1"), ColorRole::Secondary, TextStyle::Caption,
                                     strip));
    auto* differing = styledLabel(capabilitymatrix::differingLine(platformcapabilities::differing().size()),
                                TextStyle::Caption, ColorRole::Secondary, strip);
    differing->setObjectName(QStringLiteral("differingLabel"));
    count->addWidget(differing);
    row->addLayout(count);
    return strip;
}

// Builds the chip for one store, stronger in fill and outline if it is the store the sheet was
// opened for. For an App Store app, that chip gets fill 0.14 and a 1.5 wide outline, while the
// Google Play chip gets 0.08 and 1.
QWidget* PlatformCapabilitiesSheet::buildChip(Storefront store, QWidget* parent)
{
    // An empty m_current equals no store, so a sheet opened without an app gives both chips the
    // quiet look and neither gets the marker.
    const bool here = m_current == store;
    const ColorRole tint = frametext::storeTint(store);
    auto* chip = new ShapeBox(parent);
    chip->setObjectName(store == Storefront::playStore ? QStringLiteral("playStoreChip")
                                                       : QStringLiteral("appStoreChip"));
    // Exposes the state as a dynamic property, so it can be read from the widget without comparing
    // colours.
    chip->setProperty("current", here);
    chip->setRadius(-1);
    chip->setFill({tint, here ? 0.14 : 0.08});
    chip->setStroke({tint, here ? 0.5 : 0.25}, here ? 1.5 : 1);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    const QString symbol =
        store == Storefront::playStore ? QStringLiteral("play.circle.fill") : QStringLiteral("apple.logo");
    row->addWidget(new SymbolLabel(symbol, tint, TextStyle::Callout, chip));
    row->addWidget(styledLabel(storefront::displayName(store), TextStyle::Callout, tint, chip, QFont::DemiBold));
    if (here) {
        auto* marker = new ShapeBox(chip);
        marker->setObjectName(QStringLiteral("youAreHereMarker"));
        marker->setRadius(-1);
        marker->setFill({tint, 0.18});
        marker->setStroke({tint, 0.4}, 1);
        auto* markerLayout = new QHBoxLayout(marker);
        markerLayout->setContentsMargins(6, 2, 6, 2);
        auto* text = styledLabel(tr("you're here"), TextStyle::Caption2, tint, marker, QFont::DemiBold);
        text->setObjectName(QStringLiteral("youAreHereLabel"));
        markerLayout->addWidget(text);
        row->addWidget(marker);
    }
    return chip;
}

// Makes the closing note and the Close button. The note takes the spare width and wraps, so a long
// translation grows in height instead of pushing the button out.
QWidget* PlatformCapabilitiesSheet::buildFooter()
{
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("matrixFooter"));
    auto* note = styledLabel(tr("Most gaps come from store APIs and platform conventions, not Quorvix."),
                           TextStyle::Caption, ColorRole::Secondary, footer);
    note->setWordWrap(true);
    auto* close = new QPushButton(tr("Close"), footer);
    close->setObjectName(QStringLiteral("closeButton"));
    // The spoken name says what is closed, which the short visible label leaves out.
    close->setAccessibleName(tr("Close iOS vs Android matrix"));
    tint::prominent(close);
    SheetPresenter::markDefault(close);

    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(6);
    row->addWidget(new SymbolLabel(QStringLiteral("info.circle"), ColorRole::Secondary, TextStyle::Caption, footer));
    row->addWidget(note, 1);
    row->addSpacing(16);
    row->addWidget(close);
    // Escape closes the sheet through the dialog's own cancel key.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    return footer;
}

// Rebuilds all category sections for the current state of the switch. Everything below hangs under
// one m_sections widget, so a single delete removes the old set with its layouts and labels.
void PlatformCapabilitiesSheet::renderSections()
{
    const bool only = onlyDifferences();
    m_hidingLabel->setVisible(only);
    QWidget* content = m_content->parentWidget();
    // On the first call this is null and the delete does nothing. Later the immediate delete also
    // takes the widget out of m_content, so the stretch is back at index 1 and the new sections go
    // in before it.
    delete m_sections;  // the switch that asks for this lives in the header, not in here
    m_sections = new QWidget(content);
    m_sections->setObjectName(QStringLiteral("matrixSections"));
    auto* sections = new QVBoxLayout(m_sections);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(18);
    for (const Category category : platformcapabilities::allCategories()) {
        // The same flag is passed here and to visibleRows(), so the kind of section and the rows
        // in it are worked out under the same filter.
        const capabilitymatrix::Section shown = capabilitymatrix::section(category, only);
        // A hidden category gets no widget at all, so it leaves neither a heading nor a gap of 18
        // pixels.
        if (shown == capabilitymatrix::Section::hidden)
            continue;
        auto* section = new QWidget(m_sections);
        section->setObjectName(QStringLiteral("categorySection"));
        // Tells sections apart by category, since they all share one object name.
        section->setProperty("category", platformcapabilities::rawValue(category));
        auto* column = new QVBoxLayout(section);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto* heading = styledLabel(platformcapabilities::shownText(platformcapabilities::rawValue(category)),
                                  TextStyle::Headline, ColorRole::Primary, section);
        heading->setObjectName(QStringLiteral("sectionHeadingLabel"));
        column->addWidget(heading);
        if (shown == capabilitymatrix::Section::table) {
            // The table also gets m_current, which may be empty when no store is to be marked.
            column->addWidget(new CapabilityTable(capabilitymatrix::visibleRows(category, only), m_current, section));
        } else {
            // The remaining case: one line in place of a table, under the same heading.
            auto* note = new ShapeBox(section);
            note->setObjectName(QStringLiteral("collapsedNote"));
            note->setRadius(10);
            note->setFill({ColorRole::Secondary, 0.04});
            note->setStroke({ColorRole::Secondary, 0.2}, 1);
            auto* noteRow = new QHBoxLayout(note);
            noteRow->setContentsMargins(12, 10, 12, 10);
            noteRow->setSpacing(8);
            noteRow->addWidget(new SymbolLabel(QStringLiteral("equal.circle.fill"), ColorRole::Secondary,
                                               TextStyle::Caption, note));
            // Counts all rows of the category, not the filtered ones, because the note speaks for
            // rows that are not listed. A category of 5 rows passes 5.
            auto* text = styledLabel(capabilitymatrix::collapsedNote(platformcapabilities::rows(category).size()),
                                   TextStyle::Caption, ColorRole::Secondary, note);
            text->setObjectName(QStringLiteral("collapsedNoteLabel"));
            text->setWordWrap(true);
            noteRow->addWidget(text, 1);
            column->addWidget(note);
        }
        sections->addWidget(section);
    }
    // After the summary strip, before the closing stretch.
    m_content->insertWidget(1, m_sections);
}
