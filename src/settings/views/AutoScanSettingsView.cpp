/*
 * Shows the daily scan's switch and hour and keeps them in step with an AutoScanSettings object
 * that the view owns. A user's change goes straight to that object, whose changed signal runs
 * render() to redraw the controls and the two status lines. Rendering also follows the minute tick
 * and the view being shown, because the next-run text depends on the clock as well as on the
 * settings.
 */
#include "settings/views/AutoScanSettingsView.h"

#include "settings/views/CredentialFormParts.h"
#include "settings/views/SettingsPanels.h"
#include "ui/content/MinuteTick.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

using credentialparts::caption;
using settingspanels::infoSymbol;

// The settings object is a child of the view and is deleted with it. The switch and the two status
// lines have no initial value in the class, so render() must not run until all of them have been
// made here.
AutoScanSettingsView::AutoScanSettingsView(ModelContext& context, AutoScanSettings::Environment environment,
                                           QWidget* parent)
    : QWidget(parent)
    , m_settings(new AutoScanSettings(context, std::move(environment), this))
{
    setObjectName(QStringLiteral("autoScanSettingsView"));
    auto* section = new QGroupBox(tr("Daily favorite-keyword scan"), this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(10, 6, 10, 10);
    column->setSpacing(10);
    column->addWidget(buildInfoPanel());

    m_switch = new QCheckBox(tr("Auto-scan keywords I've favorited (♥) once a day"), section);
    m_switch->setObjectName(QStringLiteral("autoScanSwitch"));
    column->addWidget(m_switch);
    column->addWidget(buildHourRow());
    column->addWidget(caption(tr("Starting at the hour you pick above, scan every app's favorited keywords once per "
                                 "day. First run fires as soon as today's selected hour has passed."),
                              TextStyle::Caption, ColorRole::Secondary, section));
    column->addWidget(new SymbolTextLabel(
        QStringLiteral("heart.fill"),
        tr("Favorite a keyword by clicking the heart icon next to its row in Research → Tracked."),
        ColorRole::Secondary, TextStyle::Caption2, section));
    m_nextRun = new SymbolTextLabel(QStringLiteral("calendar.badge.clock"), QString(), ColorRole::Secondary,
                                    TextStyle::Caption, section);
    m_nextRun->setObjectName(QStringLiteral("nextRunLabel"));
    column->addWidget(m_nextRun);
    m_lastScan = new SymbolTextLabel(QStringLiteral("clock"), QString(), ColorRole::Secondary, TextStyle::Caption,
                                     section);
    m_lastScan->setObjectName(QStringLiteral("lastAutoScanLabel"));
    column->addWidget(m_lastScan);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(section);
    layout->addStretch(1);

    // clicked comes from the user and not from setChecked(), so render() cannot store a value by
    // showing it.
    connect(m_switch, &QCheckBox::clicked, m_settings, &AutoScanSettings::setEnabled);
    // activated likewise reports only the user's choice. The hour is read from the item's data,
    // not taken from its index or its text.
    connect(m_hourPicker, &QComboBox::activated, m_settings,
            [this](int index) { m_settings->setHour(m_hourPicker->itemData(index).toInt()); });
    connect(m_settings, &AutoScanSettings::changed, this, &AutoScanSettingsView::render);
    // Redraws with nothing stored having changed, so the next-run line does not go stale while the
    // tab stays open.
    MinuteTick::follow(this, [this] { render(); });
    render();
}

QWidget* AutoScanSettingsView::buildInfoPanel()
{
    auto* panel = new TintedPanel({ColorRole::Blue, 0.08, ColorRole::Blue, 0.30, 8}, this);
    panel->setObjectName(QStringLiteral("autoScanInfoPanel"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(settingspanels::panelTitle(tr("Auto-scan only runs while Quorvix is open"), panel));
    texts->addWidget(caption(tr("If the app is quit at the scheduled hour, the scan is skipped that day. Reopen at any "
                                "time and the next scheduled hour will fire normally."),
                             TextStyle::Caption, ColorRole::Secondary, panel));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    row->addLayout(infoSymbol(QStringLiteral("info.circle.fill"), ColorRole::Blue, panel));
    // The texts take the width that the symbol leaves, which lets the wrapped caption use the
    // whole panel.
    row->addLayout(texts, 1);
    return panel;
}

QWidget* AutoScanSettingsView::buildHourRow()
{
    auto* row = new QWidget(this);
    m_hourPicker = new QComboBox(row);
    m_hourPicker->setObjectName(QStringLiteral("hourPicker"));
    m_hourPicker->setMaximumWidth(200);
    // Each item carries its hour, 0 to 23, as data, so the visible text can take any form. A
    // stored 14 is found again with findData(14), and choosing that item passes 14 to setHour().
    for (int hour = 0; hour < 24; ++hour)
        m_hourPicker->addItem(autoscantimes::hourText(hour), hour);
    auto* label = new QLabel(tr("Run around"), row);
    // The buddy link also gives the picker its name for screen readers.
    label->setBuddy(m_hourPicker);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    // The picker grows to its maximum width of 200 and the stretch after it takes the rest, which
    // keeps the row at the left.
    layout->addWidget(m_hourPicker, 1);
    layout->addStretch(1);
    return row;
}

void AutoScanSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimized window
    // is restored. The tab was not reopened then, so nothing is loaded again.
    if (!event->spontaneous()) {
        m_settings->load();
        // "Today" and "Tomorrow" move with the clock even when nothing stored did.
        render();
    }
}

void AutoScanSettingsView::render()
{
    {
        // Setting the controls from the stored values must look like no change to any listener.
        // The blockers last until the closing brace; the calls after it need no silence.
        const QSignalBlocker quietSwitch(m_switch);
        const QSignalBlocker quietPicker(m_hourPicker);
        m_switch->setChecked(m_settings->enabled());
        // findData() gives -1 for an hour outside 0 to 23, and the picker then shows no selection.
        m_hourPicker->setCurrentIndex(m_hourPicker->findData(m_settings->hour()));
    }
    // With the scan off, the picker still shows the stored hour but cannot be changed.
    m_hourPicker->setEnabled(m_settings->enabled());
    m_nextRun->setVisible(m_settings->enabled());
    // While the scan is off the hidden line keeps its old text; it is rewritten in the same call
    // that shows it again.
    if (m_settings->enabled())
        m_nextRun->setText(tr("Next run: %1").arg(m_settings->nextRunText()));
    // No value means there is no scan to report, and the whole line is hidden, symbol included.
    const std::optional<QString> last = m_settings->lastAutoScanText();
    m_lastScan->setVisible(last.has_value());
    if (last)
        m_lastScan->setText(tr("Last auto-scan: %1").arg(*last));
}
