/*
 * Keeps the revenue settings as editable text in memory and moves them to and from the settings
 * record, with static helpers that normalize and check what was typed. Setters go through `hold`,
 * which changes memory alone and emits `changed`; the finish methods check, normalize, `store`,
 * then `hold` the normalized form. `m_loaded` ties these together: whichever of `load` and `hold`
 * comes first fills all three values through `adoptStored`, so a later finish can't write an
 * initial empty value over a stored one. The checks return a sentence for the user, or nothing
 * when the text can be stored.
 */
#include "revenue/RevenueSettings.h"

#include "model/ModelContext.h"
#include "model/records/AppSettings.h"
#include "platform/text/Text.h"
#include "settings/SettingsRecord.h"

#include <algorithm>

RevenueSettings::RevenueSettings(ModelContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
}

const QList<RevenueSettings::Currency>& RevenueSettings::currencies()
{
    // Built once, on the first call, so the labels keep the language that was active then.
    // `pickerOptions` takes begin and end from two separate calls, which works only because both
    // return this same list.
    static const QList<Currency> list{
        {QStringLiteral("USD"), tr("$ USD — US Dollar")},
        {QStringLiteral("EUR"), tr("€ EUR — Euro")},
        {QStringLiteral("GBP"), tr("£ GBP — British Pound")},
        {QStringLiteral("CAD"), tr("$ CAD — Canadian Dollar")},
        {QStringLiteral("AUD"), tr("$ AUD — Australian Dollar")},
        {QStringLiteral("JPY"), tr("¥ JPY — Japanese Yen")},
        {QStringLiteral("CHF"), tr("₣ CHF — Swiss Franc")},
        {QStringLiteral("SEK"), tr("kr SEK — Swedish Krona")},
        {QStringLiteral("NOK"), tr("kr NOK — Norwegian Krone")},
        {QStringLiteral("DKK"), tr("kr DKK — Danish Krone")},
        {QStringLiteral("PLN"), tr("zł PLN — Polish Złoty")},
        {QStringLiteral("CZK"), tr("Kč CZK — Czech Koruna")},
        {QStringLiteral("HUF"), tr("Ft HUF — Hungarian Forint")},
        {QStringLiteral("BRL"), tr("R$ BRL — Brazilian Real")},
        {QStringLiteral("MXN"), tr("$ MXN — Mexican Peso")},
        {QStringLiteral("ARS"), tr("$ ARS — Argentine Peso")},
        {QStringLiteral("CNY"), tr("¥ CNY — Chinese Yuan")},
        {QStringLiteral("HKD"), tr("$ HKD — Hong Kong Dollar")},
        {QStringLiteral("TWD"), tr("$ TWD — Taiwan Dollar")},
        {QStringLiteral("KRW"), tr("₩ KRW — South Korean Won")},
        {QStringLiteral("SGD"), tr("$ SGD — Singapore Dollar")},
        {QStringLiteral("INR"), tr("₹ INR — Indian Rupee")},
        {QStringLiteral("IDR"), tr("Rp IDR — Indonesian Rupiah")},
        {QStringLiteral("THB"), tr("฿ THB — Thai Baht")},
        {QStringLiteral("VND"), tr("₫ VND — Vietnamese Đồng")},
        {QStringLiteral("PHP"), tr("₱ PHP — Philippine Peso")},
        {QStringLiteral("MYR"), tr("RM MYR — Malaysian Ringgit")},
        {QStringLiteral("AED"), tr("د.إ AED — UAE Dirham")},
        {QStringLiteral("SAR"), tr("﷼ SAR — Saudi Riyal")},
        {QStringLiteral("ILS"), tr("₪ ILS — Israeli Shekel")},
        {QStringLiteral("TRY"), tr("₺ TRY — Turkish Lira")},
        {QStringLiteral("ZAR"), tr("R ZAR — South African Rand")},
        {QStringLiteral("NZD"), tr("$ NZD — New Zealand Dollar")},
        {QStringLiteral("RUB"), tr("₽ RUB — Russian Ruble")},
        {QStringLiteral("UAH"), tr("₴ UAH — Ukrainian Hryvnia")},
    };
    return list;
}

QList<RevenueSettings::Option> RevenueSettings::pickerOptions(const QString& selected)
{
    QList<Option> options;
    // The comparison is exact and case-sensitive: "usd" counts as outside the list and gets an
    // entry of its own.
    const bool listed = std::any_of(currencies().begin(), currencies().end(),
                                    [&selected](const Currency& c) { return c.code == selected; });
    // Without this entry the picker could not show a stored code it doesn't know. "CLP" gives 36
    // options with itself first; "EUR" or an empty code gives the plain 35.
    if (!selected.isEmpty() && !listed)
        options.append({selected, tr("%1 — current").arg(selected)});
    for (const Currency& c : currencies())
        options.append({c.code, c.label});
    return options;
}

