#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class AppSettings;
class ModelContext;

// The Revenue tab of the settings window below its widgets: the Apple vendor number, the Cloud Storage bucket of
// the Google Play earnings files and the display currency, kept in the settings record.
//
// `load` fills the three values from the record without writing anything back (a missing record is created
// with its defaults and saved). Every change by the user writes all three at once: the vendor number as typed
// (none when it is only blanks), the bucket normalized (none when that is empty), the currency trimmed and
// upper-cased ("USD" when empty). A vendor number or bucket with a problem is held as typed but not written:
// the record keeps the one stored before. A change that comes before the first load takes the other values from the
// record first, so it never writes the initial values over stored ones. Main thread only.
class RevenueSettings : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(RevenueSettings)
public:
    struct Currency {
        QString code;
        QString label;  // "$ USD — US Dollar"
    };
    // The 35 currencies the picker offers, in its order.
    static const QList<Currency>& currencies();

    struct Option {
        QString code;
        QString label;
        bool operator==(const Option&) const = default;
    };
    // The picker's options for the selected code: a code outside the list comes first as "CLP — current".
    static QList<Option> pickerOptions(const QString& selected);

    // Spaces and tabs trimmed, then one leading "gs://" (exact case) and one trailing "/" dropped.
    static QString normalizeBucket(const QString& typed);
    // "Saved as: …" under the bucket field, with the note on what was stripped when the name differs from what
    // was typed; none while the name is empty.
    static std::optional<QString> bucketPreview(const QString& typed);
    // Why Cloud Storage cannot have the bucket that `typed` names once normalized: a sentence for the user, or
    // none when it can, or when the name is empty (which clears the bucket).
    static std::optional<QString> bucketProblem(const QString& typed);
    // Why `typed` is no vendor number (digits only, blanks around them aside); none for one of only blanks.
    static std::optional<QString> vendorNumberProblem(const QString& typed);

    explicit RevenueSettings(ModelContext& context, QObject* parent = nullptr);

    void load();

    const QString& vendorNumber() const { return m_vendorNumber; }
    const QString& bucket() const { return m_bucket; }
    const QString& displayCurrency() const { return m_displayCurrency; }
    void setVendorNumber(const QString& text);
    void setBucket(const QString& text);
    void setDisplayCurrency(const QString& code);

signals:
    void changed();

private:
    bool adoptStored(const AppSettings* settings);
    template <typename Value>
    void change(QString& held, const Value& value);
    void persist();

    ModelContext& m_context;
    QString m_vendorNumber;
    QString m_bucket;
    QString m_displayCurrency = QStringLiteral("USD");
    bool m_loaded = false;
};
