#include "locales/views/AddLocaleSheet.h"

#include "ai/core/OpenRouterModelStore.h"
#include "ai/core/views/ModelPicker.h"
#include "ai/core/views/ModelPickerSheet.h"
#include "clients/asc/ASCClient.h"
#include "editor/LocaleFlag.h"
#include "editor/views/CharacterCounter.h"
#include "editor/views/ClampedLabel.h"
#include "locales/views/LocaleCreationDriver.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "nav/holders/PublishedHolder.h"
#include "nav/holders/SyncHolder.h"
#include "platform/http/SharedNetwork.h"
#include "platform/text/Text.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/AdaptiveGridLayout.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace addlocale;

namespace {

QLabel* label(const QString& text, TextStyle style, ColorRole role, QWidget* parent)
{
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(textstyle::font(style));
    tint::text(made, role);
    return made;
}

QScrollArea* scrolling(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

constexpr int kTileMinimum = 220;
constexpr int kTileMaximum = 300;
constexpr int kTileHeight = 52;
constexpr int kTileSpacing = 8;

// A group heading of the locale list: caption, bold, on a strip of the window's background, so the copy that
// stays pinned at the top of the list hides the tiles scrolling under it.
QLabel* sectionHeading(const QString& group, QWidget* parent)
{
    QLabel* heading = label(group, TextStyle::Caption, ColorRole::Secondary, parent);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setContentsMargins(0, 4, 0, 4);
    heading->setAutoFillBackground(true);
    QPalette palette = heading->palette();
    QColor strip = palette.color(QPalette::Window);
    strip.setAlphaF(0.97);
    palette.setColor(QPalette::Window, strip);
    heading->setPalette(palette);
    return heading;
}

// One group's tiles, made only when the list scrolls near them: until then the section only takes the height
// its tiles will need, so the list opens at once and scrolls to its true length.
class TileSection : public QWidget {
public:
    using Make = std::function<QWidget*(const localecatalog::Entry&, QWidget*)>;

    TileSection(const QList<localecatalog::Entry>& entries, Make make, QWidget* parent)
        : QWidget(parent), m_entries(entries), m_make(std::move(make))
    {
        setObjectName(QStringLiteral("tileSection"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool isPopulated() const { return layout() != nullptr; }
    // The layout comes with the tiles: a parent layout asks a widget's own layout for its height first.
    void populate()
    {
        if (isPopulated())
            return;
        auto* grid = new AdaptiveGridLayout(kTileMinimum, kTileSpacing, kTileSpacing, this);
        grid->setMaximumColumnWidth(kTileMaximum);
        for (const localecatalog::Entry& entry : m_entries) {
            QWidget* tile = m_make(entry, this);
            grid->addWidget(tile);
            if (isVisible())
                tile->show();
        }
        updateGeometry();
    }

    int heightForWidth(int width) const override
    {
        if (isPopulated())
            return QWidget::heightForWidth(width);
        const int columns = std::max(1, (width + kTileSpacing) / (kTileMinimum + kTileSpacing));
        const int rows = int((m_entries.size() + columns - 1) / columns);
        return rows > 0 ? rows * kTileHeight + (rows - 1) * kTileSpacing : 0;
    }
    QSize sizeHint() const override { return {kTileMinimum, heightForWidth(kTileMinimum)}; }

private:
    QList<localecatalog::Entry> m_entries;
    Make m_make;
};

// One catalogue locale of the picker: flag, English name over native name and code, and whether it is picked.
class LocaleTile : public QAbstractButton {
public:
    LocaleTile(const localecatalog::Entry& entry, QWidget* parent) : QAbstractButton(parent), m_entry(entry)
    {
        setObjectName(QStringLiteral("localeTile"));
        setAccessibleName(entry.code);
        setCheckable(true);
        setMinimumWidth(kTileMinimum);
        setMaximumWidth(kTileMaximum);
        setFixedHeight(kTileHeight);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = isChecked() ? colors::color(ColorRole::Accent) : palette().color(QPalette::Base);
        if (isChecked())
            fill.setAlphaF(0.12);
        QColor border = colors::color(isChecked() ? ColorRole::Accent : ColorRole::Secondary);
        if (!isChecked())
            border.setAlphaF(0.2);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        p.fillPath(path, fill);
        p.setPen(QPen(border, 1));
        p.drawPath(path);

        QFont flagFont = textstyle::font(TextStyle::Title3);
        p.setFont(flagFont);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(10, 0, 30, height()), Qt::AlignVCenter | Qt::AlignLeft, localeflag::flagEmoji(m_entry.code));
        const int left = 46;
        const int textWidth = width() - left - 34;
        QFont nameFont = textstyle::font(TextStyle::Body);
        nameFont.setWeight(QFont::Medium);
        p.setFont(nameFont);
        const QFontMetrics nameMetrics(nameFont);
        p.drawText(QRect(left, 8, textWidth, height() / 2 - 6), Qt::AlignLeft | Qt::AlignVCenter,
                   nameMetrics.elidedText(m_entry.englishName, Qt::ElideRight, textWidth));
        const QFont captionFont = textstyle::font(TextStyle::Caption);
        p.setFont(captionFont);
        p.setPen(colors::color(ColorRole::Secondary));
        const QString second = m_entry.nativeName + QStringLiteral(" · ") + m_entry.code;
        p.drawText(QRect(left, height() / 2, textWidth, height() / 2 - 8), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(captionFont).elidedText(second, Qt::ElideRight, textWidth));
        symbols::paint(p, QRectF(width() - 28, height() / 2.0 - 9, 18, 18),
                       isChecked() ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                       colors::color(isChecked() ? ColorRole::Accent : ColorRole::Secondary));
    }

private:
    localecatalog::Entry m_entry;
};

} // namespace

LocaleSheet::LocaleSheet(Store store, AppRecord& app, ModelContext& context, QWidget* parent)
    : QDialog(parent)
    , m_profile(profileFor(store))
    , m_app(app)
    , m_context(context)
    , m_driver(LocaleCreationDriver::make(store, this))
{
    setWindowModality(Qt::WindowModal);
    setMinimumSize(540, 420);
    resize(760, 640);
    if (m_profile.syncNow)
        m_syncHolder = new SyncHolder(this);

    m_steps = new QStackedWidget(this);
    m_steps->addWidget(buildPicking());
    m_steps->addWidget(buildReviewing());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(horizontalDivider(this));
    column->addWidget(m_steps, 1);
    column->addWidget(horizontalDivider(this));
    column->addWidget(buildFooter());

    connect(m_driver->holder(), &PublishedHolderBase::changed, this, &LocaleSheet::onHolderChanged);
    if (m_syncHolder)
        connect(m_syncHolder, &PublishedHolderBase::changed, this, &LocaleSheet::renderStatus);
    // A locale the app gains or loses changes what can be picked.
    connect(&m_context, &ModelContext::changed, this, [this](RecordTypes types) {
        if (types.contains(RecordType::Localization))
            render();
    });
}

LocaleSheet::~LocaleSheet() = default;

AddLocaleSheet::AddLocaleSheet(AppRecord& app, ModelContext& context, QWidget* parent)
    : LocaleSheet(Store::appStore, app, context, parent)
{
    setObjectName(QStringLiteral("addLocaleSheet"));
    setWindowTitle(tr("Add locales"));
}

AddPlayLocaleSheet::AddPlayLocaleSheet(AppRecord& app, ModelContext& context, QWidget* parent)
    : LocaleSheet(Store::googlePlay, app, context, parent)
{
    setObjectName(QStringLiteral("addPlayLocaleSheet"));
    setWindowTitle(tr("Add Play locales"));
}

QWidget* LocaleSheet::buildHeader()
{
    auto* header = new QWidget(this);
    m_title = label(QString(), TextStyle::Title2, ColorRole::Primary, header);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    auto* chip = new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.0, 4}, header);
    m_stepChip = label(QString(), TextStyle::Caption, ColorRole::Secondary, chip);
    m_stepChip->setObjectName(QStringLiteral("stepChip"));
    m_stepChip->setFont(textstyle::monospaced(TextStyle::Caption));
    auto* chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(6, 2, 6, 2);
    chipLayout->addWidget(m_stepChip);
    chip->setVisible(m_profile.stepChip);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_title);
    titleRow->addWidget(chip, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    m_subtitle = label(QString(), TextStyle::Caption, ColorRole::Secondary, header);
    m_subtitle->setObjectName(QStringLiteral("subtitleLabel"));
    m_subtitle->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(titleRow);
    texts->addWidget(m_subtitle);

    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(texts, 1);
    if (m_profile.alreadyAddedChip) {
        m_alreadyAdded = new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.0, 6}, header);
        m_alreadyAdded->setObjectName(QStringLiteral("alreadyAddedChip"));
        m_alreadyAddedText = label(QString(), TextStyle::Caption, ColorRole::Secondary, m_alreadyAdded);
        auto* chipRow = new QHBoxLayout(m_alreadyAdded);
        chipRow->setContentsMargins(8, 4, 8, 4);
        chipRow->setSpacing(4);
        chipRow->addWidget(new SymbolLabel(QStringLiteral("checkmark.seal.fill"), ColorRole::Green, TextStyle::Caption,
                                           m_alreadyAdded));
        chipRow->addWidget(m_alreadyAddedText);
        layout->addWidget(m_alreadyAdded, 0, Qt::AlignTop);
    }
    if (m_profile.storeChip) {
        auto* store = new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.0, 6}, header);
        store->setObjectName(QStringLiteral("storeChip"));
        auto* storeRow = new QHBoxLayout(store);
        storeRow->setContentsMargins(10, 4, 10, 4);
        storeRow->addWidget(new SymbolTextLabel(QStringLiteral("play.circle"), tr("Google Play"), ColorRole::Secondary,
                                                TextStyle::Caption, store));
        layout->addWidget(store, 0, Qt::AlignTop);
    }
    return header;
}

