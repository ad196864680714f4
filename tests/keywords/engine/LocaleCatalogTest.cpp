/*
 * Guards the built-in locale tables and the two functions that work on them. The tables are
 * written out as text and compared with a stored copy, so an accidental edit to a name, code,
 * group or pack shows up. The other tests check which locales an app can still be offered, given
 * its store and the locales it holds, and how a list of entries is split into titled sections.
 */
#include "keywords/engine/EngineFixture.h"
#include "keywords/engine/LocaleCatalog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

namespace {

using namespace enginetest;
namespace catalog = localecatalog;

// Writes both stores' tables and then the packs, one tab-separated line per item under a "# "
// heading, with a pack's codes joined by commas. The stored copy must follow this layout exactly,
// so a change to the format here means changing that file as well.
QString rendered()
{
    QString text;
    const auto entries = [&text](const QString& title, const QList<catalog::Entry>& list) {
        text += QStringLiteral("# ") + title + u'\n';
        for (const catalog::Entry& e : list)
            text += QStringList{e.code, e.englishName, e.nativeName, e.group}.join(u'\t') + u'\n';
    };
    entries(QStringLiteral("App Store"), catalog::appStoreEntries());
    entries(QStringLiteral("Google Play"), catalog::googlePlayEntries());
    text += QStringLiteral("# Packs\n");
    for (const catalog::Pack& p : catalog::packs())
        text += QStringList{p.name, p.subtitle, p.systemImage, p.codes.join(u',')}.join(u'\t') + u'\n';
    return text;
}

QStringList codes(const QList<catalog::Entry>& entries)
{
    QStringList out;
    for (const catalog::Entry& e : entries)
        out.append(e.code);
    return out;
}

class LocaleCatalogTest : public testsupport::StoreTest {};

TEST_F(LocaleCatalogTest, TheTablesMatchTheirGoldenCopy)
{
    // The directory is a macro that expands to a string literal and is joined to the file name at
    // compile time. The file is opened without text mode, so line endings aren't translated and
    // must be plain line feeds to match.
    QFile golden(QStringLiteral(QUORVIX_GOLDEN_DIR "/locale-catalog.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(rendered(), QString::fromUtf8(golden.readAll()));
    EXPECT_EQ(catalog::appStoreEntries().size(), 39);
    EXPECT_EQ(catalog::googlePlayEntries().size(), 82);
    EXPECT_EQ(catalog::packs().size(), 7);

    // Every pack code is an App Store code, and no catalogue lists a code twice.
    const QStringList appStore = codes(catalog::appStoreEntries());
    for (const catalog::Pack& pack : catalog::packs()) {
        for (const QString& code : pack.codes)
            EXPECT_TRUE(appStore.contains(code)) << pack.name.toStdString() << ": " << code.toStdString();
    }
    // A set drops repeats, so equal sizes mean that no code occurs twice.
    EXPECT_EQ(QSet<QString>(appStore.cbegin(), appStore.cend()).size(), appStore.size());
    const QStringList play = codes(catalog::googlePlayEntries());
    EXPECT_EQ(QSet<QString>(play.cbegin(), play.cend()).size(), play.size());
}

TEST_F(LocaleCatalogTest, AnAppIsOfferedTheCodesOfItsStoreItDoesNotHoldExactly)
{
    AppRecord* ios = addApp(ctx(), QStringLiteral("Notes"));
    addLocale(ctx(), ios, QStringLiteral("en-US"));
    addLocale(ctx(), ios, QStringLiteral("de-DE"));
    addLocale(ctx(), ios, QStringLiteral("it-IT"));  // not the App Store's "it"
    addLocale(ctx(), ios, QStringLiteral("fr_FR"));  // not "fr-FR"
    const QList<catalog::Entry> offered = catalog::availableEntries(*ios);
    // Only "en-US" and "de-DE" match a catalogue code exactly, so 39 - 2 = 37 remain. Codes aren't
    // normalised: a different region or an underscore leaves the catalogue's own entry on offer.
    EXPECT_EQ(offered.size(), 37);
    EXPECT_EQ(offered.front().code, QStringLiteral("en-GB"));
    EXPECT_TRUE(codes(offered).contains(QStringLiteral("it")));
    EXPECT_TRUE(codes(offered).contains(QStringLiteral("fr-FR")));

    AppRecord* android = addApp(ctx(), QStringLiteral("Droid"), std::nullopt, Storefront::playStore);
    // An app with no locales gets its store's whole table in the same order. One exact match then
    // takes the 82 entries down to 81.
    EXPECT_EQ(catalog::availableEntries(*android), catalog::googlePlayEntries());
    addLocale(ctx(), android, QStringLiteral("ru-RU"));
    EXPECT_EQ(catalog::availableEntries(*android).size(), 81);

    AppRecord* full = addApp(ctx(), QStringLiteral("Full"));
    // Holding every code of the store leaves nothing to offer, and the result is an empty list.
    for (const catalog::Entry& e : catalog::appStoreEntries())
        addLocale(ctx(), full, e.code);
    EXPECT_TRUE(catalog::availableEntries(*full).isEmpty());
}

TEST_F(LocaleCatalogTest, SectionsOpenWhereTheirGroupFirstAppears)
{
    QStringList groups;
    // Sections follow the order in which groups first occur in the input, and entries keep their
    // order inside a section, as the East Asian codes below show.
    const QList<catalog::Section> appStore = catalog::grouped(catalog::appStoreEntries());
    for (const catalog::Section& s : appStore)
        groups.append(s.group);
    EXPECT_EQ(groups, (QStringList{"English", "Western European", "Northern / Eastern European", "Middle East / Africa",
                                   "South / Southeast Asia", "East Asian"}));
    EXPECT_EQ(codes(appStore.back().entries), (QStringList{"ja", "ko", "zh-Hans", "zh-Hant"}));

    const QList<catalog::Section> play = catalog::grouped(catalog::googlePlayEntries());
    EXPECT_EQ(play.size(), 7);
    EXPECT_EQ(play.back().group, QStringLiteral("Central Asia"));

    // The input's order decides, whatever order the groups have elsewhere.
    const catalog::Entry& sv = catalog::appStoreEntries()[17];
    const catalog::Entry& it = catalog::appStoreEntries()[9];
    // The positions 17 and 9 depend on the table's order. These assertions stop the test if an
    // entry has moved, so the checks below never run on the wrong locales.
    ASSERT_EQ(sv.code, QStringLiteral("sv"));
    ASSERT_EQ(it.code, QStringLiteral("it"));
    // Two entries from different groups give exactly two sections: a group with no entry in the
    // input gets no empty section, and empty input gives no sections.
    const QList<catalog::Section> filtered = catalog::grouped({it, sv});
    ASSERT_EQ(filtered.size(), 2);
    EXPECT_EQ(filtered[0].group, QStringLiteral("Western European"));
    EXPECT_EQ(filtered[1].group, QStringLiteral("Northern / Eastern European"));
    EXPECT_TRUE(catalog::grouped({}).isEmpty());
}

} // namespace
