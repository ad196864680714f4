/*
 * Shows the default AI model and country and hands the user's choices to the AIDefaults object it
 * owns. The pickers' signals go to m_defaults, whose changed() leads to render(), which writes the
 * values back into the widgets, so m_defaults decides what is shown. Values are loaded when the
 * view is shown, and a credentials notice refreshes the key flag behind the banner.
 */
#include "settings/views/AIDefaultsView.h"

#include "ai/core/views/ModelPicker.h"
#include "ai/core/views/ModelPickerSheet.h"  // ModelPicker::sheet() needs the whole type
#include "keywords/views/KeywordCountryPicker.h"
#include "nav/Notifications.h"
#include "platform/prefs/PrefKeys.h"
#include "settings/SettingsTab.h"
#include "settings/views/CredentialFormParts.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/Tint.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

AIDefaultsView::AIDefaultsView(ModelContext& context, OpenRouterModelStore& models, AIDefaults::KeyProbe hasKey,
                               QWidget* parent)
    : QWidget(parent)
    , m_defaults(new AIDefaults(context, std::move(hasKey), this))
{
    setObjectName(QStringLiteral("aiDefaultsView"));
    m_banner = buildNoKeyBanner();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(m_banner);
    // Has to come before the connections below, since it creates both pickers.
    layout->addWidget(buildDefaults(models));
    layout->addStretch(1);

    connect(m_modelPicker, &ModelPicker::selectionChanged, m_defaults, &AIDefaults::setModel);
    connect(m_countryPicker, &KeywordCountryPicker::countryChosen, m_defaults, &AIDefaults::setCountry);
    connect(m_defaults, &AIDefaults::changed, this, &AIDefaultsView::render);
    // A key added or removed elsewhere changes the banner without the view being shown again.
    Notifications::center().observe(notify::credentialsDidUpdate, this,
                                    [this](const QVariant&) { m_defaults->refreshKeyFlag(); });
    // Draws the first state directly, because changes made before the connections above would not
    // have reached render().
    render();
}

QWidget* AIDefaultsView::buildNoKeyBanner()
{
    auto* banner = new Banner({ColorRole::Purple, 0.08, ColorRole::Purple, 0.30, 8}, this);
    banner->setObjectName(QStringLiteral("noOpenRouterKeyBanner"));
    banner->setPadding(QMargins(8, 8, 8, 8), 10);
    banner->setSymbolStyle(TextStyle::Callout);
    banner->setTextStyle(TextStyle::Callout, QFont::DemiBold);
    banner->setTextRole(ColorRole::Primary);
    banner->setMessage(QStringLiteral("sparkles"), tr("AI features need an OpenRouter key"), ColorRole::Purple);
    banner->addDetail(credentialparts::caption(
        tr("These defaults pick the model and country Quorvix uses for AI drafting, translation, and keyword "
           "discovery — but those features only run once a key is added. Paste one in Credentials."),
        TextStyle::Caption, ColorRole::Secondary, banner));
    auto* open = new QPushButton(tr("Open Credentials"), banner);
    open->setObjectName(QStringLiteral("openCredentialsButton"));
    open->setAutoDefault(false);
    open->setToolTip(tr("Switch to the Credentials tab to paste an OpenRouter API key."));
    tint::prominent(open, QStringLiteral("key.horizontal"));
    // The settings window follows the preference, so storing the tab switches the open window to it.
    connect(open, &QPushButton::clicked, this, [] {
        prefs().set(pref::SettingsSelectedTab, settingstab::rawValue(SettingsTab::credentials));
    });
    banner->addAction(open, Qt::AlignVCenter);
    return banner;
}

QWidget* AIDefaultsView::buildDefaults(OpenRouterModelStore& models)
{
    auto* section = new QGroupBox(tr("Defaults"), this);
    // Starts from the value m_defaults holds now; load() may replace it once the view is shown,
    // and render() then corrects the picker.
    m_modelPicker = new ModelPicker(m_defaults->model(), tr("Default"), models, section);
    m_countryPicker = new KeywordCountryPicker(section);
    m_countryPicker->setMaximumWidth(260);
    m_countryPicker->setToolTip(tr("Default storefront for new keywords (when no country is specified). Each "
                                   "tracked keyword can override this in the Keywords table."));
    // The row's label is a separate QLabel that is not tied to the picker as its buddy, so
    // assistive tools need the name set here.
    m_countryPicker->setAccessibleName(tr("Default country (App Store ranking storefront)"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(10, 6, 10, 10);
    column->setSpacing(10);
    // The stretch between label and control pushes the control to the right edge, which lines up
    // the controls of both rows.
    const auto addRow = [section, column](const QString& title, QWidget* control) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(title, section), 0, Qt::AlignVCenter);
        row->addStretch(1);
        row->addWidget(control, 0, Qt::AlignVCenter);
        column->addLayout(row);
    };
    addRow(tr("Default OpenRouter model"), m_modelPicker);
    addRow(tr("Default country (App Store ranking storefront)"), m_countryPicker);
    return section;
}

void AIDefaultsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Only a show from within the application, such as a switch to this tab, loads the
    // values again.
    if (!event->spontaneous())
        m_defaults->load();
}

void AIDefaultsView::render()
{
    m_banner->setVisible(!m_defaults->hasOpenRouterKey());
    // Without this, setSelection() could emit selectionChanged, and a value that was merely
    // displayed would go back to setModel() as if the user had chosen it. The block covers the
    // model picker alone and ends with the function.
    const QSignalBlocker quiet(m_modelPicker);
    m_modelPicker->setSelection(m_defaults->model());
    m_countryPicker->setCountry(m_defaults->country());
}
