/*
 * Stacks the filter bar, the tag strip and a row that switches between adding keywords and acting
 * on selected ones. The constructor makes everything except the add row, which the first refresh()
 * creates and later ones keep. refresh() takes a full State and decides what is visible, while
 * setScanning() and setTranslating() pass on a single flag between refreshes without changing
 * visibility.
 */
#include "keywords/views/KeywordsHeader.h"

#include "keywords/views/KeywordFilterBar.h"
#include "keywords/views/KeywordTagFilterStrip.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "platform/prefs/PrefKeys.h"
#include "ui/widgets/FocusChain.h"

#include <QVBoxLayout>

KeywordsHeader::KeywordsHeader(AppRecord& app, ModelContext& context, ScanHolder& scans,
                               KeywordSelectionBar::Actions selection, AddKeywordRow::Actions add, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_context(context)
    , m_addActions(std::move(add))
{
    setObjectName(QStringLiteral("keywordsHeader"));
    // Never taller than its rows: the table below takes the room a row gives up.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    m_filterBar = new KeywordFilterBar(m_app, scans, this);
    column->addWidget(m_filterBar);
    m_tagStrip = new KeywordTagFilterStrip(m_app, this);
    column->addWidget(m_tagStrip);
    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("keywordsHeaderRow"));
    auto* rowColumn = new QVBoxLayout(m_row);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(10);
    m_selectionBar = new KeywordSelectionBar(std::move(selection), m_row);
    m_selectionBar->hide();
    rowColumn->addWidget(m_selectionBar);
    m_tip = new BulkSelectionTip(m_row);
    rowColumn->addWidget(m_tip);
    column->addWidget(m_row);
}

void KeywordsHeader::refresh(const State& state)
{
    const bool selecting = state.selected > 0;
    m_selectionBar->setVisible(selecting);
    m_selectionBar->setCount(state.selected);
    // Made once. The QPointer is empty until this first call, so the setters below check it.
    if (!m_addRow) {
        // The first settings record is handed on, or null when the store has none.
        const QList<AppSettings*> settings = m_context.fetch<AppSettings>();
        m_addRow = new AddKeywordRow(m_app, settings.isEmpty() ? nullptr : settings.first(), m_addActions, m_row);
        // Index 0 puts the add row above the selection bar and the tip, which are in the layout
        // already. The cast holds because the constructor gives m_row a QVBoxLayout.
        static_cast<QVBoxLayout*>(m_row->layout())->insertWidget(0, m_addRow);
        // Made after the row's other parts and what is below the header: Tab takes it after the tag filters.
        focuschain::placeAfter(m_tagStrip, focuschain::stopsIn(m_addRow));
    }
    // The selection bar only covers the add row: what was typed there is there again when the bar goes.
    m_addRow->setVisible(!selecting);
    // With keywords selected, the hidden add row is not given the key and translation flags; the
    // next refresh without a selection brings it up to date.
    if (selecting) {
        m_tip->hide();
    } else {
        m_addRow->setHasOpenRouterKey(state.hasOpenRouterKey);
        m_addRow->setTranslating(state.translating);
        m_addRow->setScanning(state.scanning);
        m_addRow->refresh();
        // The tip needs something to select: it shows only while the app has keywords and the hint
        // has not been dismissed.
        m_tip->setVisible(!prefs().get(pref::KeywordsBulkHintDismissed) && !m_app.keywords().isEmpty());
    }
    // Outside the branch above, as the selection bar and the add row both follow the scan
    // whichever of them shows.
    setScanning(state.scanning);
}

void KeywordsHeader::setScanning(bool scanning)
{
    m_selectionBar->setScanning(scanning);
    if (m_addRow)
        m_addRow->setScanning(scanning);
}

void KeywordsHeader::setTranslating(bool translating)
{
    if (m_addRow)
        m_addRow->setTranslating(translating);
}