QWidget* LocaleSheet::buildPicking()
{
    auto* page = new QWidget(this);
    auto* controls = new QWidget(page);

    auto* searchRow = new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.0, 6}, controls);
    m_search = new QLineEdit(searchRow);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(tr("Search language, code, or native name"));
    m_clearSearch = new QPushButton(symbols::icon(QStringLiteral("xmark.circle.fill"), ColorRole::Secondary),
                                    QString(), searchRow);
    m_clearSearch->setObjectName(QStringLiteral("clearSearchButton"));
    m_clearSearch->setFlat(true);
    m_clearSearch->setAutoDefault(false);
    m_clearSearch->setToolTip(tr("Clear search"));
    m_clearSearch->setAccessibleName(tr("Clear search"));
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(8, 4, 8, 4);
    searchLayout->setSpacing(10);
    searchLayout->addWidget(new SymbolLabel(QStringLiteral("magnifyingglass"), ColorRole::Secondary, TextStyle::Body,
                                            searchRow));
    searchLayout->addWidget(m_search, 1);
    searchLayout->addWidget(m_clearSearch);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& typed) {
        m_state.query = typed;
        render();
    });
    connect(m_clearSearch, &QPushButton::clicked, m_search, &QLineEdit::clear);

    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(searchRow);

    if (m_profile.packs) {
        auto* caption = new QWidget(controls);
        auto* captionRow = new QHBoxLayout(caption);
        captionRow->setContentsMargins(0, 0, 0, 0);
        captionRow->setSpacing(4);
        QLabel* packsLabel = label(tr("Market packs"), TextStyle::Caption, ColorRole::Secondary, caption);
        QFont bold = packsLabel->font();
        bold.setBold(true);
        packsLabel->setFont(bold);
        auto* info = new SymbolLabel(QStringLiteral("info.circle"), ColorRole::Secondary, TextStyle::Caption, caption);
        info->setToolTip(tr("Pre-grouped locales (Western Europe, East Asia, Tier 1, …). Click a pack to toggle every "
                            "locale in that group on or off in one shot."));
        caption->setAccessibleName(
            tr("Market packs — pre-grouped locales. Click a pack to toggle all of its locales at once."));
        captionRow->addWidget(packsLabel);
        captionRow->addWidget(info);
        captionRow->addStretch(1);
        column->addWidget(caption);

        auto* packs = new QWidget(controls);
        auto* packRow = new QHBoxLayout(packs);
        packRow->setContentsMargins(0, 0, 0, 0);
        packRow->setSpacing(8);
        for (const localecatalog::Pack& pack : localecatalog::packs()) {
            auto* button = new QPushButton(packs);
            button->setObjectName(QStringLiteral("packButton"));
            button->setAccessibleName(pack.name);
            button->setToolTip(pack.subtitle);
            button->setCheckable(true);
            button->setAutoDefault(false);
            packRow->addWidget(button);
            m_packButtons.append(button);
            connect(button, &QPushButton::clicked, this, [this, name = pack.name] {
                for (const PackState& state : packStates(localecatalog::availableEntries(m_app), m_state.selected)) {
                    if (state.pack.name == name)
                        togglePack(m_state, state);
                }
                render();
            });
        }
        packRow->addStretch(1);
        m_packScroll = new QScrollArea(controls);
        m_packScroll->setWidget(packs);
        m_packScroll->setWidgetResizable(true);
        m_packScroll->setFrameShape(QFrame::NoFrame);
        m_packScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_packScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        column->addWidget(m_packScroll);
    }

    m_selectShown = new QPushButton(symbols::icon(QStringLiteral("checkmark.circle")), QString(), controls);
    m_selectShown->setObjectName(QStringLiteral("selectShownButton"));
    m_selectShown->setAutoDefault(false);
    m_selectNone = new QPushButton(symbols::icon(QStringLiteral("circle")), tr("Select none"), controls);
    m_selectNone->setObjectName(QStringLiteral("selectNoneButton"));
    m_selectNone->setAutoDefault(false);
    m_selectNone->setToolTip(tr("Clear the current selection."));
    auto* selectRow = new QHBoxLayout;
    selectRow->setSpacing(6);
    selectRow->addWidget(m_selectShown);
    selectRow->addWidget(m_selectNone);
    selectRow->addStretch(1);
    connect(m_selectShown, &QPushButton::clicked, this, [this] {
        selectShown(m_state, filteredEntries(localecatalog::availableEntries(m_app), m_state.query));
        render();
    });
    connect(m_selectNone, &QPushButton::clicked, this, [this] {
        m_state.selected.clear();
        render();
    });

    const bool appStore = m_profile.store == Store::appStore;
    m_autoTranslate = new QCheckBox(appStore ? tr("Auto-translate from") : tr("Auto-translate from source locale"),
                                    controls);
    m_autoTranslate->setObjectName(QStringLiteral("autoTranslateSwitch"));
    QFont switchFont = textstyle::font(TextStyle::Callout);
    switchFont.setBold(true);
    m_autoTranslate->setFont(switchFont);
    m_autoTranslate->setChecked(true);
    m_switchBox = new QWidget(controls);
    auto* switchColumn = new QVBoxLayout(m_switchBox);
    switchColumn->setContentsMargins(0, 0, 0, 0);
    switchColumn->setSpacing(0);
    switchColumn->addWidget(m_autoTranslate);
    if (appStore)
        switchColumn->addWidget(label(tr("Uses your keyword research + current metadata as source"),
                                      TextStyle::Caption2, ColorRole::Secondary, m_switchBox));
    connect(m_autoTranslate, &QCheckBox::toggled, this, [this](bool on) {
        m_state.autoTranslate = on;
        render();
    });
    m_sourcePicker = new QComboBox(controls);
    m_sourcePicker->setObjectName(QStringLiteral("sourcePicker"));
    m_sourcePicker->setMaximumWidth(160);
    connect(m_sourcePicker, &QComboBox::activated, this, [this](int index) {
        m_state.sourceLocale = m_sourcePicker->itemData(index).toString();
        render();
    });
    m_modelPicker = new ModelPicker(QString(), tr("Translate model"), OpenRouterModelStore::shared(), controls);
    m_modelPicker->setObjectName(QStringLiteral("modelPicker"));
    connect(m_modelPicker, &ModelPicker::selectionChanged, this, [this](const QString& model) {
        m_state.model = model;
        render();
    });
    m_selectedCount = label(QString(), TextStyle::Caption, ColorRole::Secondary, controls);
    m_selectedCount->setObjectName(QStringLiteral("selectedCountLabel"));
    auto* options = new QVBoxLayout;
    options->setSpacing(8);
    m_optionsTop = new QHBoxLayout;
    m_optionsTop->setSpacing(10);
    m_optionsBottom = new QHBoxLayout;
    m_optionsBottom->setSpacing(10);
    options->addLayout(m_optionsTop);
    options->addLayout(m_optionsBottom);
    layOutOptions(true);
    // Google Play shows its selection buttons under the options, the App Store above them.
    column->addLayout(appStore ? static_cast<QLayout*>(selectRow) : options);
    column->addLayout(appStore ? static_cast<QLayout*>(options) : selectRow);

    m_list = new QWidget(page);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(16, 16, 16, 16);
    m_listLayout->setSpacing(8);
    QScrollArea* listScroll = scrolling(m_list, page);
    listScroll->setObjectName(QStringLiteral("localeList"));
    m_listScroll = listScroll;
    m_pinnedHeading = sectionHeading(QString(), listScroll->viewport());
    m_pinnedHeading->setObjectName(QStringLiteral("pinnedHeading"));
    m_pinnedHeading->hide();
    connect(listScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &LocaleSheet::followListScroll);
    listScroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(controls);
    layout->addWidget(horizontalDivider(page));
    layout->addWidget(listScroll, 1);
    return page;
}