QString RevenueSettings::normalizeBucket(const QString& typed)
{
    QString name = text::trimSpaces(typed);
    if (name.startsWith(QStringLiteral("gs://")))
        name.remove(0, 5);
    // One slash only: "my-bucket//" keeps a slash, as does a path such as "my-bucket/reports", and
    // `bucketProblem` then refuses the name for that character.
    if (name.endsWith(u'/'))
        name.chop(1);
    // A name in which nothing reads names no bucket: it clears the field's value as an empty one does.
    return text::emptyIfBlank(name);
}

std::optional<QString> RevenueSettings::bucketPreview(const QString& typed)
{
    const QString name = normalizeBucket(typed);
    if (name.isEmpty())
        return std::nullopt;
    if (name != typed)
        return tr("Saved as: %1 (gs:// prefix and trailing slash stripped)").arg(name);
    return tr("Saved as: %1").arg(name);
}

namespace {

bool isBucketCharacter(QChar c)
{
    // Plain ASCII ranges: capitals and accented letters are refused, not converted.
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
}

bool isLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// Four groups of one to three digits, as in 192.168.5.4.
bool isDottedDecimal(const QString& name)
{
    const QStringList parts = name.split(u'.');
    return parts.size() == 4 && std::all_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return !part.isEmpty() && part.size() <= 3
            && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    });
}

// Cloud Storage also refuses names that spell the company's name with digits for letters, such as "g00gle".
QString withLettersForDigits(QString name)
{
    // No replacement yields a digit, so the order of the pairs makes no difference. "900g-data"
    // becomes "goog-data". Capitals need no pairs, since the character check has refused them
    // before this is called.
    static const QList<std::pair<QChar, QChar>> lookAlikes{{u'0', u'o'}, {u'1', u'l'}, {u'3', u'e'}, {u'9', u'g'}};
    for (const auto& [digit, letter] : lookAlikes)
        name.replace(digit, letter);
    return name;
}

} // namespace

// The checks run from the most basic to the most specific and the first that fails gives the
// message. Later ones rely on earlier ones: `front` and `back` need a name that isn't empty, and
// the lengths count characters only because everything outside ASCII has been refused by then.
std::optional<QString> RevenueSettings::bucketProblem(const QString& typed)
{
    const QString name = normalizeBucket(typed);
    if (name.isEmpty())
        return std::nullopt;
    const auto wrong = std::find_if_not(name.cbegin(), name.cend(), isBucketCharacter);
    if (wrong != name.cend()) {
        if (wrong->isSpace())
            return tr("A bucket name can't contain spaces: only lowercase letters, digits, dashes (-), underscores (_) "
                      "and dots.");
        // A character outside the first plane is a pair of UTF-16 units: both are named.
        const qsizetype at = wrong - name.cbegin();
        const QString character = text::quotedCharacters(name.mid(at, wrong->isHighSurrogate() ? 2 : 1));
        return tr("A bucket name can't contain “%1”: only lowercase letters, digits, dashes (-), underscores (_) and "
                  "dots.").arg(character);
    }
    if (!isLetterOrDigit(name.front()) || !isLetterOrDigit(name.back()))
        return tr("A bucket name starts and ends with a lowercase letter or a digit.");
    // The ends are letters or digits by now, so an empty part can only come from adjacent dots:
    // "a..b" splits into "a", "" and "b".
    const QStringList parts = name.split(u'.');
    if (std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) { return part.isEmpty(); }))
        return tr("A bucket name can't have two dots in a row.");
    if (name.size() < 3)
        return tr("A bucket name has at least 3 characters.");
    // Dots raise the limit: 64 characters in one piece are refused here, while two parts of 40
    // joined by a dot (81 characters) pass this check, the total of 222 and the limit of 63 for
    // each part.
    if (parts.size() == 1 && name.size() > 63)
        return tr("A bucket name without dots has at most 63 characters.");
    if (name.size() > 222)
        return tr("A bucket name has at most 222 characters.");
    if (std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) { return part.size() > 63; }))
        return tr("A bucket name has at most 63 characters between two dots.");
    if (isDottedDecimal(name))
        return tr("A bucket name can't be an IP address such as 192.168.5.4.");
    const QString spelled = withLettersForDigits(name);
    if (spelled.startsWith(QStringLiteral("goog")))
        return tr("A bucket name can't begin with “goog”.");
    if (spelled.contains(QStringLiteral("google")))
        return tr("A bucket name can't contain “google” or a spelling close to it.");
    return std::nullopt;
}

