#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AppSettings;
class ModelContext;

// The Revenue tab of the settings window below its widgets: the Apple vendor number, the Cloud Storage bucket of
// the Google Play earnings files and the display currency, kept in the settings record.
//
// `load` fills the three values from the record without writing anything back (a missing record is created
// with its defaults and saved). A field's text is held as it is typed and reaches the record only when the user
// finishes the field (`finishVendorNumber`, `finishBucket`), and only when the store can have it: the vendor
// number trimmed of blanks (none when that is empty), the bucket normalized (none when that is empty). A refused
// text stays held, with its problem, and the record keeps the value stored before; an accepted one is held in
// the form it was stored in. A prefix typed on the way to a value is never stored. The currency is stored as it
// is chosen, trimmed and upper-cased ("USD" when empty). Each write stores only its own value. Main thread only.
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

    // Spaces and tabs trimmed, then one leading "gs://" (exact case) and one trailing "/" dropped; empty when
    // nothing in what is left reads (text::isBlank).
    static QString normalizeBucket(const QString& typed);
    // "Saved as: …" under the bucket field, with the note on what was stripped when the name differs from what
    // was typed; none while the name is empty.
    static std::optional<QString> bucketPreview(const QString& typed);
    // Why Cloud Storage cannot have the bucket that `typed` names once normalized: a sentence for the user, or
    // none when it can, or when the name is empty (which clears the bucket).
    static std::optional<QString> bucketProblem(const QString& typed);
    // Why `typed` is no vendor number (digits only, blanks around them aside); none for one of only blanks.
    static std::optional<QString> vendorNumberProblem(const QString& typed);
    // The vendor number as it is stored: trimmed of spaces and tabs; empty when nothing in it reads.
    static QString normalizeVendorNumber(const QString& typed);

    explicit RevenueSettings(ModelContext& context, QObject* parent = nullptr);

    void load();

    const QString& vendorNumber() const { return m_vendorNumber; }
    const QString& bucket() const { return m_bucket; }
    const QString& displayCurrency() const { return m_displayCurrency; }
    // The text as typed; nothing is stored.
    void setVendorNumber(const QString& text);
    void setBucket(const QString& text);
    // Stores the held text when it is valid and says whether it was (a refused one is left as typed); before
    // the first load or change there is nothing to store.
    bool finishVendorNumber();
    bool finishBucket();
    // Both fields, as when the tab goes away.
    void finishEditing();
    void setDisplayCurrency(const QString& code);

signals:
    void changed();

private:
    bool adoptStored(const AppSettings* settings);
    void hold(QString& held, const QString& text);
    void store(const std::function<void(AppSettings&)>& write);

    ModelContext& m_context;
    QString m_vendorNumber;
    QString m_bucket;
    QString m_displayCurrency = QStringLiteral("USD");
    bool m_loaded = false;
};