QWidget* LocaleSheet::buildReviewing()
{
    auto* page = new QWidget(this);
    auto* strip = new QWidget(page);
    m_back = new QPushButton(symbols::icon(QStringLiteral("chevron.left")), tr("Back"), strip);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAutoDefault(false);
    m_back->setAccessibleDescription(tr("Returns to locale picker. Edited drafts will prompt for confirmation."));
    m_retry = new QPushButton(strip);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setAutoDefault(false);
    m_ready = label(QString(), TextStyle::Caption, ColorRole::Secondary, strip);
    m_ready->setObjectName(QStringLiteral("readyLabel"));
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(16, 16, 16, 16);
    stripRow->setSpacing(10);
    stripRow->addWidget(m_back);
    stripRow->addStretch(1);
    stripRow->addWidget(m_retry);
    stripRow->addWidget(m_ready);
    connect(m_back, &QPushButton::clicked, this, &LocaleSheet::goBack);
    connect(m_retry, &QPushButton::clicked, this, [this] { retryFailed(); });

    m_cards = new QWidget(page);
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(16, 16, 16, 16);
    m_cardsLayout->setSpacing(10);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(horizontalDivider(page));
    layout->addWidget(scrolling(m_cards, page), 1);
    return page;
}

QWidget* LocaleSheet::buildFooter()
{
    auto* footer = new QWidget(this);
    m_progressRow = new QWidget(footer);
    m_progressRow->setObjectName(QStringLiteral("progressRow"));
    m_progressText = label(QString(), TextStyle::Caption, ColorRole::Primary, m_progressRow);
    m_progressText->setObjectName(QStringLiteral("progressLabel"));
    auto* progress = new QHBoxLayout(m_progressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(6);
    progress->addWidget(new BusySpinner(m_progressRow));
    progress->addWidget(m_progressText, 1);

    m_messageRow = new QWidget(footer);
    m_message = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(), ColorRole::Red,
                                    TextStyle::Caption, m_messageRow);
    m_message->setObjectName(QStringLiteral("statusMessage"));
    m_message->setSelectable(true);
    m_syncNow = new QPushButton(m_messageRow);
    m_syncNow->setObjectName(QStringLiteral("syncNowButton"));
    m_syncNow->setAutoDefault(false);
    m_syncNow->setToolTip(tr("Pull the latest appInfo + version ids from App Store Connect, then retry."));
    auto* message = new QHBoxLayout(m_messageRow);
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(8);
    message->addWidget(m_message, 1, Qt::AlignTop);
    message->addWidget(m_syncNow, 0, Qt::AlignTop);
    connect(m_syncNow, &QPushButton::clicked, this, [this] { syncNow(); });

    m_summary = label(QString(), TextStyle::Caption, ColorRole::Secondary, footer);
    m_summary->setObjectName(QStringLiteral("summaryLabel"));
    m_summary->setWordWrap(true);
    auto* cancel = new QPushButton(tr("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    m_primary = new QPushButton(footer);
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    tint::prominent(m_primary);
    SheetPresenter::markDefault(m_primary);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_primary, &QPushButton::clicked, this, [this] { runPrimaryAction(); });

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_summary, 1);
    row->addWidget(cancel);
    row->addWidget(m_primary);
    auto* layout = new QVBoxLayout(footer);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(m_progressRow);
    layout->addWidget(m_messageRow);
    layout->addLayout(row);
    return footer;
}

