#include "revenue/views/RevenueSettingsView.h"

#include "settings/CredentialLinks.h"
#include "settings/views/CredentialFormParts.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHideEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

using credentialparts::caption;
using credentialparts::linkButton;

namespace {

// The line under a field that says why its text is not stored; hidden while there is nothing to say.
ErrorLine* problemLine(const QString& objectName, QWidget* parent)
{
    auto* line = new ErrorLine(parent);
    line->setObjectName(objectName);
    line->hide();
    return line;
}

void showProblem(ErrorLine* line, const std::optional<QString>& problem)
{
    line->setText(problem.value_or(QString()));
    line->setVisible(problem.has_value());
}

QVBoxLayout* section(QWidget* box, const QString& symbol, const QString& title)
{
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 6, 10, 10);
    column->setSpacing(8);
    column->addWidget(new SymbolTextLabel(symbol, title, ColorRole::Primary, TextStyle::Headline, box));
    return column;
}

const QUrl kPaymentsAndFinancialReports(QStringLiteral("https://appstoreconnect.apple.com/itc/payments_and_financial_reports"));
const QUrl kCloudIam(QStringLiteral("https://console.cloud.google.com/iam-admin/iam"));

} // namespace

RevenueSettingsView::RevenueSettingsView(ModelContext& context, QWidget* parent)
    : QWidget(parent)
    , m_settings(new RevenueSettings(context, this))
{
    setObjectName(QStringLiteral("revenueSettingsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(buildAppleSection());
    layout->addWidget(buildGoogleSection());
    layout->addWidget(buildDisplaySection());
    layout->addStretch(1);
    connect(m_settings, &RevenueSettings::changed, this, &RevenueSettingsView::render);
    render();
}

QWidget* RevenueSettingsView::buildAppleSection()
{
    auto* box = new QWidget(this);
    auto* column = section(box, QStringLiteral("apple.logo"), tr("Apple — App Store Connect"));
    m_vendorField = new QLineEdit(box);
    m_vendorField->setObjectName(QStringLiteral("vendorNumberField"));
    m_vendorField->setAccessibleName(tr("Vendor number"));
    m_vendorField->setPlaceholderText(tr("Vendor number (e.g. 85xxxxxx)"));
    column->addWidget(m_vendorField);
    m_vendorProblem = problemLine(QStringLiteral("vendorNumberProblemLabel"), box);
    column->addWidget(m_vendorProblem);
    column->addWidget(caption(tr("Find it in App Store Connect → Payments and Financial Reports → top-right corner. It's "
                                 "separate from your Team ID, Apple ID, and app ID. Reports are scoped per vendor (one "
                                 "number per ASC team), not per app."),
                              TextStyle::Caption, ColorRole::Secondary, box));
    column->addWidget(linkButton(tr("Open App Store Connect → Payments and Financial Reports"),
                                 kPaymentsAndFinancialReports,
                                 tr("Opens the page where the vendor number is shown in the top-right corner."),
                                 TextStyle::Caption, box),
                      0, Qt::AlignLeft);
    connect(m_vendorField, &QLineEdit::textEdited, m_settings, &RevenueSettings::setVendorNumber);
    // Return or leaving the field: each key on the way to a number is only a prefix of it.
    connect(m_vendorField, &QLineEdit::editingFinished, m_settings, &RevenueSettings::finishVendorNumber);
    return box;
}

QWidget* RevenueSettingsView::buildGoogleSection()
{
    auto* box = new QWidget(this);
    auto* column = section(box, QStringLiteral("play.circle"), tr("Google Play — Cloud Storage exports"));
    m_bucketField = new QLineEdit(box);
    m_bucketField->setObjectName(QStringLiteral("bucketField"));
    m_bucketField->setAccessibleName(tr("Cloud Storage bucket"));
    m_bucketField->setPlaceholderText(tr("Cloud Storage bucket"));
    column->addWidget(m_bucketField);
    m_bucketPreview = new SymbolTextLabel(QStringLiteral("checkmark.circle.fill"), QString(), ColorRole::Green,
                                          TextStyle::Caption, box);
    m_bucketPreview->setObjectName(QStringLiteral("bucketPreviewLabel"));
    m_bucketPreview->setToolTip(tr("How the bucket name will be saved — the gs:// prefix and trailing slash are "
                                   "normalized automatically."));
    column->addWidget(m_bucketPreview);
    m_bucketProblem = problemLine(QStringLiteral("bucketProblemLabel"), box);
    column->addWidget(m_bucketProblem);
    column->addWidget(caption(tr("Open Play Console → Download reports → Financial. Click \"Copy Cloud Storage URI\" "
                                 "and paste it here. We strip the `gs://` prefix automatically. Your existing service "
                                 "account needs the `roles/storage.objectViewer` IAM role on this bucket."),
                              TextStyle::Caption, ColorRole::Secondary, box));
    auto* links = new QHBoxLayout;
    links->setSpacing(12);
    links->addWidget(linkButton(tr("Open Play Console → Financial reports"), credentiallinks::playConsole(),
                                tr("Find the Cloud Storage URI under Download reports → Financial."), TextStyle::Caption,
                                box));
    links->addWidget(linkButton(tr("Grant storage role in Google Cloud IAM"), kCloudIam,
                                tr("Add roles/storage.objectViewer to your service account on this bucket."),
                                TextStyle::Caption, box));
    links->addStretch(1);
    column->addLayout(links);
    connect(m_bucketField, &QLineEdit::textEdited, m_settings, &RevenueSettings::setBucket);
    // Stored, and shown as stored, when finished.
    connect(m_bucketField, &QLineEdit::editingFinished, m_settings, &RevenueSettings::finishBucket);
    return box;
}

QWidget* RevenueSettingsView::buildDisplaySection()
{
    auto* box = new QWidget(this);
    auto* column = section(box, QStringLiteral("eye"), tr("Display"));
    auto* row = new QHBoxLayout;
    auto* label = styledLabel(tr("Display currency"), TextStyle::Body, ColorRole::Primary, box);
    m_currencyPicker = new QComboBox(box);
    m_currencyPicker->setObjectName(QStringLiteral("currencyPicker"));
    m_currencyPicker->setMaximumWidth(240);
    m_currencyPicker->setAccessibleName(tr("Display currency"));
    label->setBuddy(m_currencyPicker);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(m_currencyPicker);
    column->addLayout(row);
    column->addWidget(caption(tr("Per-row currency from each report is preserved. The dashboard adds up proceeds "
                                 "in this currency only and names the other currencies' totals beside them, never "
                                 "converted; units count every currency."),
                              TextStyle::Caption, ColorRole::Secondary, box));
    connect(m_currencyPicker, &QComboBox::activated, this,
            [this](int index) { m_settings->setDisplayCurrency(m_currencyPicker->itemData(index).toString()); });
    return box;
}

void RevenueSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_settings->load();
}

void RevenueSettingsView::hideEvent(QHideEvent* event)
{
    // Another tab, or the window closing: a field still being typed in is finished too, focused or not, since
    // a window that closes need not take the focus from it first.
    m_settings->finishEditing();
    QWidget::hideEvent(event);
}

void RevenueSettingsView::render()
{
    // The fields show what the user typed; only a load or a finished field puts another text in them.
    if (m_vendorField->text() != m_settings->vendorNumber())
        m_vendorField->setText(m_settings->vendorNumber());
    if (m_bucketField->text() != m_settings->bucket())
        m_bucketField->setText(m_settings->bucket());
    showProblem(m_vendorProblem, RevenueSettings::vendorNumberProblem(m_settings->vendorNumber()));
    const std::optional<QString> problem = RevenueSettings::bucketProblem(m_settings->bucket());
    showProblem(m_bucketProblem, problem);
    // A name that is refused is not saved as anything.
    const std::optional<QString> preview = problem ? std::nullopt : RevenueSettings::bucketPreview(m_settings->bucket());
    m_bucketPreview->setVisible(preview.has_value());
    if (preview) {
        m_bucketPreview->setText(*preview);
        accessibility::setName(*m_bucketPreview, tr("Bucket preview: %1").arg(*preview));
    }
    renderCurrencies();
}

void RevenueSettingsView::renderCurrencies()
{
    // Filled again only when its choices change: refilled, the picker tells a screen reader of a list and a choice
    // made anew, on every key typed in the fields above.
    const QList<RevenueSettings::Option> options = RevenueSettings::pickerOptions(m_settings->displayCurrency());
    bool same = m_currencyPicker->count() == options.size();
    for (int i = 0; same && i < options.size(); ++i) {
        same = m_currencyPicker->itemText(i) == options[i].label
            && m_currencyPicker->itemData(i).toString() == options[i].code;
    }
    const QSignalBlocker quiet(m_currencyPicker);
    if (!same) {
        m_currencyPicker->clear();
        for (const RevenueSettings::Option& option : options)
            m_currencyPicker->addItem(option.label, option.code);
    }
    const int current = m_currencyPicker->findData(m_settings->displayCurrency());
    if (current != m_currencyPicker->currentIndex())
        m_currencyPicker->setCurrentIndex(current);
}