std::optional<QString> RevenueSettings::vendorNumberProblem(const QString& typed)
{
    const QString number = normalizeVendorNumber(typed);
    // An empty number passes, because `all_of` holds for an empty range; that is how clearing the
    // field is accepted. The ASCII range keeps out digits of other scripts, which `QChar::isDigit`
    // would let through.
    if (std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return tr("A vendor number has only digits, such as 85012345.");
}

QString RevenueSettings::normalizeVendorNumber(const QString& typed)
{
    return text::emptyIfBlank(text::trimSpaces(typed));
}

void RevenueSettings::load()
{
    // Replaces text that is held but not yet finished with the record's values. The signal is sent
    // only when one of the three differs, so loading an unchanged record again is silent.
    if (adoptStored(settingsrecord::ensure(m_context)))
        emit changed();
}

bool RevenueSettings::adoptStored(const AppSettings* settings)
{
    // Set even when there is no record: the initial values then stand, and later calls of `hold`
    // don't look for the record again.
    m_loaded = true;
    if (!settings)
        return false;
    const QString vendor = settings->appleVendorNumber().value_or(QString());
    const QString bucket = settings->playEarningsBucket().value_or(QString());
    const QString currency = settings->revenueDisplayCurrency();
    if (vendor == m_vendorNumber && bucket == m_bucket && currency == m_displayCurrency)
        return false;
    m_vendorNumber = vendor;
    m_bucket = bucket;
    m_displayCurrency = currency;
    return true;
}

// `held` is one of this object's own members, so `adoptStored` may overwrite it first; the typed
// text is assigned afterwards and wins. If only a bucket is typed before any load, the vendor
// number is still taken from the record here, and a later `finishEditing` stores that number again
// instead of clearing it.
void RevenueSettings::hold(QString& held, const QString& text)
{
    // Before the first load the other values are the record's, never the initial ones.
    const bool adopted = !m_loaded && adoptStored(m_context.fetchFirst<AppSettings>());
    // Equal text still has to be announced when adopting the record changed one of the other
    // values.
    if (held == text && !adopted)
        return;
    held = text;
    emit changed();
}

void RevenueSettings::setVendorNumber(const QString& text)
{
    hold(m_vendorNumber, text);
}

void RevenueSettings::setBucket(const QString& text)
{
    hold(m_bucket, text);
}

bool RevenueSettings::finishVendorNumber()
{
    if (!m_loaded)
        return true;  // nothing was typed, nor shown
    if (vendorNumberProblem(m_vendorNumber))
        return false;
    const QString number = normalizeVendorNumber(m_vendorNumber);
    // `store` calls the function before it returns, so capturing the local by reference is enough.
    // An empty number is written as no value, not as an empty string.
    store([&number](AppSettings& settings) {
        settings.setAppleVendorNumber(number.isEmpty() ? std::nullopt : std::optional<QString>(number));
    });
    // Comes after the write, so a listener to `changed` finds the record already updated. "
    // 85012345 " is now held as "85012345"; when normalizing altered nothing, no signal is sent.
    hold(m_vendorNumber, number);
    return true;
}

bool RevenueSettings::finishBucket()
{
    if (!m_loaded)
        return true;
    // Refused before anything is written: the held text stays for the user to correct.
    if (bucketProblem(m_bucket))
        return false;
    const QString bucket = normalizeBucket(m_bucket);
    store([&bucket](AppSettings& settings) {
        settings.setPlayEarningsBucket(bucket.isEmpty() ? std::nullopt : std::optional<QString>(bucket));
    });
    hold(m_bucket, bucket);
    return true;
}

void RevenueSettings::finishEditing()
{
    // The results are ignored on purpose of independence: a refused vendor number doesn't keep a
    // valid bucket from being stored.
    finishVendorNumber();
    finishBucket();
}

void RevenueSettings::setDisplayCurrency(const QString& code)
{
    // Goes through `hold` first so that, before any load, the other two values are taken from the
    // record as well. What is held is the code as given; only the stored one is trimmed and
    // upper-cased, so " eur " is stored as "EUR".
    hold(m_displayCurrency, code);
    const QString currency = text::trimSpaces(m_displayCurrency).toUpper();
    store([&currency](AppSettings& settings) {
        settings.setRevenueDisplayCurrency(currency.isEmpty() ? QStringLiteral("USD") : currency);
    });
}

void RevenueSettings::store(const std::function<void(AppSettings&)>& write)
{
    // The record is looked up anew for each write, so no pointer to it is kept between calls.
    AppSettings* settings = settingsrecord::ensure(m_context);
    write(*settings);
    m_context.saveLeavingFailure();
}