void LocaleSheet::layOutOptions(bool oneRow)
{
    for (QHBoxLayout* row : {m_optionsTop, m_optionsBottom}) {
        while (QLayoutItem* item = row->takeAt(0))
            delete item;  // the item only: its widget stays and is placed again below
    }
    m_optionsOneRow = oneRow;
    if (oneRow) {
        for (QWidget* w : {m_switchBox, static_cast<QWidget*>(m_sourcePicker), static_cast<QWidget*>(m_modelPicker)})
            m_optionsTop->addWidget(w);
        m_optionsTop->addStretch(1);
        m_optionsTop->addWidget(m_selectedCount);
        return;
    }
    m_optionsTop->addWidget(m_switchBox);
    m_optionsTop->addStretch(1);
    m_optionsTop->addWidget(m_selectedCount);
    m_optionsBottom->addWidget(m_sourcePicker);
    m_optionsBottom->addWidget(m_modelPicker);
    m_optionsBottom->addStretch(1);
}

void LocaleSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!m_switchBox)
        return;
    // The options share one row while the sheet is wide enough for all of them, else they take two.
    const int needed = m_switchBox->sizeHint().width() + m_sourcePicker->sizeHint().width()
        + m_modelPicker->sizeHint().width() + m_selectedCount->sizeHint().width() + 4 * 10 + 2 * 16;
    const bool oneRow = width() >= needed;
    if (oneRow != m_optionsOneRow)
        layOutOptions(oneRow);
}

void LocaleSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setUp();
    render();
}

void LocaleSheet::setUp()
{
    m_driver->ensureService(m_context);
    if (m_syncHolder && !m_syncHolder->hasService()) {
        m_syncHolder->install(std::make_shared<SyncService>(
            m_context, std::make_unique<ASCClient>(http::sharedNetwork()), http::sharedNetwork()));
    }
    if (m_setUp)
        return;
    m_setUp = true;
    if (m_state.sourceLocale.isEmpty())
        m_state.sourceLocale = m_app.primaryLocale();
    if (m_state.model.isEmpty())
        m_state.model = effectiveModel();
    m_modelPicker->setSelection(m_state.model);
    fillSourcePicker();
}

QString LocaleSheet::effectiveModel() const
{
    const AppSettings* settings = m_context.fetchFirst<AppSettings>();
    return addlocale::effectiveModel(
        m_state.model, settings ? std::optional<QString>(settings->defaultOpenRouterModel()) : std::nullopt);
}

QStringList LocaleSheet::existing() const
{
    return m_app.isDeleted() ? QStringList() : existingCodes(m_app);
}

bool LocaleSheet::busy() const
{
    return isBusy(m_driver->phase());
}

void LocaleSheet::fillSourcePicker()
{
    const QSignalBlocker blocker(m_sourcePicker);
    m_sourcePicker->clear();
    for (const QString& code : existing())
        m_sourcePicker->addItem(localeflag::flagEmoji(code) + u' ' + code, code);
    m_sourcePicker->setCurrentIndex(m_sourcePicker->findData(m_state.sourceLocale));
}

void LocaleSheet::onHolderChanged()
{
    const Phase phase = m_driver->phase();
    const bool delivered = phase.kind == Phase::Kind::readyForReview && phase != m_state.lastPhase;
    if (handlePhase(m_state, phase) == Reaction::dismiss) {
        accept();
        return;
    }
    // Drafts a run delivered replace what the cards show, even under the same codes.
    if (delivered)
        ++m_reviewGeneration;
    render();
}

void LocaleSheet::render()
{
    if (m_app.isDeleted())
        return;
    const bool reviewing = m_state.step == Step::reviewing;
    if (!reviewing)
        dropExisting(m_state, existing());
    m_title->setText(Text::title(m_profile, m_state));
    m_stepChip->setText(Text::stepChip(m_state));
    m_stepChip->setAccessibleName(Text::stepChipAccessible(m_state));
    m_subtitle->setText(Text::subtitle(m_profile, m_state));
    if (m_alreadyAdded) {
        const QStringList codes = existing();
        m_alreadyAdded->setVisible(!reviewing && !codes.isEmpty());
        m_alreadyAddedText->setText(Text::alreadyAdded(int(codes.size())));
        m_alreadyAdded->setToolTip(codes.join(QStringLiteral(", ")));
    }
    m_steps->setCurrentIndex(reviewing ? 1 : 0);
    if (reviewing)
        renderReviewing();
    else
        renderPicking();
    renderStatus();
    const bool isBusy = busy();
    m_summary->setText(Text::footerSummary(m_profile, m_state));
    m_primary->setText(Text::primaryLabel(m_state, isBusy));
    m_primary->setEnabled(!Text::primaryDisabled(m_state, isBusy));
}

void LocaleSheet::renderPicking()
{
    const QList<localecatalog::Entry> available = localecatalog::availableEntries(m_app);
    const QList<localecatalog::Entry> shown = filteredEntries(available, m_state.query);
    m_clearSearch->setVisible(!m_state.query.isEmpty());
    if (m_search->text() != m_state.query)
        m_search->setText(m_state.query);
    const QList<PackState> packs = packStates(available, m_state.selected);
    for (qsizetype i = 0; i < packs.size() && i < m_packButtons.size(); ++i) {
        QPushButton* button = m_packButtons[i];
        button->setText(packs[i].pack.name + u'\n' + Text::packCount(packs[i]));
        button->setIcon(symbols::icon(packs[i].pack.systemImage,
                                      packs[i].fullySelected ? ColorRole::Accent : ColorRole::Secondary));
        button->setChecked(packs[i].fullySelected);
        button->setEnabled(!packs[i].available.isEmpty());
    }
    // The row scrolls sideways only; its height follows the two-line buttons.
    if (m_packScroll)
        m_packScroll->setFixedHeight(m_packScroll->widget()->sizeHint().height());
    m_selectShown->setText(Text::selectButton(m_state.query, int(shown.size())));
    m_selectShown->setToolTip(Text::selectButtonTip(m_profile, m_state.query, int(shown.size())));
    m_selectShown->setEnabled(!shown.isEmpty());
    m_selectNone->setEnabled(!m_state.selected.isEmpty());
    if (m_autoTranslate->isChecked() != m_state.autoTranslate)
        m_autoTranslate->setChecked(m_state.autoTranslate);
    const QStringList codes = existing();
    if (m_sourcePicker->count() != codes.size())
        fillSourcePicker();
    m_sourcePicker->setEnabled(m_state.autoTranslate);
    m_sourcePicker->setVisible(m_profile.sourceMenuWithoutLocales || !codes.isEmpty());
    const QString count = Text::selectedCount(m_state);
    m_selectedCount->setText(count);
    m_selectedCount->setVisible(!count.isEmpty());
    renderList(shown, available);
}

