#include "keywords/engine/ScriptCoverage.h"

#include "keywords/engine/LocaleCatalog.h"

#include <QFont>
#include <QGlyphRun>
#include <QLocale>
#include <QSet>
#include <QTextLayout>

namespace scriptcoverage {

namespace {

struct Sample {
    QLocale::Script script;
    const char* text;
};

// Ordinary words of each script, with the letters its languages add to the common set (ő, ș, ğ, ў, ґ, ў,
// Urdu's ٹ and ے, Persian's پ and گ), so a face that holds only the core alphabet is caught too.
constexpr Sample kSamples[] = {
    {QLocale::LatinScript, "Quick brown fox · àéîõü çñß ăâîșț čďěňřšťůž łńóśźż őű ğış ạảấầẩẫậđơư ð þ æø å"},
    {QLocale::CyrillicScript, "Съешь же ещё этих мягких булок · ґєії ў ђјљњћџ ѓќѕ қңөүһ ұ"},
    {QLocale::GreekScript, "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία · άέήίόύώ ϊϋ"},
    {QLocale::ArabicScript, "نص حكيم له سر قاطع وذو شأن عظيم · پچژگ ک ی · ٹ ڈ ڑ ں ہ ے ۔"},
    {QLocale::HebrewScript, "דג סקרן שט בים מאוכזב ולפתע מצא חברה"},
    {QLocale::DevanagariScript, "ऋषियों को सताने वाले दुष्ट राक्षसों के राजा रावण का सर्वनाश"},
    {QLocale::BengaliScript, "আমি বাংলায় গান গাই · ক্ষ ঞ্জ"},
    {QLocale::GujaratiScript, "ગુજરાતી ભાષા અને લિપિ"},
    {QLocale::GurmukhiScript, "ਪੰਜਾਬੀ ਭਾਸ਼ਾ ਅਤੇ ਗੁਰਮੁਖੀ"},
    {QLocale::KannadaScript, "ಕನ್ನಡ ಭಾಷೆ ಮತ್ತು ಲಿಪಿ"},
    {QLocale::MalayalamScript, "മലയാളം ഭാഷയും ലിപിയും"},
    {QLocale::TamilScript, "தமிழ் மொழி மற்றும் எழுத்து"},
    {QLocale::TeluguScript, "తెలుగు భాష మరియు లిపి"},
    {QLocale::SinhalaScript, "සිංහල භාෂාව සහ අක්ෂර"},
    {QLocale::ThaiScript, "เป็นมนุษย์สุดประเสริฐเลิศคุณค่า"},
    {QLocale::LaoScript, "ພາສາລາວ ແລະ ຕົວອັກສອນ"},
    {QLocale::KhmerScript, "ភាសាខ្មែរ និង អក្សរ"},
    {QLocale::MyanmarScript, "မြန်မာဘာသာ နှင့် စာ"},
    {QLocale::EthiopicScript, "አማርኛ ቋንቋ እና ፊደል"},
    {QLocale::ArmenianScript, "Հայերեն լեզու և այբուբեն"},
    {QLocale::GeorgianScript, "ქართული ენა და დამწერლობა"},
    {QLocale::SimplifiedHanScript, "应用商店的关键词、标题与说明"},
    {QLocale::TraditionalHanScript, "應用程式商店的關鍵字、標題與說明"},
    {QLocale::JapaneseScript, "アプリの説明とキーワード、ひらがなと漢字"},
    {QLocale::KoreanScript, "앱 설명과 키워드, 한글과 띄어쓰기"},
};

void appendGaps(QList<Gap>& gaps, const QString& locale, const QString& text, const QFont& font)
{
    const QString missing = missingCharacters(text, font);
    if (!missing.isEmpty())
        gaps.append({locale, text, missing});
}

void appendGapsOf(QList<Gap>& gaps, QSet<QString>& seen, const QList<localecatalog::Entry>& entries,
                  const QFont& font)
{
    for (const localecatalog::Entry& entry : entries) {
        const QString key = entry.code + u'\n' + entry.nativeName;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        appendGaps(gaps, entry.code, entry.nativeName, font);
        const QString sample = sampleFor(entry.code);
        if (sample.isEmpty())
            gaps.append({entry.code, QString(), QString()});
        else
            appendGaps(gaps, entry.code, sample, font);
    }
}

}  // namespace

QString sampleFor(const QString& localeCode)
{
    const QLocale::Script script = QLocale(localeCode).script();
    for (const Sample& sample : kSamples) {
        if (sample.script == script)
            return QString::fromUtf8(sample.text);
    }
    return {};
}

QString missingCharacters(const QString& text, const QFont& font)
{
    // Laid out as a whole first, so that the common case costs one layout; only a text with a box is then
    // searched character by character for the culprits.
    const auto hasBox = [&font](const QString& piece) {
        QTextLayout layout(piece, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            if (run.glyphIndexes().contains(0))
                return true;
        }
        return false;
    };
    if (!hasBox(text))
        return {};
    QString missing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        if (character.at(0).isSpace() || missing.contains(character))
            continue;
        if (hasBox(character))
            missing += character;
    }
    // Only the shaped whole lacks a glyph (a conjunct the face cannot form): the whole text is the culprit.
    return missing.isEmpty() ? text : missing;
}

QList<Gap> gaps(const QFont& font)
{
    QList<Gap> found;
    QSet<QString> seen;
    appendGapsOf(found, seen, localecatalog::appStoreEntries(), font);
    appendGapsOf(found, seen, localecatalog::googlePlayEntries(), font);
    return found;
}

QString describe(const Gap& gap)
{
    if (gap.text.isEmpty())
        return QStringLiteral("%1: no sample of its script").arg(gap.locale);
    return QStringLiteral("%1: \"%2\" draws %3 as the missing-glyph box").arg(gap.locale, gap.text, gap.missing);
}

}  // namespace scriptcoverage
