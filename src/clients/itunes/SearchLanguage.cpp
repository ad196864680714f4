/*
 * Turns a storefront country into the language code its searches are sent with. The static rows
 * are expanded by searchLanguageTable into lists, languageByCountry inverts that table once into a
 * hash keyed by country, and searchLanguage reads the hash. A change to the rows therefore reaches
 * both public functions.
 */
#include "clients/itunes/SearchLanguage.h"

#include <QHash>

namespace keywords {

namespace {

struct Row {
    const char* lang;
    const char* countries;  // space-separated
};

// The store answers a search in the language it is asked for; these are the languages its storefronts read.
constexpr Row kRows[] = {
    {"ja_jp", "jp"},
    {"ko_kr", "kr"},
    {"zh_cn", "cn"},
    {"zh_tw", "tw hk mo"},
    {"de_de", "de at ch li"},
    {"fr_fr", "fr be lu mc"},
    {"es_es", "es ar cl co pe uy ve cr gt hn ni pa sv do bo py ec"},
    {"es_mx", "mx"},
    {"it_it", "it"},
    {"nl_nl", "nl"},
    {"pt_pt", "pt"},
    {"pt_br", "br"},
    {"pl_pl", "pl"},
    {"ru_ru", "ru by kz kg uz tj tm am az"},
    {"tr_tr", "tr"},
    {"ar_sa", "sa ae bh eg jo kw lb om qa ye iq dz ma tn ly"},
    {"th_th", "th"},
    {"vi_vn", "vn"},
    {"id_id", "id"},
    {"ms_my", "my"},
    {"sv_se", "se"},
    {"nb_no", "no"},
    {"da_dk", "dk"},
    {"fi_fi", "fi"},
    {"cs_cz", "cz"},
    {"sk_sk", "sk"},
    {"hu_hu", "hu"},
    {"ro_ro", "ro md"},
    {"bg_bg", "bg"},
    {"hr_hr", "hr"},
    {"el_gr", "el gr cy"},
    {"he_il", "il"},
    {"uk_ua", "ua"},
};

// The hash is built on the first call and kept for the life of the program. Because insert
// overwrites, a country listed under two languages would take the later row's, so each country
// belongs in one row.
const QHash<QString, QString>& languageByCountry()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const SearchLanguageRow& row : searchLanguageTable()) {
            for (const QString& country : row.countries)
                m.insert(country, row.lang);
        }
        return m;
    }();
    return map;
}

} // namespace

QList<SearchLanguageRow> searchLanguageTable()
{
    QList<SearchLanguageRow> table;
    for (const Row& row : kRows)
        table.append({QString::fromLatin1(row.lang), QString::fromLatin1(row.countries).split(u' ')});
    return table;
}

QString searchLanguage(const QString& country)
{
    // "HK" is looked up as "hk" and gives "zh_tw".
    return languageByCountry().value(country.toLower(), QStringLiteral("en_us"));
}

} // namespace keywords