void LocaleSheet::renderList(const QList<localecatalog::Entry>& shown, const QList<localecatalog::Entry>& available)
{
    QStringList codes;
    for (const localecatalog::Entry& entry : shown)
        codes.append(entry.code);
    // Built again only when what is listed changes, so a click keeps the list where it was scrolled to.
    // An empty list is built again when the search changes: its message quotes the search as typed.
    if (!m_listBuilt || codes != m_listedCodes || (codes.isEmpty() && m_state.query != m_listedQuery)) {
        m_listBuilt = true;
        m_listedCodes = codes;
        m_listedQuery = m_state.query;
        clearLayout(m_listLayout);
        const QList<localecatalog::Section> sections = m_profile.groupedList
            ? localecatalog::grouped(shown)
            : QList<localecatalog::Section>{{QString(), shown}};
        m_sections.clear();
        for (const localecatalog::Section& section : sections) {
            QLabel* heading = nullptr;
            if (m_profile.groupedList) {
                heading = sectionHeading(section.group, m_list);
                heading->setObjectName(QStringLiteral("sectionHeading"));
                m_listLayout->addWidget(heading);
            }
            auto* tiles = new TileSection(section.entries, [this](const localecatalog::Entry& entry, QWidget* parent) {
                auto* tile = new LocaleTile(entry, parent);
                tile->setChecked(m_state.selected.contains(entry.code));
                connect(tile, &QAbstractButton::clicked, this, [this, code = entry.code] {
                    toggleSelection(m_state, code);
                    render();
                });
                return tile;
            }, m_list);
            m_listLayout->addWidget(tiles);
            m_sections.append({heading, tiles});
        }
        if (m_profile.emptyStates && shown.isEmpty() && !available.isEmpty()) {
            QLabel* none = label(Text::noMatch(m_state.query), TextStyle::Caption, ColorRole::Secondary, m_list);
            none->setObjectName(QStringLiteral("noMatchLabel"));
            m_listLayout->addWidget(none);
        }
        if (m_profile.emptyStates && available.isEmpty()) {
            auto* all = new EmptyStatePanel(QStringLiteral("checkmark.seal.fill"), tr("All locales added"),
                                            tr("You've enabled every ASC-supported locale on this app."), m_list);
            all->setObjectName(QStringLiteral("allAddedState"));
            m_listLayout->addWidget(all);
        }
        m_listLayout->addStretch(1);
        // Once the list has its geometry, the sections in view get their tiles.
        QTimer::singleShot(0, this, &LocaleSheet::followListScroll);
    }
    for (QAbstractButton* tile : m_list->findChildren<QAbstractButton*>(QStringLiteral("localeTile"))) {
        tile->setChecked(m_state.selected.contains(tile->accessibleName()));
        tile->update();
    }
}

void LocaleSheet::followListScroll()
{
    if (!m_listScroll || m_sections.isEmpty())
        return;
    QWidget* viewport = m_listScroll->viewport();
    const int top = -m_list->y();  // the list's own coordinate at the top of the view
    const int height = viewport->height();
    // The sections in view, and a view's height below and above, get their tiles before they are seen. Where
    // each one starts is worked out from the heights it will take, not read from a layout that may not have
    // run since the list was built.
    const QMargins margins = m_listLayout->contentsMargins();
    const int width = viewport->width() - margins.left() - margins.right();
    const int spacing = m_listLayout->spacing();
    int y = margins.top();
    for (const ListSection& section : m_sections) {
        if (section.heading)
            y += section.heading->sizeHint().height() + spacing;
        auto* tiles = static_cast<TileSection*>(section.tiles);
        const int tall = tiles->heightForWidth(width);
        if (!tiles->isPopulated() && y + tall >= top - height && y <= top + 2 * height)
            tiles->populate();
        y += tiles->heightForWidth(width) + spacing;
    }
    // The heading of the group under the top edge stays pinned there, pushed up by the next one's heading.
    const ListSection* current = nullptr;
    int pushedBy = 0;
    for (const ListSection& section : m_sections) {
        if (!section.heading)
            continue;
        if (section.heading->y() <= top) {
            current = &section;
            continue;
        }
        pushedBy = section.heading->y() - top;
        break;
    }
    if (!current || current->heading->y() == top) {
        m_pinnedHeading->hide();
        return;
    }
    m_pinnedHeading->setText(current->heading->text());
    const int h = current->heading->height();
    const int shift = pushedBy > 0 && pushedBy < h ? pushedBy - h : 0;
    m_pinnedHeading->setGeometry(current->heading->x(), shift, current->heading->width(), h);
    m_pinnedHeading->show();
    m_pinnedHeading->raise();
}

bool LocaleSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (m_listScroll && watched == m_listScroll->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &LocaleSheet::followListScroll);
    return QDialog::eventFilter(watched, event);
}

