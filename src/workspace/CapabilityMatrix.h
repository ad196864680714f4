#pragma once

#include "model/records/Storefront.h"
#include "workspace/PlatformCapabilities.h"

#include <QList>
#include <QString>

#include <optional>

// What the capability matrix sheet shows, decided without widgets: which rows and sections are visible, which
// rows the current store lacks, and the sheet's counted and spoken texts. `current` is the store of the app
// being worked on, or none when the sheet is not opened for an app.
namespace capabilitymatrix {

using platformcapabilities::Capability;
using platformcapabilities::Category;
using platformcapabilities::Support;

// The rows of a category in table order; with `onlyDifferences`, only the rows whose two stores differ.
QList<Capability> visibleRows(Category category, bool onlyDifferences);

// How a category's section shows: its table of visible rows, a note that all its rows are identical (only
// while differences alone are shown), or not at all.
enum class Section { table, collapsed, hidden };
Section section(Category category, bool onlyDifferences);

// The rows, over every category, whose two stores behave the same.
qsizetype identicalRowCount();

// A row the current store does not offer at all; partial support is not flagged, and nothing is without a store.
bool unavailableHere(const Capability& capability, std::optional<Storefront> current);

// The support that `store` has for `capability`.
const Support& support(const Capability& capability, Storefront store);

// Texts in the user's language.
QString description(std::optional<Storefront> current);
QString hidingLine(qsizetype identicalRows);           // "Hiding 10 identical rows — both stores behave the same"
QString differingLine(qsizetype differingRows);         // "16 features differ between stores"
QString collapsedNote(qsizetype categoryRows);          // "All 1 feature in this category behave identically …"
QString supportText(const Support& support);            // "Supported", "Not available", or the note
QString rowAccessibleName(const Capability& capability, std::optional<Storefront> current);
QString headerAccessibleName(Storefront store, std::optional<Storefront> current);

} // namespace capabilitymatrix