void LocaleSheet::renderReviewing()
{
    const bool isBusy = busy();
    const QStringList retryable = retryTargets(m_state);
    m_back->setEnabled(!isBusy);
    m_retry->setVisible(!retryable.isEmpty() && m_driver->hasService());
    m_retry->setEnabled(!isBusy);
    m_retry->setText(Text::retryButton(m_state));
    m_ready->setText(Text::readyCount(m_state));

    QStringList shape{QString::number(m_reviewGeneration), isBusy ? QStringLiteral("busy") : QStringLiteral("idle")};
    for (auto it = m_state.reviewDrafts.cbegin(); it != m_state.reviewDrafts.cend(); ++it) {
        shape << it.key() << (m_state.expandedReview.contains(it.key()) ? QStringLiteral("+") : QStringLiteral("-"))
              << m_state.reviewErrors.value(it.key()) << Text::failureMark(m_state, it.key());
    }
    const QString joined = shape.join(u'\x1e');
    if (joined == m_cardsShape)
        return;
    m_cardsShape = joined;
    clearLayout(m_cardsLayout);

    const int fieldCount = int(m_profile.fields.size());
    for (auto it = m_state.reviewDrafts.cbegin(); it != m_state.reviewDrafts.cend(); ++it) {
        const QString code = it.key();
        const bool failed = m_state.reviewErrors.contains(code);
        const bool open = m_state.expandedReview.contains(code);
        auto* card = new TintedPanel({std::nullopt, 1.0, failed ? ColorRole::Orange : ColorRole::Secondary,
                                      failed ? 1.0 : 0.2, 10},
                                     m_cards);
        card->setObjectName(QStringLiteral("reviewCard"));
        card->setAccessibleName(code);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(6);

        auto* header = new QHBoxLayout;
        header->setSpacing(6);
        header->addWidget(label(localeflag::flagEmoji(code), TextStyle::Body, ColorRole::Primary, card));
        header->addWidget(label(Text::localeName(code), TextStyle::Headline, ColorRole::Primary, card));
        QLabel* codeLabel = label(code, TextStyle::Caption, ColorRole::Secondary, card);
        codeLabel->setFont(textstyle::monospaced(TextStyle::Caption));
        header->addWidget(codeLabel);
        if (failed) {
            auto* mark = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                             Text::failureMark(m_state, code), ColorRole::Orange, TextStyle::Caption,
                                             card);
            mark->setObjectName(QStringLiteral("failedLabel"));
            mark->setToolTip(m_state.reviewErrors.value(code));
            header->addWidget(mark);
        }
        header->addStretch(1);
        auto* toggle = new QPushButton(open ? tr("Collapse") : tr("Edit"), card);
        toggle->setObjectName(QStringLiteral("toggleButton"));
        toggle->setAutoDefault(false);
        auto* drop = new QPushButton(symbols::icon(QStringLiteral("trash"), ColorRole::Red), QString(), card);
        drop->setObjectName(QStringLiteral("dropButton"));
        drop->setFlat(true);
        drop->setAutoDefault(false);
        drop->setToolTip(tr("Drop this locale from this batch"));
        if (m_profile.store == Store::appStore)
            drop->setAccessibleName(tr("Drop %1 from this batch").arg(Text::localeName(code)));
        drop->setEnabled(!isBusy);
        header->addWidget(toggle);
        header->addWidget(drop);
        column->addLayout(header);
        // A creation the store refused says why on the card itself, and that Create is the way to try again.
        if (failed && m_state.creationFailed.contains(code)) {
            QLabel* cause = label(m_state.reviewErrors.value(code), TextStyle::Caption, ColorRole::Primary, card);
            cause->setObjectName(QStringLiteral("failureCauseLabel"));
            cause->setWordWrap(true);
            cause->setTextInteractionFlags(Qt::TextSelectableByMouse);
            column->addWidget(cause);
            QLabel* note = label(Text::creationRetryNote(), TextStyle::Caption, ColorRole::Secondary, card);
            note->setObjectName(QStringLiteral("creationRetryLabel"));
            note->setWordWrap(true);
            column->addWidget(note);
        }
        connect(toggle, &QPushButton::clicked, this, [this, code] {
            toggleExpanded(m_state, code);
            render();
        });
        connect(drop, &QPushButton::clicked, this, [this, code] {
            if (busy())
                return;
            dropLocale(m_state, code);
            render();
        });

        auto* rows = new QGridLayout;
        rows->setHorizontalSpacing(8);
        rows->setVerticalSpacing(open ? 8 : 4);
        rows->setColumnMinimumWidth(0, m_profile.labelWidth);
        rows->setColumnStretch(1, 1);
        int row = 0;
        for (int i = 0; i < fieldCount; ++i) {
            const Field& field = m_profile.fields[i];
            const QString value = it->value(i);
            if (!open && (field.summaryLines == 0 || (field.hiddenWhenEmpty && value.isEmpty())))
                continue;
            QLabel* name = label(field.label, TextStyle::Caption, ColorRole::Primary, card);
            QFont bold = name->font();
            bold.setBold(true);
            name->setFont(bold);
            name->setFixedWidth(m_profile.labelWidth);
            rows->addWidget(name, row, 0, Qt::AlignTop);
            CharacterCounter* counter = nullptr;
            if (field.budget > 0) {
                counter = new CharacterCounter(value.size(), field.budget, text::graphemeCount(value), card);
                counter->setObjectName(QStringLiteral("fieldCounter"));
                counter->setProperty("field", i);
                rows->addWidget(counter, row, 2, Qt::AlignTop);
            }
            if (!open) {
                // Its lines from the top, the last one ending in "…" when the text goes on.
                auto* shown = new ClampedLabel(card);
                shown->setFont(textstyle::font(TextStyle::Caption));
                tint::text(shown, ColorRole::Primary);
                shown->setMaxLines(field.summaryLines);
                shown->setFullText(summaryValue(field, value));
                shown->setObjectName(QStringLiteral("summaryValue"));
                shown->setProperty("field", i);
                rows->addWidget(shown, row, 1, Qt::AlignTop);
                ++row;
                continue;
            }
            const auto written = [this, code, i, fieldCount, counter, budget = field.budget](const QString& typed) {
                setText(m_state, code, i, fieldCount, typed);
                if (counter)
                    counter->setCounts(typed.size(), budget, text::graphemeCount(typed));
            };
            QWidget* editor = nullptr;
            if (field.multiLine) {
                auto* edit = new QPlainTextEdit(card);
                edit->setPlainText(value);
                edit->setFixedHeight(field.minHeight);
                edit->setFont(textstyle::font(TextStyle::Caption));
                edit->setTabChangesFocus(true);
                edit->setReadOnly(isBusy);
                connect(edit, &QPlainTextEdit::textChanged, this, [edit, written] { written(edit->toPlainText()); });
                editor = edit;
            } else {
                auto* edit = new QLineEdit(value, card);
                edit->setFont(textstyle::font(TextStyle::Caption));
                edit->setReadOnly(isBusy);
                connect(edit, &QLineEdit::textEdited, this, written);
                editor = edit;
            }
            editor->setObjectName(QStringLiteral("fieldEditor"));
            editor->setProperty("field", i);
            editor->setEnabled(!isBusy);
            rows->addWidget(editor, row, 1);
            ++row;
        }
        column->addLayout(rows);
        m_cardsLayout->addWidget(card);
    }
    m_cardsLayout->addStretch(1);
}

void LocaleSheet::renderStatus()
{
    const Phase phase = m_driver->phase();
    const QString text = Text::status(m_profile, m_state, phase);
    m_progressRow->setVisible(isBusy(phase));
    m_progressText->setText(isBusy(phase) ? text : QString());
    const bool message = phase.kind == Phase::Kind::done || phase.kind == Phase::Kind::error;
    m_messageRow->setVisible(message);
    if (phase.kind == Phase::Kind::done)
        m_message->setContent(QStringLiteral("checkmark.circle.fill"), text, ColorRole::Green);
    else if (phase.kind == Phase::Kind::error)
        m_message->setContent(QStringLiteral("exclamationmark.triangle.fill"), text, ColorRole::Red);
    const bool offerSync = m_profile.syncNow && phase.kind == Phase::Kind::error && isMissingIdsError(phase.message);
    m_syncNow->setVisible(offerSync);
    bool syncing = false;
    if (m_syncHolder && m_syncHolder->hasService()) {
        const SyncService::Phase& sync = m_syncHolder->service()->phase();
        syncing = std::holds_alternative<SyncService::ListingApps>(sync)
            || std::holds_alternative<SyncService::Running>(sync);
    }
    m_syncNow->setText(syncing ? tr("Syncing…") : tr("Sync now"));
    m_syncNow->setIcon(syncing ? QIcon() : symbols::icon(QStringLiteral("arrow.clockwise")));
    m_syncNow->setEnabled(!syncing);
}

void LocaleSheet::goBack()
{
    if (busy())
        return;
    if (!hasEditedDrafts(m_state)) {
        discard();
        return;
    }
    if (m_confirmation)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Discard your edits?"), tr("Discard your edits?"),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("discardConfirmation"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(
        tr("You've changed at least one draft. Going back drops every draft so the next Prepare can run clean."));
    QPushButton* keep = box->addButton(tr("Keep editing"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepEditingButton"));
    QPushButton* discardButton = box->addButton(tr("Discard edits"), QMessageBox::DestructiveRole);
    discardButton->setObjectName(QStringLiteral("discardEditsButton"));
    box->setEscapeButton(keep);
    box->setDefaultButton(keep);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(discardButton, &QPushButton::clicked, this, &LocaleSheet::discard);
    m_confirmation = box;
    box->open();
}

void LocaleSheet::discard()
{
    discardDrafts(m_state, existing());
    ++m_reviewGeneration;
    render();
}

QCoro::Task<> LocaleSheet::runPrimaryAction()
{
    if (!m_driver->hasService() || busy() || m_app.isDeleted())
        co_return;
    const QPointer<LocaleSheet> self(this);
    AppRecord* app = &m_app;
    const QString model = effectiveModel();
    if (m_state.step == Step::reviewing) {
        if (m_state.reviewDrafts.isEmpty())
            co_return;
        startBatch(m_state, {}, Run::create);
        co_await started(m_driver->create(m_state.reviewDrafts, app));
    } else {
        const QStringList codes = targets(m_state, existing());
        if (codes.isEmpty()) {
            render();
            co_return;
        }
        const bool createAtOnce = !m_state.autoTranslate && m_profile.createsWithoutReview;
        startBatch(m_state, m_state.autoTranslate ? codes : QStringList(), Run::prepare);
        const std::optional<QString> source
            = m_state.autoTranslate ? std::optional<QString>(m_state.sourceLocale) : std::nullopt;
        co_await started(m_driver->translate(codes, app, source, model));
        // The empty drafts go to creation before the sheet has read them, so the review never shows for them.
        if (self && createAtOnce && m_driver->phase().kind == Phase::Kind::readyForReview) {
            m_state.running = Run::create;
            co_await m_driver->create(m_driver->phase().drafts, app);
        }
    }
    if (self)
        onHolderChanged();
}

QCoro::Task<> LocaleSheet::retryFailed()
{
    const QStringList codes = retryTargets(m_state);
    if (codes.isEmpty() || !m_driver->hasService() || busy() || m_app.isDeleted())
        co_return;
    const QPointer<LocaleSheet> self(this);
    startBatch(m_state, codes, Run::retry);
    co_await started(m_driver->retranslate(codes, m_state.reviewDrafts, m_state.reviewErrors, &m_app,
                                           m_state.sourceLocale, effectiveModel()));
    if (self)
        onHolderChanged();
}

QCoro::Task<> LocaleSheet::started(QCoro::Task<> run)
{
    // The run has begun and published its first phase: the sheet shows it busy at once, before the holder's
    // announcement, so nothing can be pressed twice in between.
    render();
    co_await std::move(run);
}

QCoro::Task<> LocaleSheet::syncNow()
{
    if (!m_syncHolder || !m_syncHolder->hasService())
        co_return;
    const std::shared_ptr<SyncService> sync = m_syncHolder->sharedService();
    co_await sync->syncAll();
}
